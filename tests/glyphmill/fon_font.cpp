#include "fon_font.h"

#include <cstdio>

namespace {

constexpr int glyph_width = 6;
constexpr int glyph_height = 8;
constexpr int ascent = 7;
constexpr size_t font_header_size = 118; // version 2.0
constexpr size_t ne_offset = 0x40;
constexpr size_t resource_table = 0x40; // from the NE header
constexpr int alignment_shift = 4;

void put16(std::vector<uint8_t>& out, size_t at, unsigned value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, unsigned long value) {
    put16(out, at, unsigned(value & 0xFFFF));
    put16(out, at + 2, unsigned(value >> 16));
}

// One glyph row: a frame, and bits 0..3 of the code inside it on rows 2 to 5.
uint8_t glyph_row(int code, int y) {
    if (y == 0 || y == glyph_height - 2) return 0xFC;
    if (y == glyph_height - 1) return 0;
    uint8_t inside = (code >> (y - 1)) & 1 ? 0x30 : 0;
    return uint8_t(0x84 | inside);
}

// The FONT resource itself; glyph bitmaps are stored one column of bytes after another, and
// 6 pixels take one column.
std::vector<uint8_t> font_resource(int first_char, int last_char, int charset) {
    const char face[] = "Tiny";
    const int chars = last_char - first_char + 1;
    const size_t table = font_header_size;
    const size_t bitmaps = table + size_t(chars + 1) * 4;
    const size_t face_at = bitmaps + size_t(chars) * glyph_height;
    std::vector<uint8_t> fnt(face_at + sizeof face, 0);
    put16(fnt, 0, 0x0200);
    put32(fnt, 2, fnt.size());
    snprintf(reinterpret_cast<char*>(&fnt[6]), 60, "hand-made test font");
    put16(fnt, 68, 6);  // points
    put16(fnt, 70, 96); // vertical resolution
    put16(fnt, 72, 96); // horizontal resolution
    put16(fnt, 74, ascent);
    put16(fnt, 83, 400); // weight
    fnt[85] = uint8_t(charset);
    put16(fnt, 86, 0); // variable width
    put16(fnt, 88, glyph_height);
    fnt[90] = 0x21; // variable pitch, swiss
    put16(fnt, 91, glyph_width);
    put16(fnt, 93, glyph_width);
    fnt[95] = uint8_t(first_char);
    fnt[96] = uint8_t(last_char);
    fnt[97] = 0; // default: the first character
    fnt[98] = 0; // break: the first character
    put16(fnt, 99, chars);
    put32(fnt, 105, face_at);
    put32(fnt, 113, bitmaps);
    for (int i = 0; i <= chars; ++i) {
        size_t entry = table + size_t(i) * 4;
        put16(fnt, entry, glyph_width);
        put16(fnt, entry + 2, unsigned(bitmaps + size_t(i < chars ? i : 0) * glyph_height));
    }
    for (int i = 0; i < chars; ++i)
        for (int y = 0; y < glyph_height; ++y)
            fnt[bitmaps + size_t(i) * glyph_height + size_t(y)] = glyph_row(first_char + i, y);
    snprintf(reinterpret_cast<char*>(&fnt[face_at]), sizeof face, "%s", face);
    return fnt;
}

} // namespace

std::vector<uint8_t> fon_font(int first, int last, int charset) {
    std::vector<uint8_t> fnt = font_resource(first, last, charset);
    const size_t table = ne_offset + resource_table;
    const size_t table_size = 2 + 8 + 12 + 2;
    const size_t unit = size_t(1) << alignment_shift;
    const size_t fnt_at = (table + table_size + unit - 1) / unit * unit;
    std::vector<uint8_t> out(fnt_at, 0);
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 0x3C, ne_offset);
    out[ne_offset] = 'N';
    out[ne_offset + 1] = 'E';
    put16(out, ne_offset + 0x24, resource_table);
    put16(out, ne_offset + 0x26, resource_table + table_size); // resident names: empty
    put16(out, table, alignment_shift);
    put16(out, table + 2, 0x8008); // FONT
    put16(out, table + 4, 1);
    put16(out, table + 10, unsigned(fnt_at >> alignment_shift));
    put16(out, table + 12, unsigned((fnt.size() + unit - 1) >> alignment_shift));
    put16(out, table + 14, 0x1C30); // movable, pure, preloaded
    put16(out, table + 16, 0x8001); // numeric id 1
    put16(out, table + 22, 0);      // end of the resource types
    out.resize((fnt_at + fnt.size() + unit - 1) / unit * unit, 0);
    for (size_t i = 0; i < fnt.size(); ++i) out[fnt_at + i] = fnt[i];
    return out;
}
