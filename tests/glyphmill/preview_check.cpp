#include "preview_check.h"

#include "font_preview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool decode_png(const std::string& png, Image& image, std::string& error) {
    png_image reader;
    memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) {
        error = std::string("not a PNG file: ") + reader.message;
        return false;
    }
    reader.format = PNG_FORMAT_RGB;
    image.width = int(reader.width);
    image.height = int(reader.height);
    image.rgb.resize(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr)) {
        error = std::string("PNG does not decode: ") + reader.message;
        return false;
    }
    return true;
}

const unsigned char* pixel(const Image& image, int x, int y) {
    return &image.rgb[(size_t(y) * image.width + x) * 3];
}

bool is_black(const unsigned char* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool is_white(const unsigned char* p) {
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
}

std::string where(int code, int x, int y) {
    char text[80];
    snprintf(text, sizeof text, "glyph 0x%02x, pixel %d,%d", code, x, y);
    return text;
}

PreviewLayout layout_of(const ParsedFontFile& font) {
    int widest = 0;
    int tallest = 0;
    for (const ParsedGlyph& glyph : font.glyphs) {
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
    }
    return preview_layout(font.first, font.first + font.count, widest, tallest);
}

} // namespace

// The codes of glyphs whose box the sheet of the layout frames in orange.
static std::vector<int> cut_codes(const std::string& png, const PreviewLayout& layout,
                                  const std::vector<const ParsedGlyph*>& glyphs) {
    Image image;
    std::string error;
    std::vector<int> codes;
    if (!decode_png(png, image, error)) return codes;
    for (const ParsedGlyph* glyph : glyphs) {
        int left, top;
        preview_cell_origin(layout, glyph->code, &left, &top);
        const unsigned char* corner = pixel(image, left - 1, top - 1);
        if (corner[0] == 0xF0 && corner[1] == 0x90 && corner[2] == 0x00)
            codes.push_back(glyph->code);
    }
    return codes;
}

std::vector<int> preview_cut_codes(const std::string& png, const ParsedFontFile& font) {
    std::vector<const ParsedGlyph*> glyphs;
    for (const ParsedGlyph& glyph : font.glyphs) glyphs.push_back(&glyph);
    return cut_codes(png, layout_of(font), glyphs);
}

std::vector<int> preview_cut_points(const std::string& png, const ParsedFontFile& font,
                                    const std::vector<uint32_t>& chosen) {
    std::vector<const ParsedGlyph*> glyphs;
    int widest = 0;
    int tallest = 0;
    for (const ParsedGlyph& glyph : font.glyphs) {
        if (!std::binary_search(chosen.begin(), chosen.end(), uint32_t(glyph.code))) continue;
        glyphs.push_back(&glyph);
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
    }
    return cut_codes(png, code_point_layout(chosen, widest, tallest), glyphs);
}

bool check_preview_ink(const std::string& png, const ParsedFontFile& font, std::string& error) {
    return check_sheet_ink(png, layout_of(font), font.glyphs, error);
}

bool check_sheet_ink(const std::string& png, const PreviewLayout& layout,
                     const std::vector<ParsedGlyph>& glyphs, std::string& error) {
    Image image;
    if (!decode_png(png, image, error)) return false;
    if (image.width != layout.width || image.height != layout.height) {
        error = "sheet measures " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + ", its layout " + std::to_string(layout.width) +
                "x" + std::to_string(layout.height);
        return false;
    }
    int s = layout.scale;
    long ink_pixels = 0;
    for (const ParsedGlyph& glyph : glyphs) {
        int left, top;
        preview_cell_origin(layout, glyph.code, &left, &top);
        // The frame around the box is drawn in a colour of its own.
        const unsigned char* corner = pixel(image, left - 1, top - 1);
        if (is_black(corner) || is_white(corner)) {
            error = where(glyph.code, -1, -1) + ": no frame around the cell box";
            return false;
        }
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                bool ink = glyph.words[y][x / 16] & (0x8000 >> (x % 16));
                ink_pixels += ink ? s * s : 0;
                for (int dy = 0; dy < s; ++dy) {
                    for (int dx = 0; dx < s; ++dx) {
                        const unsigned char* p = pixel(image, left + x * s + dx, top + y * s + dy);
                        if (ink ? !is_black(p) : !is_white(p)) {
                            error = where(glyph.code, x, y) +
                                    (ink ? ": ink is not black" : ": no ink, but not white");
                            return false;
                        }
                    }
                }
            }
        }
    }
    long black = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) black += is_black(pixel(image, x, y));
    if (black != ink_pixels) {
        error = std::to_string(black) + " black pixels on the sheet, " +
                std::to_string(ink_pixels) + " for the ink of the tables";
        return false;
    }
    return true;
}
