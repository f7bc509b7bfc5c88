// The generated C source file, made from the captured tables: the frame and tables, and one
// block per glyph with its picture in a comment.
#pragma once

#include <cstdint>
#include <string>

#include "capture.h"

// The usual tag, "win" face max_width "x" height, into font.tag.
void make_font_tag(CapturedFont& font);

// Appends the whole file to text. With const_tables the arrays are static const, so that
// firmware keeps them in flash.
void write_font_source(const CapturedFont& font, bool const_tables, std::string& text);

// A glyph's block: its picture and its row words. words holds the rows top first, each
// row_words(width) words long, as the bits array does.
void write_glyph_picture(std::string& text, int code, const uint16_t* words, int width, int height);
void write_glyph_rows(std::string& text, const uint16_t* words, int width, int height);
