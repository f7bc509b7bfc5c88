#include "font_preview.h"

#include <vector>

// The one PNG writer of both builds: a single header, compiled into this file, with nothing to
// link on Linux and no library to carry into the static Windows program.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

struct Color {
    unsigned char r, g, b;
};

// Pure black is kept for ink alone, so that ink can be told from everything else on the sheet.
constexpr Color ink = {0x00, 0x00, 0x00};
constexpr Color paper = {0xFF, 0xFF, 0xFF};
constexpr Color page = {0xD8, 0xD8, 0xD8};
constexpr Color box_edge = {0x30, 0x60, 0xC0};
constexpr Color cut_box_edge = {0xF0, 0x90, 0x00}; // the cell cut off some of the glyph's ink
constexpr Color advance_bar = {0xD0, 0x20, 0x20};
constexpr Color label = {0x40, 0x40, 0x40};

constexpr int margin = 8;
constexpr int padding = 4; // around the cell box inside its place
constexpr int bar_gap = 2; // between the cell box and the advance bar
constexpr int bar_height = 2;
constexpr int tick_height = 5; // the advance bar's ends reach down this far
constexpr int digit_width = 3; // the label digits' own pixels
constexpr int digit_height = 5;
constexpr int digit_scale = 2;
constexpr int digit_step = (digit_width + 1) * digit_scale;

// Hexadecimal digits, 3 by 5 pixels: one row a number, bit 2 the leftmost column.
static const unsigned char digits[16][digit_height] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}};

struct Sheet {
    int width;
    int height;
    std::vector<unsigned char> pixels; // RGB, row by row
};

static void fill(Sheet& sheet, int left, int top, int width, int height, Color color) {
    for (int y = top; y < top + height; ++y) {
        unsigned char* pixel = &sheet.pixels[(size_t(y) * sheet.width + left) * 3];
        for (int x = 0; x < width; ++x, pixel += 3) {
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
        }
    }
}

static void draw_digit(Sheet& sheet, int left, int top, int digit) {
    for (int y = 0; y < digit_height; ++y)
        for (int x = 0; x < digit_width; ++x)
            if (digits[digit][y] & (4 >> x))
                fill(sheet, left + x * digit_scale, top + y * digit_scale, digit_scale, digit_scale,
                     label);
}

// Small fonts are drawn larger, so that an 8-pixel font is as easy to read as a 32-pixel one.
static int scale_for_height(int height) {
    int scale = height > 0 ? 48 / height : 4;
    return scale < 1 ? 1 : scale > 4 ? 4 : scale;
}

PreviewLayout preview_layout(int first, int end, int widest, int tallest) {
    PreviewLayout layout;
    layout.scale = scale_for_height(tallest);
    layout.first_row = first & ~(preview_columns - 1);
    layout.rows = end > first ? (end - 1 - layout.first_row) / preview_columns + 1 : 0;
    int cell_width = widest * layout.scale;
    if (cell_width < digit_step) cell_width = digit_step;
    layout.slot_width = padding + cell_width + padding;
    layout.slot_height = padding + tallest * layout.scale + bar_gap + tick_height + padding;
    layout.grid_left = margin + 2 * digit_step + padding;
    layout.grid_top = margin + digit_height * digit_scale + padding;
    layout.width = layout.grid_left + preview_columns * layout.slot_width + margin;
    layout.height = layout.grid_top + layout.rows * layout.slot_height + margin;
    return layout;
}

void preview_cell_origin(const PreviewLayout& layout, int code, int* x, int* y) {
    *x = layout.grid_left + (code % preview_columns) * layout.slot_width + padding;
    *y = layout.grid_top + (code - layout.first_row) / preview_columns * layout.slot_height +
         padding;
}

static void draw_labels(Sheet& sheet, const PreviewLayout& layout) {
    for (int column = 0; column < preview_columns; ++column)
        draw_digit(sheet, layout.grid_left + column * layout.slot_width + padding, margin, column);
    for (int row = 0; row < layout.rows; ++row) {
        int code = layout.first_row + row * preview_columns;
        int top = layout.grid_top + row * layout.slot_height + padding;
        draw_digit(sheet, margin, top, code >> 4);
        draw_digit(sheet, margin + digit_step, top, code & 15);
    }
}

// A glyph's rows are its words in the bits array: it ends where the next glyph's begin.
static int glyph_rows(const CapturedFont& font, int code) {
    int end = code + 1 < font.end ? font.offsets[code + 1] : font.running_offset;
    return (end - font.offsets[code]) / row_words(font.widths[code]);
}

// The box is framed one pixel outside, so the frame never covers a glyph pixel.
static void draw_glyph(Sheet& sheet, const PreviewLayout& layout, const CapturedFont& font,
                       int code) {
    int s = layout.scale;
    int left, top;
    preview_cell_origin(layout, code, &left, &top);
    int width = font.widths[code];
    int height = glyph_rows(font, code);
    int box_width = width * s;
    int box_height = height * s;
    fill(sheet, left - 1, top - 1, box_width + 2, box_height + 2,
         font.ink_cut[code] ? cut_box_edge : box_edge);
    fill(sheet, left, top, box_width, box_height, paper);
    int words = row_words(width);
    const uint16_t* bits = font.bits + font.offsets[code];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[y * words + x / 16] & column_mask[x % 16])
                fill(sheet, left + x * s, top + y * s, s, s, ink);
    int bar_top = top + box_height + bar_gap;
    fill(sheet, left, bar_top, box_width, bar_height, advance_bar);
    fill(sheet, left - 1, bar_top, 1, tick_height, advance_bar);
    fill(sheet, left + box_width, bar_top, 1, tick_height, advance_bar);
}

static void write_bytes(void* context, void* data, int size) {
    fwrite(data, 1, size_t(size), static_cast<FILE*>(context));
}

bool write_preview(FILE* out, const CapturedFont& font) {
    int widest = 0;
    int tallest = 0;
    for (int code = font.first; code < font.end; ++code) {
        if (font.widths[code] > widest) widest = font.widths[code];
        if (glyph_rows(font, code) > tallest) tallest = glyph_rows(font, code);
    }
    PreviewLayout layout = preview_layout(font.first, font.end, widest, tallest);
    Sheet sheet = {layout.width, layout.height, {}};
    sheet.pixels.resize(size_t(sheet.width) * sheet.height * 3);
    fill(sheet, 0, 0, sheet.width, sheet.height, page);
    draw_labels(sheet, layout);
    for (int code = font.first; code < font.end; ++code) draw_glyph(sheet, layout, font, code);
    return stbi_write_png_to_func(write_bytes, out, sheet.width, sheet.height, 3,
                                  sheet.pixels.data(), sheet.width * 3) != 0;
}
