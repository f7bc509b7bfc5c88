// The compact format's C source file, which the glyphmill::text library draws: each glyph
// cropped to its ink, every table bit-packed, as <glyphmill/text.h> describes the format.
// Capture fills the tables; make_compact_font turns them into the format's bytes and fields;
// write_compact_source makes the file's text of those.
#pragma once

#include "capture.h"

#include <glyphmill/text.h>

#include <string>
#include <vector>

// A glyph as the compact format stores it: its ink box inside the classic glyph.
struct CompactGlyph {
    uint32_t point;
    int advance;
    int left;
    int top;
    int width;
    int rows;
    uint64_t end; // the bit of data just after the glyph's rows
};

struct CompactFont {
    glyphmill_font fields; // as the file declares it, data pointing into data below
    std::vector<unsigned char> data;
    std::vector<CompactGlyph> glyphs; // in the order of their records
    size_t code_map_bytes;            // bytes that the code map ends in
    size_t records_bytes;             // bytes that the records end in
};

// The compact form of a capture by code point whose tables capture_font has filled; false,
// with the reason in error, when the font does not fit the format's fields.
bool make_compact_font(const CapturedFont& font, CompactFont& compact, std::string& error);

// Appends the whole file to text, each glyph's picture beside the bytes of its rows.
void write_compact_source(const CapturedFont& font, const CompactFont& compact, std::string& text);

// Both steps: appends the file for the capture to text, or returns false with the reason in
// error, text untouched.
bool write_compact_font(const CapturedFont& font, std::string& text, std::string& error);
