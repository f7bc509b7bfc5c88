// Whether a face has outlines for Windows to draw.
#pragma once

#include <windows.h>

// False for a TrueType or OpenType face whose glyf and CFF tables are missing or empty: its
// glyphs are bitmap strikes at best (a colour emoji font's CBDT or sbix ones, an .otb file's
// EBDT ones), which Windows does not draw, so that every character would come out blank. True
// for every other face, the bitmap formats' included. The face drawn is named in face.
bool has_outlines(HFONT font, char* face, int face_size);
