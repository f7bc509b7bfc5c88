/*
 * Turns a captured font into bit-packed bytes, then into the C source text that declares them.
 * choose_code_map comes first, because the order of its codes is the order of the glyphs, their
 * records, their rows and their pictures. make_compact_font measures every field before it writes
 * a bit, then appends code map, records and rows to one unbroken bit string through put_bits. On
 * the way it marks where each part and each glyph ends. write_compact_source walks the same bytes
 * by those marks, so it needs the result of a successful make_compact_font on the same font.
 */
#include "compact_source.h"

#include "failure.h"
#include "font_source.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// Covers first up to first + count - 1. The count is at least 1, which is why it can be stored
// less one.
struct Run {
    uint32_t first;
    uint32_t count;
};

// The code map: runs of consecutive code points, then the codes outside them; the glyphs are
// numbered in that order.
struct CodeMap {
    std::vector<Run> ranges;
    std::vector<uint32_t> singles;
    // The width of a run's stored count, which is the count less one: 5 bits serve runs of 1 to 32
    // codes. At 0 the map has singles only.
    int count_bits;
};

// A field's base and width: values are stored less the smallest, in as many bits as the
// largest then needs.
struct Field {
    int base;
    int bits;
};

// 5 gives 3, 255 gives 8 and 0 gives 0, so a field whose values are all equal takes no room in the
// records. The loop stops at 64 because shifting by the full width of the type is undefined.
int bits_for(uint64_t value) {
    int bits = 0;
    while (bits < 64 && value >> bits) ++bits;
    return bits;
}

// Needs smallest <= largest, as a negative difference would become a huge unsigned number and ask
// for 64 bits. Advances of 6 to 13 give base 6 and 3 bits, for the differences 0 to 7.
Field field_of(int smallest, int largest) {
    return {smallest, bits_for(uint64_t(largest - smallest))};
}

// bits counts what has been written. bytes holds just enough bytes for that, with the unused low
// bits of the last one zero; put_bits relies on this when it ORs into the last byte. Start with an
// empty vector and 0 bits.
struct BitString {
    std::vector<unsigned char>& bytes;
    uint64_t bits;
};

// Appends the count low bits of value, the most significant first, a byte's worth at a time.
void put_bits(BitString& string, uint64_t value, int count) {
    // With 6 bits used in the last byte, appending binary 101 takes two passes: the first puts 10
    // in the two free bits, the second starts a new byte and sets its top bit, 0x80. A count of 0
    // appends nothing.
    while (count > 0) {
        int used = int(string.bits % 8);
        if (used == 0) string.bytes.push_back(0);
        int take = std::min(8 - used, count);
        // The mask drops the bits already written and whatever value holds above its count low
        // bits. put_rows depends on that, as its shifted words still carry the columns to the left
        // of x.
        unsigned part = unsigned(value >> (count - take)) & ((1u << take) - 1);
        string.bytes.back() |= uint8_t(part << (8 - used - take));
        count -= take;
        string.bits += uint64_t(take);
    }
}

// Crops the classic glyph of point to the rows and columns that hold ink; a glyph without ink
// gets no rows. Whole words are looked at, as a large capture has most of a million pixels.
CompactGlyph crop(const CapturedFont& font, uint32_t point) {
    CompactGlyph glyph = {point, font.widths[point], 0, 0, 0, 0, 0};
    int words = row_words(glyph.advance);
    // The low edges start past the last column and row and the high ones before the first, so the
    // first ink replaces them all and right stays -1 for a blank glyph.
    int left = glyph.advance, right = -1, top = font.height, bottom = -1;
    const uint16_t* row = font.bits + font.offsets[point];
    for (int y = 0; y < font.height; ++y, row += words)
        for (int i = 0; i < words; ++i) {
            // A blank word must not reach the counts below: std::countr_zero gives 16 for it,
            // which would set right to i * 16 - 1 and pass for ink from the second word on.
            if (!row[i]) continue;
            top = std::min(top, y);
            bottom = y;
            // A word's top bit is its leftmost column. The word 0x0600 at i = 1 has 5 zeros before
            // its ink and 9 after, so the ink spans columns 21 to 22.
            left = std::min(left, i * 16 + std::countl_zero(row[i]));
            right = std::max(right, i * 16 + 15 - std::countr_zero(row[i]));
        }
    if (right >= 0) {
        glyph.left = left;
        glyph.top = top;
        glyph.width = right - left + 1;
        glyph.rows = bottom - top + 1;
    }
    return glyph;
}

// Appends the rows of the glyph's ink box, up to sixteen columns at a time.
void put_rows(BitString& data, const CapturedFont& font, const CompactGlyph& glyph) {
    int words = row_words(glyph.advance);
    const uint16_t* row = font.bits + font.offsets[glyph.point] + glyph.top * words;
    for (int y = 0; y < glyph.rows; ++y, row += words)
        for (int x = glyph.left; x < glyph.left + glyph.width; x += 16) {
            int count = std::min(16, glyph.left + glyph.width - x);
            int i = x / 16;
            // Sixteen columns from any x touch at most two words, so a 32-bit window holds them.
            // In a row's last word the wanted columns all lie in that word, and zeros take the
            // place of a neighbour outside the row.
            uint32_t pair = uint32_t(row[i]) << 16 | (i + 1 < words ? row[i + 1] : 0u);
            // For x = 21 and count = 2 the shift is 32 - 5 - 2 = 25, which brings columns 21 and
            // 22 to the low end. Rows follow one another without padding.
            put_bits(data, pair >> (32 - x % 16 - count), count);
        }
}

// Splits the ascending code points into runs and singles, with the width of a run's count
// that makes the map smallest: a run pays for itself once its codes cost more one by one.
CodeMap choose_code_map(const std::vector<uint32_t>& points, int code_bits) {
    // points must not be empty, or longest - 1 below wraps round; make_compact_font turns an empty
    // list away first. A repeated code would start a run of its own and be listed twice.
    std::vector<Run> runs;
    for (uint32_t point : points)
        if (!runs.empty() && runs.back().first + runs.back().count == point)
            ++runs.back().count;
        else
            runs.push_back({point, 1});
    uint32_t longest = 0;
    for (const Run& run : runs) longest = std::max(longest, run.count);
    CodeMap best;
    uint64_t best_bits = UINT64_MAX;
    // Tries each width up to the one that holds the longest run whole. For the codes 32 to 126
    // alone, at 7 bits a code, 5 count bits take three runs or 36 bits, 6 take two or 26, and 7
    // take one or 14, which wins.
    for (int count_bits = 0; count_bits <= bits_for(longest - 1); ++count_bits) {
        CodeMap map = {{}, {}, count_bits};
        uint64_t total = 0;
        uint32_t chunk_limit = uint32_t(1) << count_bits;
        for (const Run& run : runs)
            for (uint32_t done = 0; done < run.count;) {
                uint32_t chunk = std::min(chunk_limit, run.count - done);
                // With 7-bit codes and 5 count bits, two neighbours cost 14 bits as singles but 12
                // as a run. Each chunk is judged by itself, so the short tail of a long run can
                // end up among the singles.
                if (uint64_t(chunk) * code_bits > uint64_t(code_bits) + count_bits) {
                    map.ranges.push_back({run.first + done, chunk});
                    total += uint64_t(code_bits) + count_bits;
                } else {
                    for (uint32_t i = 0; i < chunk; ++i)
                        map.singles.push_back(run.first + done + i);
                    total += uint64_t(chunk) * code_bits;
                }
                done += chunk;
            }
        // On a tie the narrower count stays, as the widths are tried in ascending order.
        if (total < best_bits) {
            best_bits = total;
            best = map;
        }
    }
    return best;
}

// The bytes of data from *written up to byte end, sixteen a line, each line made in memory and
// appended at once.
void append_bytes(std::string& out, const std::vector<unsigned char>& data, size_t& written,
                  size_t end) {
    static const char hex_digits[] = "0123456789abcdef";
    char line[16 * 5 + 1];
    size_t length = 0;
    // written carries on from call to call, so successive calls list data without gaps or repeats.
    // Lines break by the index in data, not by the start of the call: a piece that begins at byte
    // 21 has eleven bytes on its first line. No line passes sixteen bytes, which is what the
    // buffer holds.
    for (; written < end; ++written) {
        unsigned char byte = data[written];
        line[length++] = '0';
        line[length++] = 'x';
        line[length++] = hex_digits[byte >> 4];
        line[length++] = hex_digits[byte & 15];
        line[length++] = ',';
        if (written % 16 == 15 || written + 1 == end) {
            line[length++] = '\n';
            out.append(line, length);
            length = 0;
        }
    }
}

// Draws the ink box from the capture's own bits, not the packed ones. The C comment opened in the
// heading is closed only by the bottom border.
void append_picture(std::string& out, const CapturedFont& font, const CompactGlyph& glyph) {
    std::string shown = display_text(glyph.point);
    // Only rows tells that there is no ink: left, top and width then hold the box that
    // make_compact_font filled in.
    if (glyph.rows == 0) {
        out += format_text("/* Character %s (U+%04X): advance %d, no ink */\n", shown.c_str(),
                           unsigned(glyph.point), glyph.advance);
        return;
    }
    out += format_text("/* Character %s (U+%04X): advance %d, ink %dx%d at %d,%d\n", shown.c_str(),
                       unsigned(glyph.point), glyph.advance, glyph.width, glyph.rows, glyph.left,
                       glyph.top);
    char line[4 + max_glyph_extent + 6] = "   +";
    char* columns = line + 4;
    // Four characters before the columns, then the right border and the line feed. The bottom
    // border ends the comment too, which takes three more.
    size_t length = size_t(glyph.width) + 6;
    memset(columns, '-', size_t(glyph.width));
    memcpy(columns + glyph.width, "+\n", 2);
    out.append(line, length);
    line[3] = '|';
    // Replaces the corner alone; the line feed after it stays from the top border and ends each
    // row.
    columns[glyph.width] = '|';
    int words = row_words(glyph.advance);
    const uint16_t* row = font.bits + font.offsets[glyph.point] + glyph.top * words;
    for (int y = 0; y < glyph.rows; ++y, row += words) {
        for (int x = 0; x < glyph.width; ++x) {
            int column = glyph.left + x;
            columns[x] = row[column / 16] & column_mask[column % 16] ? '*' : ' ';
        }
        out.append(line, length);
    }
    line[3] = '+';
    memset(columns, '-', size_t(glyph.width));
    memcpy(columns + glyph.width, "+ */\n", 5);
    out.append(line, length + 3);
}

} // namespace

// font.chosen must be ascending, as its front and back are taken for the smallest and largest
// code. On failure compact may be partly filled and is not to be used.
bool make_compact_font(const CapturedFont& font, CompactFont& compact, std::string& error) {
    // The counts are 16 bits wide in glyphmill_font, the height 8.
    if (font.chosen.empty() || font.chosen.size() > 65535 || font.height < 1 ||
        font.height > max_glyph_extent) {
        error = "the compact format holds 1 to 65535 characters of a font 1 to 255 pixels high";
        return false;
    }
    uint32_t code_base = font.chosen.front();
    int code_bits = bits_for(font.chosen.back() - code_base);
    CodeMap map = choose_code_map(font.chosen, code_bits);

    std::vector<CompactGlyph>& glyphs = compact.glyphs;
    glyphs.clear();
    // The records hold no code, so a glyph is known only by its place in the map: all the runs
    // first, then the singles. Another order here would pair codes with the wrong glyphs.
    glyphs.reserve(font.chosen.size());
    for (const Run& run : map.ranges)
        for (uint32_t i = 0; i < run.count; ++i) glyphs.push_back(crop(font, run.first + i));
    for (uint32_t point : map.singles) glyphs.push_back(crop(font, point));

    // A glyph without ink takes the smallest box of the others, so that it widens no field but
    // the rows'.
    int advance_low = max_glyph_extent, advance_high = 0, rows_low = max_glyph_extent,
        rows_high = 0;
    int box_low[3] = {max_glyph_extent, max_glyph_extent, max_glyph_extent};
    int box_high[3] = {0, 0, 0};
    for (const CompactGlyph& glyph : glyphs) {
        advance_low = std::min(advance_low, glyph.advance);
        advance_high = std::max(advance_high, glyph.advance);
        rows_low = std::min(rows_low, glyph.rows);
        rows_high = std::max(rows_high, glyph.rows);
        if (glyph.rows == 0) continue;
        int box[3] = {glyph.left, glyph.top, glyph.width};
        for (int i = 0; i < 3; ++i) {
            box_low[i] = std::min(box_low[i], box[i]);
            box_high[i] = std::max(box_high[i], box[i]);
        }
    }
    // When no glyph has ink, the lows still stand at max_glyph_extent and the highs at 0. Zeros
    // keep field_of from a negative range.
    for (int i = 0; i < 3; ++i)
        if (box_low[i] > box_high[i]) box_low[i] = box_high[i] = 0;
    for (CompactGlyph& glyph : glyphs)
        if (glyph.rows == 0) {
            glyph.left = box_low[0];
            glyph.top = box_low[1];
            glyph.width = box_low[2];
        }
    Field advance = field_of(advance_low, advance_high);
    Field left = field_of(box_low[0], box_high[0]);
    Field top = field_of(box_low[1], box_high[1]);
    Field width = field_of(box_low[2], box_high[2]);
    Field rows = field_of(rows_low, rows_high);

    // Offsets count pixels, one bit each, from the first glyph's rows rather than from the start
    // of data. After boxes of 5x7 and 6x9 the third glyph is at 35 + 54 = 89. They never fall, so
    // the last one sets offset_bits.
    std::vector<uint64_t> offsets;
    uint64_t pixels = 0;
    for (const CompactGlyph& glyph : glyphs) {
        offsets.push_back(pixels);
        pixels += uint64_t(glyph.width) * uint64_t(glyph.rows);
    }
    int offset_bits = bits_for(offsets.back());

    compact.data.clear();
    uint64_t record_bits =
        uint64_t(offset_bits) + advance.bits + left.bits + top.bits + width.bits + rows.bits;
    uint64_t map_bits = map.ranges.size() * uint64_t(code_bits + map.count_bits) +
                        map.singles.size() * uint64_t(code_bits);
    compact.data.reserve(size_t((map_bits + glyphs.size() * record_bits + pixels + 7) / 8));
    BitString data = {compact.data, 0};
    for (const Run& run : map.ranges) {
        put_bits(data, run.first - code_base, code_bits);
        put_bits(data, run.count - 1, map.count_bits);
    }
    for (uint32_t point : map.singles) put_bits(data, point - code_base, code_bits);
    // Rounded down, because the parts are not aligned to bytes: a byte shared by the map and the
    // first record is listed with the records. records_bytes works the same way.
    compact.code_map_bytes = size_t(data.bits / 8);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const CompactGlyph& glyph = glyphs[i];
        put_bits(data, offsets[i], offset_bits);
        put_bits(data, uint64_t(glyph.advance - advance.base), advance.bits);
        put_bits(data, uint64_t(glyph.left - left.base), left.bits);
        put_bits(data, uint64_t(glyph.top - top.base), top.bits);
        put_bits(data, uint64_t(glyph.width - width.base), width.bits);
        put_bits(data, uint64_t(glyph.rows - rows.base), rows.bits);
    }
    compact.records_bytes = size_t(data.bits / 8);
    for (CompactGlyph& glyph : glyphs) {
        put_rows(data, font, glyph);
        // Unlike offsets, this counts from the start of data, map and records included.
        glyph.end = data.bits;
    }
    // The library reads bit positions as 32-bit numbers.
    if (compact.data.size() > 0x1FFFFFFF) {
        // 0x1FFFFFFF bytes are 0xFFFFFFF8 bits; one byte more would make 2 to the 32nd.
        error = "the glyphs take more data than the compact format can index";
        return false;
    }

    glyphmill_font& fields = compact.fields;
    fields = glyphmill_font{};
    // Taken only now that data has stopped growing, since an append may move the bytes. It stays
    // valid only while compact.data is left as it is.
    fields.data = compact.data.data();
    fields.size = uint32_t(compact.data.size());
    fields.code_base = code_base;
    fields.ranges = uint16_t(map.ranges.size());
    fields.singles = uint16_t(map.singles.size());
    fields.glyphs = uint16_t(glyphs.size());
    fields.height = uint8_t(font.height);
    // An ascent outside the cell is moved to its nearer edge, as the unsigned field cannot hold a
    // negative one.
    fields.ascent = uint8_t(std::clamp(int(font.ascent), 0, int(font.height)));
    fields.code_bits = uint8_t(code_bits);
    fields.count_bits = uint8_t(map.count_bits);
    fields.offset_bits = uint8_t(offset_bits);
    fields.advance_bits = uint8_t(advance.bits);
    fields.left_bits = uint8_t(left.bits);
    fields.top_bits = uint8_t(top.bits);
    fields.width_bits = uint8_t(width.bits);
    fields.rows_bits = uint8_t(rows.bits);
    fields.advance_base = uint8_t(advance.base);
    fields.left_base = uint8_t(left.base);
    fields.top_base = uint8_t(top.base);
    fields.width_base = uint8_t(width.base);
    fields.rows_base = uint8_t(rows.base);
    return true;
}

void write_compact_source(const CapturedFont& font, const CompactFont& compact, std::string& out) {
    const glyphmill_font& f = compact.fields;
    const char* tag = font.tag;
    // Near enough the file's size that the text is not copied again as it grows: five
    // characters a byte, and each glyph's picture.
    size_t estimate = compact.data.size() * 5 + 1024;
    for (const CompactGlyph& glyph : compact.glyphs)
        estimate += 80 + size_t(glyph.rows + 2) * size_t(glyph.width + 7);
    out.reserve(out.size() + estimate);
    out += format_text("/* Generated by glyphmill: Windows %s %dx%d Font, compact format */\n",
                       font.face, int(font.max_width), int(font.height));
    out += "/* Drawn by the glyphmill::text library; <glyphmill/text.h> describes the format. */\n";
    out += "#include <glyphmill/text.h>\n\n";
    out += format_text("static const unsigned char %s_data[] = {\n", tag);
    out += format_text("/* The code map: runs of codes %d, single codes %d. */\n", int(f.ranges),
                       int(f.singles));
    size_t written = 0;
    append_bytes(out, compact.data, written, compact.code_map_bytes);
    int record_bits =
        f.offset_bits + f.advance_bits + f.left_bits + f.top_bits + f.width_bits + f.rows_bits;
    out += format_text("/* The glyph records, %d bits each. */\n", record_bits);
    append_bytes(out, compact.data, written, compact.records_bytes);
    for (const CompactGlyph& glyph : compact.glyphs) {
        append_picture(out, font, glyph);
        // A byte shared by two glyphs is listed with the later one: rows that end at bit 100 list
        // the bytes up to 11 and leave byte 12 to the next call.
        append_bytes(out, compact.data, written, size_t(glyph.end / 8));
    }
    // Lists the last byte when the rows end inside it; otherwise nothing is left to append.
    append_bytes(out, compact.data, written, compact.data.size());
    out += "};\n\n";
    out += format_text("const glyphmill_font font_%s = {\n", tag);
    out += format_text("    .data = %s_data,\n    .size = %u,\n", tag, unsigned(f.size));
    out += format_text("    .code_base = %u,\n", unsigned(f.code_base));
    out += format_text("    .ranges = %d,\n    .singles = %d,\n    .glyphs = %d,\n", int(f.ranges),
                       int(f.singles), int(f.glyphs));
    out += format_text("    .height = %d,\n    .ascent = %d,\n", int(f.height), int(f.ascent));
    out += format_text("    .code_bits = %d,\n    .count_bits = %d,\n    .offset_bits = %d,\n",
                       int(f.code_bits), int(f.count_bits), int(f.offset_bits));
    out += format_text("    .advance_bits = %d,\n    .left_bits = %d,\n    .top_bits = %d,\n"
                       "    .width_bits = %d,\n    .rows_bits = %d,\n",
                       int(f.advance_bits), int(f.left_bits), int(f.top_bits), int(f.width_bits),
                       int(f.rows_bits));
    out += format_text("    .advance_base = %d,\n    .left_base = %d,\n    .top_base = %d,\n"
                       "    .width_base = %d,\n    .rows_base = %d,\n",
                       int(f.advance_base), int(f.left_base), int(f.top_base), int(f.width_base),
                       int(f.rows_base));
    out += "};\n";
}

// compact, and with it the pointer in its fields, ends with this call. The text does not depend on
// it, as its initializer refers to the data array by name.
bool write_compact_font(const CapturedFont& font, std::string& text, std::string& error) {
    CompactFont compact;
    if (!make_compact_font(font, compact, error)) return false;
    write_compact_source(font, compact, text);
    return true;
}
