// Writes the fuzz target's seeds: small fonts made by the compact writer, in the target's input
// form (see text_fuzz.c), each with a string that draws some of its glyphs and some bytes that
// are not UTF-8.
//   make_seeds DIR
#include "capture.h"
#include "compact_source.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Low byte first, as read16 in text_fuzz.c expects: 0x1234 becomes 34 12. Bits above the sixteenth
// are lost.
void put16(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// Builds a capture, compacts it and writes header, string and data in that order. widths must not
// be empty, since its first and last keys set the code range, and text may have at most 255 bytes,
// since its length gets one header byte.
bool write_seed(const std::string& path, const std::map<uint32_t, int>& widths, int height,
                const std::string& text) {
    auto captured = std::make_unique<CapturedFont>();
    captured->height = height;
    captured->ascent = height - 2;
    captured->first = int32_t(widths.begin()->first);
    captured->end = int32_t(widths.rbegin()->first) + 1;
    // Both tables are indexed by the code point itself, so they reach up to the highest one;
    // entries for absent points stay 0.
    captured->offsets.assign(size_t(captured->end), 0);
    captured->widths.assign(size_t(captured->end), 0);
    for (const auto& [point, width] : widths) {
        captured->chosen.push_back(point);
        // Taken before the rows are appended, so it is the index of the glyph's first word in
        // bits.
        captured->offsets[point] = captured->running_offset;
        captured->widths[point] = width;
        // A diagonal and a bar, so that the boxes differ from glyph to glyph.
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < row_words(width); ++i) {
                uint16_t word = 0;
                // Word i covers columns 16i to 16i+15. For 'A' (65) in the ascii font, 5 wide and
                // 9 high, row 0 inks column 65 % 5 = 0, and row 4 inks columns 2 to 4 as the bar.
                for (int x = i * 16; x < width && x < i * 16 + 16; ++x)
                    if (x == (y + int(point)) % width || (y == height / 2 && x > width / 3))
                        word |= column_mask[x % 16];
                captured->bits[captured->running_offset++] = word;
            }
    }
    CompactFont compact;
    std::string error;
    if (!make_compact_font(*captured, compact, error)) return false;
    const glyphmill_font& f = compact.fields;
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out += char(f.code_base >> shift & 0xFF);
    put16(out, f.ranges);
    put16(out, f.singles);
    put16(out, f.glyphs);
    // One byte each for header offsets 10 to 31, so the order must match the target's reads. After
    // the text length come x = -3, y = 2 and the clip's left, top, right and bottom; -3 is stored
    // as 0xFD and read back through int8_t.
    for (int value : std::initializer_list<int>{f.height,
                                                f.ascent,
                                                f.code_bits,
                                                f.count_bits,
                                                f.offset_bits,
                                                f.advance_bits,
                                                f.left_bits,
                                                f.top_bits,
                                                f.width_bits,
                                                f.rows_bits,
                                                f.advance_base,
                                                f.left_base,
                                                f.top_base,
                                                f.width_base,
                                                f.rows_base,
                                                int(text.size()),
                                                -3,
                                                2,
                                                1,
                                                0,
                                                30,
                                                18})
        out += char(value);
    out += text;
    out.append(compact.data.begin(), compact.data.end());
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so that the file is closed even after a short write; its own failure
    // counts too, as buffered bytes may only be written then.
    return fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string dir = argv[1];
    std::map<uint32_t, int> ascii, sparse;
    for (uint32_t point = 0x20; point < 0x7F; ++point) ascii[point] = 3 + int(point % 7);
    // Widths run from 4 to 26, so some glyphs need more than one 16-bit word per row: 0x41 gets 4
    // + 65 % 23 = 23 columns.
    for (uint32_t point : {0x41u, 0x42u, 0x43u, 0xE9u, 0x416u, 0x20ACu, 0x4E2Du, 0xFFFDu, 0x1F600u})
        sparse[point] = 4 + int(point % 23);
    // The ascii text ends in an é that its font lacks and a lone continuation byte. The sparse
    // text has an encoded surrogate, for which that font holds U+FFFD, and a z that it lacks.
    bool ok = write_seed(dir + "/ascii", ascii, 9, "Hello, world! \xC3\xA9\x80") &&
              write_seed(dir + "/sparse", sparse, 17,
                         "AB\xC3\xA9\xD0\x96\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\xED\xA0\x80z");
    return ok ? 0 : 1;
}
