#include "font_preview.h"

#include "png_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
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
// The slash between a string's width and its field, drawn as the digits are.
static const unsigned char slash[digit_height] = {1, 1, 2, 4, 4};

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

static void draw_figure(Sheet& sheet, int left, int top,
                        const unsigned char (&rows)[digit_height]) {
    for (int y = 0; y < digit_height; ++y)
        for (int x = 0; x < digit_width; ++x)
            if (rows[y] & (4 >> x))
                fill(sheet, left + x * digit_scale, top + y * digit_scale, digit_scale, digit_scale,
                     label);
}

static void draw_digit(Sheet& sheet, int left, int top, int digit) {
    draw_figure(sheet, left, top, digits[digit]);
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
    layout.tallest = tallest;
    layout.strings = 0;
    layout.width = layout.grid_left + preview_columns * layout.slot_width + margin;
    layout.height = layout.grid_top + layout.rows * layout.slot_height + margin;
    layout.strings_top = layout.height;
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

int64_t drawn_string_width(const PreviewLayout& layout, int64_t width) {
    return std::min(width, int64_t(preview_string_image_width / layout.scale));
}

// The label beside a string: its width, and "/" and its field where it has one.
static std::string string_label(const PreviewString& string) {
    char text[48];
    if (string.field)
        snprintf(text, sizeof text, "%" PRId64 "/%u", string.width, unsigned(string.field));
    else
        snprintf(text, sizeof text, "%" PRId64, string.width);
    return text;
}

// The label begins past the box and the field's bar, whichever reaches further, and its frame.
static int string_label_left(const PreviewLayout& layout, const PreviewString& string, int left) {
    int64_t reach = std::max(drawn_string_width(layout, string.width),
                             drawn_string_width(layout, int64_t(string.field)));
    return left + int(reach) * layout.scale + 1 + padding;
}

// A string's place is as tall as a grid place, its box as tall as a glyph's.
void add_string_rows(PreviewLayout& layout, const std::vector<PreviewString>& strings) {
    layout.strings = int(std::min(strings.size(), size_t(preview_strings_at_most)));
    if (!layout.strings) return;
    for (int i = 0; i < layout.strings; ++i) {
        const PreviewString& string = strings[size_t(i)];
        int label_end = string_label_left(layout, string, layout.grid_left) +
                        int(string_label(string).size()) * digit_step;
        layout.width = std::max(layout.width, label_end + margin);
    }
    layout.height = layout.strings_top + layout.strings * layout.slot_height + margin;
}

void preview_string_origin(const PreviewLayout& layout, int index, int* x, int* y) {
    *x = layout.grid_left;
    *y = layout.strings_top + index * layout.slot_height + padding;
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

// The glyphs of a string at their advances from the box's left edge, as far as the sheet draws
// it; a character the font does not hold draws nothing and does not advance.
static void draw_string(Sheet& sheet, const PreviewLayout& layout, const CapturedFont& font,
                        const UiText& ui, const UiString& string, int index) {
    int s = layout.scale;
    int left, top;
    preview_string_origin(layout, index, &left, &top);
    PreviewString shown = {ui_string_width(font, ui, string), string.field};
    int64_t drawn = drawn_string_width(layout, shown.width);
    int box_width = int(drawn) * s;
    int box_height = layout.tallest * s;
    bool too_wide = string.field && shown.width > int64_t(string.field);
    fill(sheet, left - 1, top - 1, box_width + 2, box_height + 2,
         too_wide ? cut_box_edge : box_edge);
    fill(sheet, left, top, box_width, box_height, paper);
    int64_t pen = 0;
    for (size_t i = string.first; i < string.first + string.count; ++i) {
        uint32_t code = ui.points[i];
        if (code < uint32_t(font.first) || code >= uint32_t(font.end)) continue;
        int width = font.widths[code];
        int height = glyph_rows(font, int(code));
        int words = row_words(width);
        const uint16_t* bits = font.bits + font.offsets[code];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width && pen + x < drawn; ++x)
                if (bits[y * words + x / 16] & column_mask[x % 16])
                    fill(sheet, left + int(pen + x) * s, top + y * s, s, s, ink);
        pen += width;
    }
    if (string.field) {
        int bar_top = top + box_height + bar_gap;
        int bar_width = int(drawn_string_width(layout, int64_t(string.field))) * s;
        fill(sheet, left, bar_top, bar_width, bar_height, advance_bar);
        fill(sheet, left - 1, bar_top, 1, tick_height, advance_bar);
        fill(sheet, left + bar_width, bar_top, 1, tick_height, advance_bar);
    }
    int x = string_label_left(layout, shown, left);
    for (char c : string_label(shown)) {
        if (c == '/')
            draw_figure(sheet, x, top, slash);
        else
            draw_digit(sheet, x, top, c - '0');
        x += digit_step;
    }
}

bool write_preview(const CapturedFont& font, const UiText& ui, std::string& png) {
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
    std::vector<PreviewString> strings;
    for (size_t i = 0; i < ui.strings.size() && i < size_t(preview_strings_at_most); ++i)
        strings.push_back({ui_string_width(font, ui, ui.strings[i]), ui.strings[i].field});
    add_string_rows(layout, strings);
    Sheet sheet = {layout.width, layout.height, {}, {}};
    sheet.pixels.resize(size_t(sheet.width) * sheet.height);
    fill(sheet, 0, 0, sheet.width, sheet.height, page);
    draw_labels(sheet, layout);
    for (int code : codes) draw_glyph(sheet, layout, font, code);
    for (int i = 0; i < layout.strings; ++i)
        draw_string(sheet, layout, font, ui, ui.strings[size_t(i)], i);
    return write_palette_png(png, sheet.width, sheet.height, sheet.pixels, sheet.palette);
}
