// What the character cell cuts off. Windows draws each glyph only inside its cell, tmAscent
// above and tmDescent below the baseline, so ink that reaches past it (an accent over a
// capital at small sizes) is lost from the capture exactly as Windows loses it. The capture
// keeps those pictures; this tells the user which glyphs lost ink and what cell would keep
// them whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct InkLoss {
    int glyphs;      // codes whose ink the cell cuts
    LONG whole_cell; // the smallest --cell that cuts none of the codes, 0 when none up to 255
};

// Measures the codes of font, which is selected into dc: one-byte codes, or code points where
// by_point, each measured as it is drawn. Marks those whose ink leaves the cell in cut, which
// it sizes to hold the highest code. Only when some do, it tries the same font with ever larger
// cells; font is selected again on return.
InkLoss find_ink_loss(HDC dc, HFONT font, const std::vector<uint32_t>& codes, bool by_point,
                      std::vector<bool>& cut);
