// Whether the Windows font mapper draws a font file's own face. Windows lets an installed face
// hide a private one of the same family, weight and slant: asked for by that family, it draws
// the installed file, and nothing in a LOGFONT can ask for the private one instead.
#pragma once

#include <windows.h>

// False when font, selected, is a TrueType or OpenType face drawn from another file than the
// one at path; true when it is that file's, or when Windows gives no font data to compare
// (bitmap fonts).
bool is_drawn_from_file(HFONT font, const char* path);
