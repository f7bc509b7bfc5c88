// The generated C source file: the frame and tables, and one block per glyph.
#pragma once

#include "capture.h"

// The usual tag, "win" face max_width "x" height, into font.tag.
void make_font_tag(CapturedFont& font);

// Writes the whole file to font.out; returns false when capture refused the font (font.error).
bool write_font_source(const GlyphSource& source, CapturedFont& font);

void write_glyph_picture(FILE* out, int code, const GlyphRows& rows, int width, int height);
void write_glyph_rows(FILE* out, const GlyphRows& rows, int width, int height);

// A Unicode capture's glyph comment shows the character in UTF-8 and its code as U+XXXX.
void write_code_point_picture(FILE* out, uint32_t point, const GlyphRows& rows, int width,
                              int height);
// The comment of the one empty glyph that the codes not chosen share.
void write_shared_empty_glyph(FILE* out, int height);
