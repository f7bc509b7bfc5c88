// Glyph capture: draws every character of a font through a GlyphSource and samples it into
// the tables that the writers turn into files. Capture writes nothing itself, so a refused
// glyph leaves no output behind, however far the capture had come.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A glyph may measure up to 255 pixels each way: the generated width table is unsigned char.
constexpr int max_glyph_extent = 255;
// Each row holds one 16-bit word per 16 columns begun.
constexpr int max_row_words = (max_glyph_extent + 15) / 16;
// The generated offset table is unsigned short, so the bits array may hold at most this many words.
constexpr int32_t max_bits_words = 65535;

// One glyph: words[y][i] holds columns 16*i to 16*i+15 of pixel row y; column x of a word is
// bit 15 - x, so the most significant bit is the leftmost column. A set bit is ink.
struct GlyphRows {
    uint16_t words[max_glyph_extent][max_row_words];
};

struct CapturedFont {
    char face[64];
    char tag[96]; // forms every generated identifier: "win" face width "x" height, or a given name
    int32_t max_width;
    int32_t height;
    int32_t ascent; // rows from the top of the cell to the baseline
    int32_t first;
    int32_t end;
    int32_t running_offset;
    std::vector<int32_t> offsets; // indexed by code, sized to end by capture_font
    std::vector<int32_t> widths;
    // A Unicode capture: the chosen code points, ascending; the codes first .. end-1 are code
    // points, and those not chosen share one empty glyph at shared_offset (-1 while none is
    // written). Empty for a capture through a code page, where every code is drawn.
    std::vector<uint32_t> chosen;
    int32_t shared_offset;
    uint16_t bits[max_bits_words]; // the generated bits array, words 0 .. running_offset-1
    // By code: the cell cuts off some of the glyph's ink, as Windows draws it. Holds the codes
    // that were measured, and is shorter (empty) where none was.
    std::vector<bool> ink_cut;
};

struct GlyphExtent {
    int32_t cx;
    int32_t cy;
};

// How capture sees the font; context is handed back to each operation unchanged. The text is
// one character: a one-byte code, or in a Unicode capture the code point in UTF-8.
struct GlyphSource {
    void* context;
    void (*draw)(void* context, const char* text);
    GlyphExtent (*extent)(void* context, const char* text);
    // Reads back the glyph just drawn, width by height pixels from the top left, into ink: a
    // byte a pixel, row by row, nonzero for ink. False when the pixels cannot be had.
    bool (*read)(void* context, int width, int height, unsigned char* ink);
    int width; // the area whose pixels can be read back
    int height;
};

extern const uint16_t column_mask[16];

// Words in one row of a glyph this wide; a glyph of width 0 still has one (empty) word per row.
int row_words(int width);

// Rows of the code's glyph in the bits array: the words up to the next glyph's, each row as many
// as the glyph's width needs.
int glyph_rows(const CapturedFont& font, int code);

// A Unicode capture: sets first and end from the chosen set and measures the glyph data it
// needs, so that a set too large is refused, with that figure in error, before any glyph is
// drawn.
bool chosen_set_fits(const GlyphSource& source, CapturedFont& font, std::string& error);

// The widest advance among the codes to capture (the chosen code points, or first .. end-1),
// as the source measures them; 0 for none.
int32_t widest_glyph(const GlyphSource& source, const CapturedFont& font);

// Captures codes first .. end-1 into bits, offsets, widths and running_offset, in code order.
// In a Unicode capture only the chosen codes are drawn, the glyph data the set needs is
// measured first, and the codes between them share one empty glyph, stored where the first of
// them stands.
// Returns false, with the reason in error, when a glyph's extent does not fit the generated
// tables or the source's readable area, or the bits array would outgrow its offsets.
bool capture_font(const GlyphSource& source, CapturedFont& font, std::string& error);
