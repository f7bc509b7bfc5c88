// Reads a preview PNG back and holds its ink against the tables of the font file it belongs to.
#pragma once

#include "font_file.h"
#include "font_preview.h"
#include "ui_text.h"

#include <cstdint>
#include <string>
#include <vector>

// True when png decodes to a sheet of the font's layout whose pure black pixels are exactly
// the set bits of every glyph, each scaled up, and whose other cell pixels are white; error
// tells the first difference otherwise.
bool check_preview_ink(const std::string& png, const ParsedFontFile& font, std::string& error);

// The same for a sheet of the layout given, holding exactly the glyphs given.
bool check_sheet_ink(const std::string& png, const PreviewLayout& layout,
                     const std::vector<ParsedGlyph>& glyphs, std::string& error);
// A string of --text as a test knows it: its characters, and its field (0: none).
struct SheetString {
    std::vector<uint32_t> points;
    uint32_t field;
};

// The strings of --text as read, each its characters and field.
std::vector<SheetString> sheet_strings(const UiText& ui);

// The grid layout of a capture through a code page, from its glyphs' widest and tallest.
PreviewLayout parsed_font_layout(const ParsedFontFile& font);

// A string's width worked out from the glyphs given: their widths added up, a code without a
// glyph adding nothing.
int64_t sheet_string_width(const std::vector<ParsedGlyph>& glyphs, const SheetString& string);

// check_sheet_ink for a sheet whose grid has the layout given and below it the strings: its
// black pixels are exactly the glyphs' ink in the grid and, in each string's box, the ink of
// its characters' glyphs at their advances, as far as the sheet draws it.
bool check_string_sheet_ink(const std::string& png, const PreviewLayout& grid,
                            const std::vector<ParsedGlyph>& glyphs,
                            const std::vector<SheetString>& strings, std::string& error);

// The indexes of the strings whose box the sheet frames in orange; empty when png does not
// decode.
std::vector<int> preview_orange_strings(const std::string& png, const PreviewLayout& grid,
                                        const std::vector<ParsedGlyph>& glyphs,
                                        const std::vector<SheetString>& strings);

// The grid layout of a capture by code point, as preview_cut_points finds it.
PreviewLayout chosen_points_layout(const ParsedFontFile& font, const std::vector<uint32_t>& chosen);

// The codes whose cell box the sheet frames as cut (orange), in code order; empty when png does
// not decode.
std::vector<int> preview_cut_codes(const std::string& png, const ParsedFontFile& font);
// The same for a capture by code point, whose sheet holds the chosen code points alone.
std::vector<int> preview_cut_points(const std::string& png, const ParsedFontFile& font,
                                    const std::vector<uint32_t>& chosen);
