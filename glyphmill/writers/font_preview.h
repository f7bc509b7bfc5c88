// The specimen sheet: a PNG picture of every captured glyph (of a Unicode capture, every chosen
// one), in code order, 16 to a row, with hexadecimal row and column labels. Each glyph's cell box
// is as wide as its advance, which a bar under the box marks once more, so that glyphs of width 0
// stay visible; the box of a glyph whose ink the cell cut off is framed in orange instead of
// blue. Every font pixel becomes a square of scale by scale image pixels: pure black exactly
// where the glyph has ink, white elsewhere in the cell; pure black appears nowhere else.
//
// With the strings of --text, a sheet of them follows below the grid, one row a string in the
// order of the file: the string drawn in the captured glyphs at their advances (without
// kerning, as the firmware draws it) in a white box as wide as its width, its field's width a
// bar under the box, and its width in pixels beside it, "/" and the field after it where it
// has one. A string wider than its field is framed in orange instead of blue. The sheet holds
// the first preview_strings_at_most strings, each drawn as far as preview_string_image_width
// image pixels take it (the number beside it is the whole width), so that no file of strings
// makes the picture outgrow memory: the strings' part stays within 500 rows of 4096 pixels,
// about what the largest grid takes. Without strings the sheet is the grid alone.
#pragma once

#include "capture.h"
#include "ui_text.h"

#include <string>
#include <vector>

constexpr int preview_columns = 16;
constexpr int preview_strings_at_most = 500;
constexpr int preview_string_image_width = 4096;

// A string as the sheet shows it: its whole width, and its field (0: none).
struct PreviewString {
    int64_t width;
    uint32_t field;
};

// Where everything lies on the sheet, in image pixels.
struct PreviewLayout {
    int scale;     // image pixels per font pixel, each way
    int first_row; // code of the first glyph in the top row, a multiple of 16
    int rows;      // rows of 16 codes
    // The first code of each row, ascending. A code page shows every row from first_row on;
    // a Unicode capture only the rows that hold a chosen code.
    std::vector<int> row_codes;
    int label_digits; // hexadecimal digits of a row's label: 2, or 4 to 6 for code points
    int slot_width;   // one grid place, labels aside
    int slot_height;
    int grid_left; // the top left corner of the top row's first place
    int grid_top;
    int tallest;     // rows of the tallest glyph, and of a string's box
    int strings;     // rows of --text strings below the grid
    int strings_top; // the top of the first one's place
    int width;       // the whole image
    int height;
};

// The layout for codes first .. end-1 whose widest glyph and tallest glyph measure as given.
PreviewLayout preview_layout(int first, int end, int widest, int tallest);
// The layout for the chosen code points of a Unicode capture, labelled by code point.
PreviewLayout code_point_layout(const std::vector<uint32_t>& chosen, int widest, int tallest);

// The top left image pixel of the code's cell box.
void preview_cell_origin(const PreviewLayout& layout, int code, int* x, int* y);

// Adds the rows of the strings (at most preview_strings_at_most of them) below the grid.
void add_string_rows(PreviewLayout& layout, const std::vector<PreviewString>& strings);

// The top left image pixel of the box of the string at index in the file's order.
void preview_string_origin(const PreviewLayout& layout, int index, int* x, int* y);

// The pixels of the font of a string's width (or a field) that the sheet of the layout draws.
int64_t drawn_string_width(const PreviewLayout& layout, int64_t width);

// Appends the sheet of font.first .. font.end-1, or of the chosen codes alone, (widths, offsets,
// bits and running_offset), and of the strings of ui, to png as a PNG file. Returns false when
// the picture cannot be made.
bool write_preview(const CapturedFont& font, const UiText& ui, std::string& png);
