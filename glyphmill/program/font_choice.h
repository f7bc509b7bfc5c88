// Font choice from the command-line tail, and font creation from a face, a size and style flags.
#pragma once

#include <windows.h>

#include "options.h"

#include <string>

// Style flags of make_font.
constexpr int font_bold = 1;
constexpr int font_italic = 2;

// The font the tail names, or none when its number chooses no font or the font cannot be made.
HFONT choose_font(const char* tail);
// The same for the options' tail, at their size, style and character set.
HFONT choose_font(const CaptureOptions& options);

// Whether the face font's size can be captured: its em or cell, in pixels as LOGFONT's lfHeight
// will carry it, must be at least 1 (0 asks Windows for its default size) and at most the 255
// rows a glyph can have. Otherwise false, with a one-line reason in error.
bool check_font_size(const CaptureOptions& options, std::string& error);

// A size below 0 asks for that cell height in pixels, 0 or more for that many points on the
// surface dc (the desktop's when dc is none).
HFONT make_font(HDC dc, const char* face, int size, int flags, BYTE charset);
HFONT make_font_ansi(HDC dc, const char* face, int size, int flags);
