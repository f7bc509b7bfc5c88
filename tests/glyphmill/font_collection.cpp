/*
 * Joins whole font files into one collection in memory: a header with an offset for each font,
 * then the table directories, then the table data. A first pass measures the directories, so that
 * the second can write final table offsets while it is still appending. Header fields are used
 * unchecked, so the paths must name readable, well-formed fonts.
 */
#include "font_collection.h"

#include <cstdint>
#include <fstream>
#include <iterator>

// The casts keep bytes from 0x80 up from being sign-extended into the higher bits.
static uint32_t read32(const std::string& data, size_t at) {
    return uint32_t((unsigned char)data[at]) << 24 | uint32_t((unsigned char)data[at + 1]) << 16 |
           uint32_t((unsigned char)data[at + 2]) << 8 | (unsigned char)data[at + 3];
}

static void put32(std::string& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + size_t(i)] = char(value >> (24 - 8 * i));
}

// A TrueType collection of the fonts, in order: each font's table directory, its table offsets
// moved to where its tables now lie behind all the directories.
std::string collection_of(const std::vector<std::string>& paths) {
    std::vector<std::string> fonts;
    for (const std::string& path : paths) {
        std::ifstream file(path, std::ios::binary);
        fonts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::string out(12 + 4 * fonts.size(), '\0');
    put32(out, 0, 0x74746366);
    put32(out, 4, 0x00010000);
    put32(out, 8, uint32_t(fonts.size()));
    std::vector<std::string> directories;
    size_t end = out.size();
    for (const std::string& font : fonts) {
        // A directory is 12 bytes and 16 more for each table, the table count being the big-endian
        // number at bytes 4 and 5: 17 tables make 284 bytes.
        directories.push_back(
            font.substr(0, 12 + 16 * ((unsigned char)font[4] << 8 | (unsigned char)font[5])));
        end += directories.back().size();
    }
    std::string tables;
    for (size_t f = 0; f < fonts.size(); ++f) {
        put32(out, 12 + 4 * f, uint32_t(out.size()));
        std::string& directory = directories[f];
        for (size_t record = 12; record < directory.size(); record += 16) {
            put32(directory, record + 8, uint32_t(end + tables.size()));
            // Offset and length are read from the original font, because the record in the
            // directory copy already holds the new offset.
            tables += fonts[f].substr(read32(fonts[f], record + 8), read32(fonts[f], record + 12));
            // Tables start on 4-byte boundaries, so 5 bytes are padded to 8; the length in the
            // record stays 5.
            tables.resize((tables.size() + 3) & ~size_t(3), '\0');
        }
        out += directory;
    }
    return out + tables;
}
