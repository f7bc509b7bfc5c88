// An in-memory bitmap font behind a GlyphSource. Drawing paints the glyph's cell white and its
// ink on a light grey surface, without clearing what an earlier, larger glyph left around it.
#pragma once

#include "capture.h"

#include <cstdint>
#include <string>
#include <vector>

// One glyph as rows of text: '#' pure black, '+' dark grey (0x010101), anything else white.
struct FakeGlyph {
    std::vector<std::string> rows;
    int width; // may differ from the row length, to report odd extents
    int height;
};

struct FakeFont {
    FakeGlyph glyphs[256];
    uint32_t surface[300][300];
    int drawn;      // code of the last glyph drawn, -1 before any
    int unreadable; // code whose pixels cannot be read back, -1 for none
};

void reset_fake_font(FakeFont& font);
void set_fake_glyph(FakeFont& font, int code, std::vector<std::string> rows);
GlyphSource fake_glyph_source(FakeFont& font);
