/*
 * Writes small pictures with write_palette_png and reads them back with libpng, an independent
 * decoder, comparing colours pixel by pixel. The pictures are made from index functions over one
 * shared palette, and the same list also serves the size check. A last table of bad arguments
 * expects a refusal that leaves the output string empty.
 */
#include "png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One palette index per pixel, row after row from the top, width times height of them.
struct Picture {
    const char* name;
    int width;
    int height;
    std::vector<unsigned char> indices;
};

// Five colours of three bytes each, so the pictures may use the indices 0 to 4. Index 3, for
// example, is bytes 9 to 11: 30 60 C0.
const std::vector<unsigned char> palette = {0xD8, 0xD8, 0xD8, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                                            0xFF, 0x30, 0x60, 0xC0, 0xD0, 0x20, 0x20};

// Pixel by pixel, so that every way the encoder can take (runs, rows above, literals, runs
// longer than one match, rows farther apart than a match can reach) meets the decoder.
std::vector<unsigned char> indices_of(int width, int height, int (*index)(int x, int y)) {
    std::vector<unsigned char> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) indices.push_back((unsigned char)index(x, y));
    return indices;
}

// The order matters: RepeatsCostLittle takes the second entry by its position. In the last picture
// a row is 40,000 pixels, more than deflate's window of 32,768 bytes, so a row cannot be copied
// from the one above.
std::vector<Picture> pictures() {
    return {
        {"one pixel", 1, 1, {3}},
        {"one colour", 300, 200, indices_of(300, 200, [](int, int) { return 0; })},
        {"stripes", 97, 61, indices_of(97, 61, [](int x, int y) { return (x / 7 + y / 3) % 5; })},
        {"noise", 64, 64,
         indices_of(64, 64, [](int x, int y) { return int((x * 7919u + y * 104729u) >> 3) % 5; })},
        {"repeated rows", 40, 300,
         indices_of(40, 300, [](int x, int y) { return (x + y / 50) % 5; })},
        {"rows farther apart than 32 KiB", 40000, 3,
         indices_of(40000, 3, [](int x, int y) { return (x % 1000 < 500) + y; })},
    };
}

// A failed write is recorded here, but the bytes are still returned, so a caller goes on with
// whatever was written.
std::string png_of(const Picture& picture) {
    std::string bytes;
    EXPECT_TRUE(write_palette_png(bytes, picture.width, picture.height, picture.indices, palette));
    return bytes;
}

// libpng checks every chunk's CRC and zlib the stream's Adler-32 on the way.
TEST(PngFile, DecodesToTheSamePixels) {
    for (const Picture& picture : pictures()) {
        SCOPED_TRACE(picture.name);
        std::string png = png_of(picture);
        png_image reader;
        // libpng's simplified reader needs a zeroed struct with its version set before the first
        // call.
        memset(&reader, 0, sizeof reader);
        reader.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&reader, png.data(), png.size()))
            << reader.message;
        EXPECT_EQ(int(reader.width), picture.width);
        EXPECT_EQ(int(reader.height), picture.height);
        // The format has to be chosen between the two read calls, as PNG_IMAGE_SIZE works out the
        // buffer from it: three bytes per pixel here.
        reader.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(reader));
        ASSERT_TRUE(png_image_finish_read(&reader, nullptr, rgb.data(), 0, nullptr))
            << reader.message;
        // The message turns the index back into a place: in the picture 97 wide, i = 100 is pixel
        // 3,1.
        for (size_t i = 0; i < picture.indices.size(); ++i)
            ASSERT_EQ(0, memcmp(&rgb[3 * i], &palette[3 * picture.indices[i]], 3))
                << "pixel " << i % size_t(picture.width) << "," << i / size_t(picture.width);
    }
}

TEST(PngFile, RepeatsCostLittle) {
    Picture flat = pictures()[1];
    EXPECT_LT(png_of(flat).size(), 1000u) << "60,000 pixels of one colour";
}

TEST(PngFile, RefusesWhatThePictureCannotHold) {
    struct Case {
        const char* name;
        int width;
        int height;
        size_t indices;
        size_t palette_bytes;
    };
    // A 5 by 5 picture needs 25 indices, so 24 is one short. Of the palettes, 14 bytes end inside
    // a colour, and 257 colours are one more than a one-byte index can tell apart.
    const Case cases[] = {
        {"no width", 0, 5, 0, 15},         {"no height", 5, 0, 0, 15},
        {"too few indices", 5, 5, 24, 15}, {"no palette", 5, 5, 25, 0},
        {"a part colour", 5, 5, 25, 14},   {"257 colours", 5, 5, 25, 3 * 257},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_FALSE(write_palette_png(bytes, c.width, c.height,
                                       std::vector<unsigned char>(c.indices, 0),
                                       std::vector<unsigned char>(c.palette_bytes, 0)))
            << c.name;
        EXPECT_EQ(bytes, "") << c.name << ": nothing written";
    }
}

} // namespace
