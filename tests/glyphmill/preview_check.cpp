/*
 * Decodes a preview sheet to RGB and compares it with the glyph tables it was drawn from. The
 * layout is worked out again from the tables, and the origins it gives say where a glyph or string
 * must lie on the sheet. The ink checks run in a fixed order: decode, compare the size, compare
 * the boxes while adding up the expected ink, then count the black of the whole sheet. The
 * functions that look for cut glyphs or strings read just one frame pixel per box and compare its
 * colour with orange.
 */
#include "preview_check.h"

#include "font_preview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Three bytes per pixel, rows from the top with no padding between them; pixel() relies on this.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// On failure the image may already have its size and a partly filled buffer, so callers use it
// only after true.
bool decode_png(const std::string& png, Image& image, std::string& error) {
    png_image reader;
    memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) {
        error = std::string("not a PNG file: ") + reader.message;
        return false;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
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

// There is no range check, so x and y must lie inside the image. In an image 10 wide, pixel 3,2
// starts at byte (2 * 10 + 3) * 3 = 69.
const unsigned char* pixel(const Image& image, int x, int y) {
    return &image.rgb[(size_t(y) * image.width + x) * 3];
}

bool is_black(const unsigned char* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool is_white(const unsigned char* p) {
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
}

// The coordinates are the glyph's own pixels, before scaling; -1,-1 stands for the corner of the
// frame.
std::string where(int code, int x, int y) {
    char text[80];
    snprintf(text, sizeof text, "glyph 0x%02x, pixel %d,%d", code, x, y);
    return text;
}

} // namespace

// The second argument is one past the last code: first 32 with count 224 passes 32 and 256. A font
// without glyphs gives a widest and tallest of 0.
PreviewLayout parsed_font_layout(const ParsedFontFile& font) {
    int widest = 0;
    int tallest = 0;
    for (const ParsedGlyph& glyph : font.glyphs) {
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
    }
    return preview_layout(font.first, font.first + font.count, widest, tallest);
}

// The strings lie end to end in ui.points, and each is cut out by its first index and count: first
// 3 with count 4 takes points 3 to 6.
std::vector<SheetString> sheet_strings(const UiText& ui) {
    std::vector<SheetString> strings;
    for (const UiString& string : ui.strings)
        strings.push_back(
            {std::vector<uint32_t>(ui.points.begin() + long(string.first),
                                   ui.points.begin() + long(string.first + string.count)),
             string.field});
    return strings;
}

// The codes of glyphs whose box the sheet of the layout frames in orange.
static std::vector<int> cut_codes(const std::string& png, const PreviewLayout& layout,
                                  const std::vector<const ParsedGlyph*>& glyphs) {
    // The image's size is not compared with the layout here, so png has to be a sheet of that
    // layout. One that does not decode gives the same empty list as a sheet without cut glyphs.
    Image image;
    std::string error;
    std::vector<int> codes;
    if (!decode_png(png, image, error)) return codes;
    for (const ParsedGlyph* glyph : glyphs) {
        int left, top;
        preview_cell_origin(layout, glyph->code, &left, &top);
        // The pixel diagonally above and left of the box's origin belongs to its frame, so this
        // one pixel gives the frame's colour.
        const unsigned char* corner = pixel(image, left - 1, top - 1);
        if (corner[0] == 0xF0 && corner[1] == 0x90 && corner[2] == 0x00)
            codes.push_back(glyph->code);
    }
    return codes;
}

// The pointers lead into font.glyphs and are used only during this call.
std::vector<int> preview_cut_codes(const std::string& png, const ParsedFontFile& font) {
    std::vector<const ParsedGlyph*> glyphs;
    for (const ParsedGlyph& glyph : font.glyphs) glyphs.push_back(&glyph);
    return cut_codes(png, parsed_font_layout(font), glyphs);
}

// The chosen points must be in ascending order, as the binary search depends on it. The same list
// has to be the one the sheet was made from, because it also fixes the layout.
std::vector<int> preview_cut_points(const std::string& png, const ParsedFontFile& font,
                                    const std::vector<uint32_t>& chosen) {
    std::vector<const ParsedGlyph*> glyphs;
    for (const ParsedGlyph& glyph : font.glyphs)
        if (std::binary_search(chosen.begin(), chosen.end(), uint32_t(glyph.code)))
            glyphs.push_back(&glyph);
    return cut_codes(png, chosen_points_layout(font, chosen), glyphs);
}

bool check_preview_ink(const std::string& png, const ParsedFontFile& font, std::string& error) {
    return check_sheet_ink(png, parsed_font_layout(font), font.glyphs, error);
}

// The grid's glyphs, each pixel for pixel; ink_pixels counts the black the tables give.
static bool check_grid(const Image& image, const PreviewLayout& layout,
                       const std::vector<ParsedGlyph>& glyphs, long& ink_pixels,
                       std::string& error) {
    // A glyph pixel is a square of s by s pixels on the sheet.
    int s = layout.scale;
    for (const ParsedGlyph& glyph : glyphs) {
        int left, top;
        preview_cell_origin(layout, glyph.code, &left, &top);
        // The frame around the box is drawn in a colour of its own.
        const unsigned char* corner = pixel(image, left - 1, top - 1);
        // A black frame would also upset the count of black pixels made later, which allows for
        // ink alone.
        if (is_black(corner) || is_white(corner)) {
            error = where(glyph.code, -1, -1) + ": no frame around the cell box";
            return false;
        }
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // A row is stored in 16-bit words with the leftmost pixel in the top bit. For x =
                // 18 that is word 1 and the mask 0x8000 >> 2 = 0x2000.
                bool ink = glyph.words[y][x / 16] & (0x8000 >> (x % 16));
                // Added to the caller's total, which must start at 0: at scale 3 one set bit
                // counts 9 sheet pixels.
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
    return true;
}

// The box checks look only inside the boxes. Comparing totals over the whole sheet finds black
// elsewhere, such as ink that runs out of its cell.
static bool check_black_count(const Image& image, long ink_pixels, std::string& error) {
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

// The size is checked before any pixel is looked up, since the layout's coordinates are used
// without a range check and could otherwise lead outside the image.
static bool decode_sheet(const std::string& png, const PreviewLayout& layout, Image& image,
                         std::string& error) {
    if (!decode_png(png, image, error)) return false;
    if (image.width != layout.width || image.height != layout.height) {
        error = "sheet measures " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + ", its layout " + std::to_string(layout.width) +
                "x" + std::to_string(layout.height);
        return false;
    }
    return true;
}

// The order of the chain matters: the grid check fills ink_pixels before the count reads it, and
// stopping at the first failure keeps that failure's message in error.
bool check_sheet_ink(const std::string& png, const PreviewLayout& layout,
                     const std::vector<ParsedGlyph>& glyphs, std::string& error) {
    Image image;
    long ink_pixels = 0;
    return decode_sheet(png, layout, image, error) &&
           check_grid(image, layout, glyphs, ink_pixels, error) &&
           check_black_count(image, ink_pixels, error);
}

// Returns the first glyph with the code, or null when there is none, which callers treat as a
// character that takes no room.
static const ParsedGlyph* glyph_of(const std::vector<ParsedGlyph>& glyphs, uint32_t code) {
    for (const ParsedGlyph& glyph : glyphs)
        if (uint32_t(glyph.code) == code) return &glyph;
    return nullptr;
}

// The width is in glyph pixels, before the sheet's scale is applied.
int64_t sheet_string_width(const std::vector<ParsedGlyph>& glyphs, const SheetString& string) {
    int64_t width = 0;
    for (uint32_t point : string.points)
        if (const ParsedGlyph* glyph = glyph_of(glyphs, point)) width += glyph->width;
    return width;
}

// Works on a copy, so the caller's grid layout stays without the rows. The strings keep their
// order, so row i of the layout belongs to strings[i].
static PreviewLayout with_strings(const PreviewLayout& grid, const std::vector<ParsedGlyph>& glyphs,
                                  const std::vector<SheetString>& strings) {
    std::vector<PreviewString> shown;
    for (const SheetString& string : strings)
        shown.push_back({sheet_string_width(glyphs, string), string.field});
    PreviewLayout layout = grid;
    add_string_rows(layout, shown);
    return layout;
}

// One ink total runs through the grid and the strings, because the final count covers the whole
// sheet.
bool check_string_sheet_ink(const std::string& png, const PreviewLayout& grid,
                            const std::vector<ParsedGlyph>& glyphs,
                            const std::vector<SheetString>& strings, std::string& error) {
    PreviewLayout layout = with_strings(grid, glyphs, strings);
    Image image;
    long ink_pixels = 0;
    if (!decode_sheet(png, layout, image, error) ||
        !check_grid(image, layout, glyphs, ink_pixels, error))
        return false;
    int s = layout.scale;
    for (int i = 0; i < layout.strings; ++i) {
        int left, top;
        preview_string_origin(layout, i, &left, &top);
        // Every pixel of the box the sheet draws: black where a glyph at its pen has ink.
        int64_t drawn = drawn_string_width(layout, sheet_string_width(glyphs, strings[size_t(i)]));
        // One entry per glyph pixel of the box, filled from the glyphs first and compared with the
        // sheet afterwards. What no glyph inks stays false and must be white, including the rows
        // below a glyph shorter than the tallest.
        std::vector<std::vector<bool>> ink(size_t(layout.tallest),
                                           std::vector<bool>(size_t(drawn), false));
        // With widths 7 and 5 the glyphs start at 0 and 7. If only 10 columns are drawn, the
        // second one sets ink in its first three columns, 7 to 9, and the rest is left out.
        int64_t pen = 0;
        for (uint32_t point : strings[size_t(i)].points) {
            const ParsedGlyph* glyph = glyph_of(glyphs, point);
            // Neither ink nor advance, just as sheet_string_width counts it; otherwise the pen and
            // the box's width would disagree.
            if (!glyph) continue;
            for (int y = 0; y < glyph->height; ++y)
                for (int x = 0; x < glyph->width && pen + x < drawn; ++x)
                    if (glyph->words[y][x / 16] & (0x8000 >> (x % 16))) ink[y][pen + x] = true;
            pen += glyph->width;
        }
        for (int y = 0; y < layout.tallest; ++y)
            for (int64_t x = 0; x < drawn; ++x) {
                // Counted only within the drawn width, as ink past it is not on the sheet.
                ink_pixels += ink[y][x] ? s * s : 0;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx) {
                        const unsigned char* p =
                            pixel(image, left + int(x) * s + dx, top + y * s + dy);
                        if (ink[y][x] ? !is_black(p) : !is_white(p)) {
                            error = "string " + std::to_string(i) + ", pixel " + std::to_string(x) +
                                    "," + std::to_string(y) +
                                    (ink[y][x] ? ": ink is not black" : ": no ink, but not white");
                            return false;
                        }
                    }
            }
    }
    return check_black_count(image, ink_pixels, error);
}

// A sheet whose size differs from the layout also gives an empty list, so an empty result alone
// does not show that the sheet was read.
std::vector<int> preview_orange_strings(const std::string& png, const PreviewLayout& grid,
                                        const std::vector<ParsedGlyph>& glyphs,
                                        const std::vector<SheetString>& strings) {
    PreviewLayout layout = with_strings(grid, glyphs, strings);
    Image image;
    std::string error;
    std::vector<int> orange;
    if (!decode_sheet(png, layout, image, error)) return orange;
    for (int i = 0; i < layout.strings; ++i) {
        int left, top;
        preview_string_origin(layout, i, &left, &top);
        const unsigned char* corner = pixel(image, left - 1, top - 1);
        if (corner[0] == 0xF0 && corner[1] == 0x90 && corner[2] == 0x00) orange.push_back(i);
    }
    return orange;
}

// Only glyphs among the chosen points are measured, so a wider one elsewhere in the font does not
// stretch the cells. The chosen list must be ascending for the search, and it goes whole to the
// layout, including points for which the font has no glyph.
PreviewLayout chosen_points_layout(const ParsedFontFile& font,
                                   const std::vector<uint32_t>& chosen) {
    int widest = 0;
    int tallest = 0;
    for (const ParsedGlyph& glyph : font.glyphs) {
        if (!std::binary_search(chosen.begin(), chosen.end(), uint32_t(glyph.code))) continue;
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
    }
    return code_point_layout(chosen, widest, tallest);
}
