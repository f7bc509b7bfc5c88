// Small Windows .fon files written by the tests themselves: an MZ stub, a New Executable header
// and a resource table with one FONT resource, a raster font 6 pixels wide and 8 high named
// Tiny. Each glyph is a frame with its code's low bits inside, so that every glyph differs.
#pragma once

#include <cstdint>
#include <vector>

// The font of the codes first to last in the character set (the FNT header's dfCharSet); its
// default and break characters are its first code.
std::vector<uint8_t> fon_font(int first, int last, int charset);
