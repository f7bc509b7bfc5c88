// The glyphs of a real capture: drawn on the capture window's surface, one at its top left,
// and read back by copying the glyph's box at once into a memory bitmap, where reading pixel
// by pixel from the window would cost a call (on Windows a trip into the system) for each.
#pragma once

#include <windows.h>

#include <cstdint>

#include "capture.h"

struct WindowGlyphs {
    HDC window;    // the window's surface, with the font to capture selected
    bool by_point; // the text is a code point in UTF-8, drawn with the wide calls
    HDC memory;    // with the bitmap selected
    HBITMAP bitmap;
    const uint32_t* pixels; // the bitmap's, top row first
    int width;
    int height;
};

// Makes the memory bitmap for glyphs of up to width by height pixels; false when it cannot be
// had.
bool open_window_glyphs(WindowGlyphs& glyphs, HDC window, bool by_point, int width, int height);

// Gives the memory bitmap back.
void close_window_glyphs(WindowGlyphs& glyphs);

// The source that draws, measures and reads through glyphs.
GlyphSource window_glyph_source(WindowGlyphs& glyphs);
