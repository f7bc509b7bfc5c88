// Reads either kind of capture back for the agreement report: through a code page, checked line
// by line by parse_font_file, or by code point, whose glyphs are read block by block.
#pragma once

#include "font_file.h"

#include <string>

// A capture by code point fills font as parse_font_file does, but with only the chosen codes'
// glyphs, in code order, the code point as each glyph's code; first and count are the
// descriptor's (the lowest chosen code and the number of codes it spans). On a fault returns
// false with the line and what was expected in error.
bool parse_capture(const std::string& text, ParsedFontFile& font, std::string& error);
