// Writes the pixels of a PNG picture to standard output as 8-bit RGB, row by row after a line
// "WIDTH HEIGHT", so that two pictures stored in different ways can be compared pixel for pixel
// with cmp. libpng decodes it, not the writer that made it.
//   png_pixels [--plain-frames] FILE.png
// --plain-frames turns the orange frame of a glyph whose ink the cell cut into the blue one of
// every other glyph: previews before that frame existed compare equal to those after it.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    bool plain_frames = argc == 3 && strcmp(argv[1], "--plain-frames") == 0;
    if (argc != 2 && !plain_frames) {
        fprintf(stderr, "usage: png_pixels [--plain-frames] FILE.png\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        fprintf(stderr, "png_pixels: %s: %s\n", path, image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        fprintf(stderr, "png_pixels: %s: %s\n", path, image.message);
        return 1;
    }
    for (size_t i = 0; plain_frames && i + 2 < pixels.size(); i += 3)
        if (pixels[i] == 0xF0 && pixels[i + 1] == 0x90 && pixels[i + 2] == 0x00) {
            pixels[i] = 0x30;
            pixels[i + 1] = 0x60;
            pixels[i + 2] = 0xC0;
        }
    printf("%u %u\n", image.width, image.height);
    fwrite(pixels.data(), 1, pixels.size(), stdout);
    return 0;
}
