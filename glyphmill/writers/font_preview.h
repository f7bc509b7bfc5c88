// The specimen sheet: a PNG picture of every captured glyph (of a Unicode capture, every chosen
// one), in code order, 16 to a row, with hexadecimal row and column labels. Each glyph's cell box
// is as wide as its advance, which a bar under the box marks once more, so that glyphs of width 0
// stay visible; the box of a glyph whose ink the cell cut off is framed in orange instead of
// blue. Every font pixel becomes a square of scale by scale image pixels: pure black exactly
// where the glyph has ink, white elsewhere in the cell; pure black appears nowhere else.
#pragma once

#include "capture.h"

#include <string>
#include <vector>

constexpr int preview_columns = 16;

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
    int width; // the whole image
    int height;
};

// The layout for codes first .. end-1 whose widest glyph and tallest glyph measure as given.
PreviewLayout preview_layout(int first, int end, int widest, int tallest);
// The layout for the chosen code points of a Unicode capture, labelled by code point.
PreviewLayout code_point_layout(const std::vector<uint32_t>& chosen, int widest, int tallest);

// The top left image pixel of the code's cell box.
void preview_cell_origin(const PreviewLayout& layout, int code, int* x, int* y);

// Appends the sheet of font.first .. font.end-1, or of the chosen codes alone, (widths, offsets,
// bits and running_offset) to png as a PNG file. Returns false when the picture cannot be made.
bool write_preview(const CapturedFont& font, std::string& png);
