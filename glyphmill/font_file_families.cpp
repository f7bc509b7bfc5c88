/*
 * Reads a whole font file into memory and lists the distinct family names of the fonts it holds,
 * in file order. The file's first bytes tell a collection, which lists where each font starts,
 * from a single font at offset 0. Each start is followed through the table directory to the name
 * table, where the best-ranked family record is taken. Offsets and counts come from the file
 * itself, so they are checked against its size or read as zeros past its end.
 */
#include "font_file_families.h"

#include <cstdint>
#include <cstdio>

// Bytes past the end count as 0: a two-byte read with only 01 left gives 0x0100.
static uint32_t big_endian(const std::string& data, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | (at + i < data.size() ? uint8_t(data[at + i]) : 0);
    return value;
}

// The family of the font whose table directory starts at font, from its 'name' table: records
// of platform 3 (Windows), encoding 0 (symbol), 1 (BMP) or 10 (full Unicode), in UTF-16BE, US
// English first; where there is none, as Windows reads such a font, those of platform 1
// (Macintosh), encoding 0 (Roman), English first, whose bytes past ASCII become '?'.
static std::string family_of(const std::string& data, size_t font) {
    uint32_t tables = big_endian(data, font + 4, 2);
    size_t name = 0;
    for (uint32_t t = 0; t < tables; ++t) {
        size_t record = font + 12 + 16 * size_t(t);
        if (record + 16 > data.size()) break;
        // The table's offset counts from the start of the file, not of the font, so it holds
        // inside a collection too.
        if (data.compare(record, 4, "name") == 0) name = big_endian(data, record + 8, 4);
    }
    if (!name || name >= data.size()) return "";
    uint32_t count = big_endian(data, name + 2, 2);
    size_t strings = name + big_endian(data, name + 4, 2);
    std::string best;
    int best_rank = 0; // 4: Windows US English, 3: other Windows, 2: Mac English, 1: other Mac
    for (uint32_t r = 0; r < count; ++r) {
        size_t record = name + 6 + 12 * size_t(r);
        uint32_t platform = big_endian(data, record, 2);
        uint32_t encoding = big_endian(data, record + 2, 2);
        uint32_t language = big_endian(data, record + 4, 2);
        bool windows = platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10);
        bool mac = platform == 1 && encoding == 0;
        int rank = windows ? (language == 0x409 ? 4 : 3) : mac ? (language == 0 ? 2 : 1) : 0;
        // Only a strictly higher rank replaces the best, so the first of equal records stays and
        // rank 0 never gets in. Name ID 1 is the family.
        if (rank <= best_rank || big_endian(data, record + 6, 2) != 1) continue;
        size_t at = strings + big_endian(data, record + 10, 2);
        size_t length = big_endian(data, record + 8, 2);
        if (at + length > data.size()) continue;
        std::string family;
        if (windows) {
            for (size_t i = 0; i + 1 < length; i += 2) {
                uint32_t c = big_endian(data, at + i, 2);
                // A unit below 0x100 becomes one byte: 00 C4 gives 0xC4, while 30 42 gives '?'.
                family += c < 0x100 ? char(c) : '?';
            }
        } else {
            for (size_t i = 0; i < length; ++i) {
                unsigned char c = uint8_t(data[at + i]);
                family += c < 0x80 ? char(c) : '?';
            }
        }
        best = family;
        best_rank = rank;
    }
    return best;
}

std::vector<std::string> font_file_families(const char* path) {
    std::vector<std::string> families;
    FILE* file = fopen(path, "rb");
    if (!file) return families;
    std::string data;
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) data.append(buffer, got);
    fclose(file);
    std::vector<size_t> fonts;
    uint32_t tag = big_endian(data, 0, 4);
    if (data.compare(0, 4, "ttcf") == 0) {
        uint32_t count = big_endian(data, 8, 4);
        // The size check ends a count larger than the file: 20 bytes hold two offsets, since the
        // third would need 24.
        for (uint32_t i = 0; i < count && 12 + 4 * size_t(i) + 4 <= data.size(); ++i)
            fonts.push_back(big_endian(data, 12 + 4 * size_t(i), 4));
    } else if (tag == 0x00010000 || data.compare(0, 4, "OTTO") == 0 ||
               data.compare(0, 4, "true") == 0) {
        fonts.push_back(0);
    }
    for (size_t font : fonts) {
        std::string family = font < data.size() ? family_of(data, font) : "";
        // Starting as known keeps a font without a readable name out of the list.
        bool known = family.empty();
        for (const std::string& earlier : families) known = known || earlier == family;
        if (!known) families.push_back(family);
    }
    return families;
}
