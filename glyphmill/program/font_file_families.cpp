#include "font_file_families.h"

#include "file_paths.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

static uint32_t big_endian(const std::string& data, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | (at + i < data.size() ? uint8_t(data[at + i]) : 0);
    return value;
}

// A font file may be a collection of CJK faces of tens of megabytes, of which only the table
// directories and the name tables are needed: those are read where they lie, and nothing else.
// What lies past the end of the file (or past the reach of fseek) reads as nothing, so a read
// gives at most length bytes and the readers above treat what is missing as zeros.
static std::string read_at(FILE* file, uint64_t at, uint64_t length) {
    std::string data;
    if (at > uint64_t(LONG_MAX) || fseek(file, long(at), SEEK_SET) != 0) return data;
    char buffer[65536];
    while (data.size() < length) {
        size_t wanted = size_t(std::min<uint64_t>(sizeof buffer, length - data.size()));
        size_t got = fread(buffer, 1, wanted, file);
        data.append(buffer, got);
        if (got < wanted) break;
    }
    return data;
}

// The family of the font whose table directory starts at font, from its 'name' table: records
// of platform 3 (Windows), encoding 0 (symbol), 1 (BMP) or 10 (full Unicode), in UTF-16BE, US
// English first; where there is none, as Windows reads such a font, those of platform 1
// (Macintosh), encoding 0 (Roman), English first, whose bytes past ASCII become '?'.
// Offsets in the name table count from the table's start, and a string may lie anywhere in the
// file after it; each string is read alone, and only when its record is one that counts.
static std::string family_of(FILE* file, uint64_t font) {
    std::string header = read_at(file, font, 12);
    uint32_t tables = big_endian(header, 4, 2);
    std::string directory = read_at(file, font + 12, 16 * uint64_t(tables));
    uint64_t name = 0;
    for (uint32_t t = 0; t < tables; ++t) {
        size_t record = 16 * size_t(t);
        if (record + 16 > directory.size()) break;
        if (directory.compare(record, 4, "name") == 0) name = big_endian(directory, record + 8, 4);
    }
    std::string table = name ? read_at(file, name, 6) : "";
    if (table.empty()) return "";
    uint32_t count = big_endian(table, 2, 2);
    uint64_t strings = name + big_endian(table, 4, 2);
    std::string records = read_at(file, name + 6, 12 * uint64_t(count));
    std::string best;
    int best_rank = 0; // 4: Windows US English, 3: other Windows, 2: Mac English, 1: other Mac
    for (uint32_t r = 0; r < count; ++r) {
        size_t record = 12 * size_t(r);
        uint32_t platform = big_endian(records, record, 2);
        uint32_t encoding = big_endian(records, record + 2, 2);
        uint32_t language = big_endian(records, record + 4, 2);
        bool windows = platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10);
        bool mac = platform == 1 && encoding == 0;
        int rank = windows ? (language == 0x409 ? 4 : 3) : mac ? (language == 0 ? 2 : 1) : 0;
        if (rank <= best_rank || big_endian(records, record + 6, 2) != 1) continue;
        size_t length = big_endian(records, record + 8, 2);
        std::string text = read_at(file, strings + big_endian(records, record + 10, 2), length);
        if (text.size() < length) continue;
        std::string family;
        if (windows) {
            for (size_t i = 0; i + 1 < length; i += 2) {
                uint32_t c = big_endian(text, i, 2);
                family += c < 0x100 ? char(c) : '?';
            }
        } else {
            for (unsigned char c : text) family += c < 0x80 ? char(c) : '?';
        }
        best = family;
        best_rank = rank;
    }
    return best;
}

std::vector<std::string> font_file_families(const char* path) {
    std::vector<std::string> families;
    FILE* file = open_read(path);
    if (!file) return families;
    std::string header = read_at(file, 0, 12);
    std::vector<uint64_t> fonts;
    uint32_t tag = big_endian(header, 0, 4);
    if (header.compare(0, 4, "ttcf") == 0) {
        std::string offsets = read_at(file, 12, 4 * uint64_t(big_endian(header, 8, 4)));
        for (size_t at = 0; at + 4 <= offsets.size(); at += 4)
            fonts.push_back(big_endian(offsets, at, 4));
    } else if (tag == 0x00010000 || header.compare(0, 4, "OTTO") == 0 ||
               header.compare(0, 4, "true") == 0) {
        fonts.push_back(0);
    }
    for (uint64_t font : fonts) {
        std::string family = family_of(file, font);
        bool known = family.empty();
        for (const std::string& earlier : families) known = known || earlier == family;
        if (!known) families.push_back(family);
    }
    fclose(file);
    return families;
}
