// The last look at a captured font before its file is put in place.
#pragma once

#include <string>

#include "capture.h"

// True when the tables agree with each other and fit their C types: at least one character,
// every code 0 to 255 (a code point up to U+10FFFF in a Unicode capture), the height 1 to 255,
// every width at most the maximum width, and every glyph's rows inside the bits array, which
// unsigned short offsets can index. Otherwise false, with the first disagreement in error.
bool check_captured_font(const CapturedFont& font, std::string& error);
