#include "font_preview.h"

#include "png_file.h"

#include <algorithm>

#include <vector>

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

// The sheet has a handful of colours, so each pixel is an index into its palette: a third of
// the bytes of RGB to fill and to compress.
struct Sheet {
    int width;
    int height;
    std::vector<unsigned char> pixels;  // palette indices, row by row
    std::vector<unsigned char> palette; // red, green and blue of each colour in order of first use
};

static unsigned char palette_index(Sheet& sheet, Color color) {
    size_t i = 0;
    while (i < sheet.palette.size() &&
           !(sheet.palette[i] == color.r && sheet.palette[i + 1] == color.g &&
             sheet.palette[i + 2] == color.b))
        i += 3;
    if (i == sheet.palette.size())
        sheet.palette.insert(sheet.palette.end(), {color.r, color.g, color.b});
    return (unsigned char)(i / 3);
}

static void fill(Sheet& sheet, int left, int top, int width, int height, Color color) {
    unsigned char index = palette_index(sheet, color);
    for (int y = top; y < top + height; ++y) {
        unsigned char* pixel = &sheet.pixels[size_t(y) * sheet.width + left];
        for (int x = 0; x < width; ++x) pixel[x] = index;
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

static void lay_out_rows(PreviewLayout& layout, int widest, int tallest) {
    layout.scale = scale_for_height(tallest);
    layout.rows = int(layout.row_codes.size());
    int cell_width = widest * layout.scale;
    if (cell_width < digit_step) cell_width = digit_step;
    layout.slot_width = padding + cell_width + padding;
    layout.slot_height = padding + tallest * layout.scale + bar_gap + tick_height + padding;
    layout.grid_left = margin + layout.label_digits * digit_step + padding;
    layout.grid_top = margin + digit_height * digit_scale + padding;
    layout.width = layout.grid_left + preview_columns * layout.slot_width + margin;
    layout.height = layout.grid_top + layout.rows * layout.slot_height + margin;
}

PreviewLayout preview_layout(int first, int end, int widest, int tallest) {
    PreviewLayout layout;
    layout.first_row = first & ~(preview_columns - 1);
    for (int row = layout.first_row; row < end; row += preview_columns)
        layout.row_codes.push_back(row);
    layout.label_digits = 2;
    lay_out_rows(layout, widest, tallest);
    return layout;
}

PreviewLayout code_point_layout(const std::vector<uint32_t>& chosen, int widest, int tallest) {
    PreviewLayout layout;
    for (uint32_t point : chosen) {
        int row = int(point) & ~(preview_columns - 1);
        if (layout.row_codes.empty() || layout.row_codes.back() != row)
            layout.row_codes.push_back(row);
    }
    layout.first_row = layout.row_codes.empty() ? 0 : layout.row_codes.front();
    layout.label_digits = 4;
    while (!chosen.empty() && chosen.back() >> (4 * layout.label_digits)) ++layout.label_digits;
    lay_out_rows(layout, widest, tallest);
    return layout;
}

void preview_cell_origin(const PreviewLayout& layout, int code, int* x, int* y) {
    int row = int(std::lower_bound(layout.row_codes.begin(), layout.row_codes.end(),
                                   code & ~(preview_columns - 1)) -
                  layout.row_codes.begin());
    *x = layout.grid_left + (code % preview_columns) * layout.slot_width + padding;
    *y = layout.grid_top + row * layout.slot_height + padding;
}

static void draw_labels(Sheet& sheet, const PreviewLayout& layout) {
    for (int column = 0; column < preview_columns; ++column)
        draw_digit(sheet, layout.grid_left + column * layout.slot_width + padding, margin, column);
    for (int row = 0; row < layout.rows; ++row) {
        int code = layout.row_codes[size_t(row)];
        int top = layout.grid_top + row * layout.slot_height + padding;
        int shift = 4 * (layout.label_digits - 1);
        for (int digit = 0; digit < layout.label_digits; ++digit, shift -= 4)
            draw_digit(sheet, margin + digit * digit_step, top, (code >> shift) & 15);
    }
}

// A glyph's rows are its words in the bits array: it ends where the next glyph's begin. In a
// Unicode capture that is the next chosen code's glyph, or the shared empty one where it was
// written in between.

// The box is framed one pixel outside, so the frame never covers a glyph pixel.
static void draw_glyph(Sheet& sheet, const PreviewLayout& layout, const CapturedFont& font,
                       int code) {
    int s = layout.scale;
    int left, top;
    preview_cell_origin(layout, code, &left, &top);
    int width = font.widths[size_t(code)];
    int height = glyph_rows(font, code);
    int box_width = width * s;
    int box_height = height * s;
    fill(sheet, left - 1, top - 1, box_width + 2, box_height + 2,
         size_t(code) < font.ink_cut.size() && font.ink_cut[size_t(code)] ? cut_box_edge
                                                                          : box_edge);
    fill(sheet, left, top, box_width, box_height, paper);
    int words = row_words(width);
    const uint16_t* bits = font.bits + font.offsets[size_t(code)];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[y * words + x / 16] & column_mask[x % 16])
                fill(sheet, left + x * s, top + y * s, s, s, ink);
    int bar_top = top + box_height + bar_gap;
    fill(sheet, left, bar_top, box_width, bar_height, advance_bar);
    fill(sheet, left - 1, bar_top, 1, tick_height, advance_bar);
    fill(sheet, left + box_width, bar_top, 1, tick_height, advance_bar);
}

bool write_preview(const CapturedFont& font, std::string& png) {
    std::vector<int> codes;
    if (font.chosen.empty())
        for (int code = font.first; code < font.end; ++code) codes.push_back(code);
    else
        codes.assign(font.chosen.begin(), font.chosen.end());
    int widest = 0;
    int tallest = 0;
    for (int code : codes) {
        if (font.widths[size_t(code)] > widest) widest = font.widths[size_t(code)];
        if (glyph_rows(font, code) > tallest) tallest = glyph_rows(font, code);
    }
    PreviewLayout layout = font.chosen.empty()
                               ? preview_layout(font.first, font.end, widest, tallest)
                               : code_point_layout(font.chosen, widest, tallest);
    Sheet sheet = {layout.width, layout.height, {}, {}};
    sheet.pixels.resize(size_t(sheet.width) * sheet.height);
    fill(sheet, 0, 0, sheet.width, sheet.height, page);
    draw_labels(sheet, layout);
    for (int code : codes) draw_glyph(sheet, layout, font, code);
    return write_palette_png(png, sheet.width, sheet.height, sheet.pixels, sheet.palette);
}
