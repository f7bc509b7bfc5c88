// Font choice from the command-line tail, and font creation from a face, a size and style flags.
#pragma once

#include <windows.h>

// Numbers that choose a font: 0 takes the face name from the tail, 1 to 4 a stock font.
constexpr int highest_font_number = 4;

// Style flags of make_font.
constexpr int font_bold = 1;
constexpr int font_italic = 2;

// The integer the tail begins with, read as atoi reads it, except that a number too large for
// an int saturates instead of overflowing.
int font_number(const char* tail);

// The font the tail names, or none when its number chooses no font or the font cannot be made.
HFONT choose_font(const char* tail);

// A size below 0 asks for that cell height in pixels, 0 or more for that many points on the
// surface dc (the desktop's when dc is none).
HFONT make_font(HDC dc, const char* face, int size, int flags, BYTE charset);
HFONT make_font_ansi(HDC dc, const char* face, int size, int flags);
