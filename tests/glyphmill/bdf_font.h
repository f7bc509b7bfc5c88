// Small BDF fonts written by the tests themselves, so that no test depends on a font the
// machine happens to have.
#pragma once

#include <string>

// A BDF font of the family with three 5 by 8 glyphs, A to C, each advancing by advance pixels.
std::string bdf_font(const std::string& family, int advance);
