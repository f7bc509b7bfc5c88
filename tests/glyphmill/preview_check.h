// Reads a preview PNG back and holds its ink against the tables of the font file it belongs to.
#pragma once

#include "font_file.h"
#include "font_preview.h"

#include <string>
#include <vector>

// True when png decodes to a sheet of the font's layout whose pure black pixels are exactly
// the set bits of every glyph, each scaled up, and whose other cell pixels are white; error
// tells the first difference otherwise.
bool check_preview_ink(const std::string& png, const ParsedFontFile& font, std::string& error);

// The same for a sheet of the layout given, holding exactly the glyphs given.
bool check_sheet_ink(const std::string& png, const PreviewLayout& layout,
                     const std::vector<ParsedGlyph>& glyphs, std::string& error);
// The codes whose cell box the sheet frames as cut (orange), in code order; empty when png does
// not decode.
std::vector<int> preview_cut_codes(const std::string& png, const ParsedFontFile& font);
// The same for a capture by code point, whose sheet holds the chosen code points alone.
std::vector<int> preview_cut_points(const std::string& png, const ParsedFontFile& font,
                                    const std::vector<uint32_t>& chosen);
