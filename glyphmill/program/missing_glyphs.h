// Characters the face has no glyph for. Windows draws each of them as the face's default glyph
// (its box) without a word, so the capture would hold boxes the user learns of on the device;
// this finds them as Windows decides it: a face with a character map by that map, with the
// rules by which a symbol face and a code page reach it, asked through GetGlyphIndicesW; a
// bitmap face by the byte its code page gives the character and the face's range of codes.
#pragma once

#include <windows.h>

#include <string>

#include "capture.h"

struct MissingGlyphs {
    int characters;    // the characters the capture draws, controls aside
    int missing;       // of those, the ones the face has no glyph for
    std::string named; // the first ten missing, "中 (U+4E2D), ...", in UTF-8 safe to show
};

// The characters of the capture in the face selected into dc: its chosen code points, or each
// code's character in the code page that the face is drawn in. Controls (below U+0020, U+007F
// to U+009F), which no face draws as characters, and codes that the code page gives no
// character, are not counted; nor is a code point drawn in a bitmap face of the symbol set.
MissingGlyphs find_missing_glyphs(HDC dc, const CapturedFont& captured);

// The line that tells the user, with the face's name escaped and the characters named as
// they are: it is said as it is, without another escape. refused says that the capture stops
// there instead of drawing them.
std::string missing_glyphs_line(HDC dc, const MissingGlyphs& missing, bool refused);
