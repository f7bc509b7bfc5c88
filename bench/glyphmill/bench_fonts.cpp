// Writes the fonts the speed bench installs or hands to glyphmill, made here so that the bench
// needs no download and works the same on every machine:
//   bench_fonts families DIR COUNT          COUNT small TrueType fonts, DIR/family-N.ttf, each
//                                           its own family "Bench Family N"
//   bench_fonts rename SOURCE DEST FAMILY   a copy of the TrueType font SOURCE whose name table
//                                           gives the family FAMILY
//   bench_fonts collection DEST COUNT       a TrueType collection of COUNT faces that share
//                                           every table but their names: family "Hostile N"
//   bench_fonts face SOURCE INDEX DEST      face INDEX of the TrueType collection SOURCE as a
//                                           TrueType font of its own, under the same names
//   bench_fonts bitmap DEST COUNT           a BDF font of COUNT glyphs of 16 by 16 pixels from
//                                           U+0020 on, family "Bench Bitmap"
// A family name lives in the font's name table (name IDs 1, 4 and 6), so that is the one table
// that differs from font to font. The small font has one glyph, a square at 'A'.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Table {
    std::string tag;
    Bytes data;
};

void put16(Bytes& out, unsigned value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void put32(Bytes& out, uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

void set32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (24 - 8 * i));
}

uint32_t get32(const Bytes& in, size_t at) {
    return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 |
           in[at + 3];
}

unsigned get16(const Bytes& in, size_t at) {
    return unsigned(in[at]) << 8 | in[at + 1];
}

uint32_t checksum(const Bytes& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < data.size() ? data[i + j] : 0);
        sum += word;
    }
    return sum;
}

// Names 1 (family), 2 (style), 4 (full name) and 6 (PostScript name), as Windows Unicode
// US English entries in UTF-16BE: the ones fontconfig and Windows read.
Bytes name_table(const std::string& family) {
    std::string postscript;
    for (char c : family)
        if (c != ' ') postscript += c;
    const std::vector<std::pair<unsigned, std::string>> names = {
        {1, family}, {2, "Regular"}, {4, family}, {6, postscript}};
    Bytes strings;
    Bytes table;
    put16(table, 0);
    put16(table, unsigned(names.size()));
    put16(table, unsigned(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        put16(table, 3);      // Windows
        put16(table, 1);      // Unicode BMP
        put16(table, 0x0409); // US English
        put16(table, id);
        put16(table, unsigned(text.size() * 2));
        put16(table, unsigned(strings.size()));
        for (char c : text) put16(strings, uint8_t(c));
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

// Every table of the small font but its names.
std::vector<Table> small_font_tables() {
    Bytes head;
    put32(head, 0x00010000);
    put32(head, 0x00010000); // fontRevision
    put32(head, 0);          // checkSumAdjustment, set once the font is laid out
    put32(head, 0x5F0F3CF5);
    put16(head, 0x000B);
    put16(head, 1000);                          // unitsPerEm
    for (int i = 0; i < 4; ++i) put32(head, 0); // created, modified
    put16(head, 0);                             // the bounding box of both glyphs' advances
    put16(head, 0);
    put16(head, 600);
    put16(head, 700);
    put16(head, 0); // macStyle
    put16(head, 8); // lowestRecPPEM
    put16(head, 2);
    put16(head, 0); // short loca offsets
    put16(head, 0);

    Bytes hhea;
    put32(hhea, 0x00010000);
    put16(hhea, 800);
    put16(hhea, 0x10000 - 200);
    put16(hhea, 0);
    put16(hhea, 600); // advanceWidthMax
    put16(hhea, 0);
    put16(hhea, 100);
    put16(hhea, 500);
    put16(hhea, 1);
    put16(hhea, 0);
    for (int i = 0; i < 5; ++i) put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, 2); // numberOfHMetrics

    Bytes maxp;
    put32(maxp, 0x00010000);
    put16(maxp, 2); // numGlyphs
    put16(maxp, 4); // maxPoints
    put16(maxp, 1); // maxContours
    put16(maxp, 0);
    put16(maxp, 0);
    put16(maxp, 2); // maxZones
    for (int i = 0; i < 8; ++i) put16(maxp, 0);

    Bytes os2;
    put16(os2, 1);
    put16(os2, 500); // xAvgCharWidth
    put16(os2, 400); // weight
    put16(os2, 5);   // width
    put16(os2, 0);
    for (int i = 0; i < 10; ++i) put16(os2, 0); // sub- and superscript, strikeout
    put16(os2, 0);                              // family class
    for (int i = 0; i < 10; ++i) os2.push_back(0);
    for (int i = 0; i < 4; ++i) put32(os2, i == 0 ? 1 : 0); // Unicode ranges: Basic Latin
    put32(os2, 0x20202020);                                 // vendor
    put16(os2, 0x0040);                                     // regular
    put16(os2, 0x41);                                       // first and last character
    put16(os2, 0x41);
    put16(os2, 800);
    put16(os2, 0x10000 - 200);
    put16(os2, 0);
    put16(os2, 800);
    put16(os2, 200);
    put32(os2, 1); // code pages: Latin 1
    put32(os2, 0);

    Bytes hmtx;
    put16(hmtx, 500);
    put16(hmtx, 0);
    put16(hmtx, 600);
    put16(hmtx, 100);

    // Format 4, one segment for 'A' and the closing one.
    Bytes cmap;
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3);
    put16(cmap, 1);
    put32(cmap, 12);
    put16(cmap, 4);
    put16(cmap, 32); // length
    put16(cmap, 0);
    put16(cmap, 4); // segCountX2
    put16(cmap, 4);
    put16(cmap, 1);
    put16(cmap, 0);
    put16(cmap, 0x41); // end codes
    put16(cmap, 0xFFFF);
    put16(cmap, 0);
    put16(cmap, 0x41); // start codes
    put16(cmap, 0xFFFF);
    put16(cmap, 0x10000 - 0x40); // deltas: 'A' to glyph 1
    put16(cmap, 1);
    put16(cmap, 0); // range offsets
    put16(cmap, 0);

    // Glyph 1: one contour, a square of four points on the curve.
    Bytes glyf;
    put16(glyf, 1);
    put16(glyf, 100);
    put16(glyf, 0);
    put16(glyf, 500);
    put16(glyf, 700);
    put16(glyf, 3); // last point of the contour
    put16(glyf, 0); // no instructions
    for (int i = 0; i < 4; ++i) glyf.push_back(0x01);
    for (int x : {100, 400, 0, -400}) put16(glyf, unsigned(x) & 0xFFFF);
    for (int y : {0, 0, 700, 0}) put16(glyf, unsigned(y) & 0xFFFF);

    Bytes loca;
    put16(loca, 0);
    put16(loca, 0);
    put16(loca, unsigned(glyf.size() / 2));

    Bytes post;
    put32(post, 0x00030000);
    for (int i = 0; i < 7; ++i) put32(post, 0);

    return {{"OS/2", os2},  {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"post", post}};
}

// A font's table directory at the start of out, the tables behind it, sorted by tag as the
// format asks; head's checkSumAdjustment makes the whole file sum to 0xB1B0AFBA.
Bytes sfnt(std::vector<Table> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });
    Bytes out;
    put32(out, 0x00010000);
    unsigned count = unsigned(tables.size());
    unsigned power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put16(out, count);
    put16(out, power * 16);
    put16(out, log);
    put16(out, count * 16 - power * 16);
    size_t offset = 12 + 16 * tables.size();
    size_t head_at = 0;
    for (const Table& table : tables) {
        for (char c : table.tag) out.push_back(uint8_t(c));
        put32(out, checksum(table.data));
        put32(out, uint32_t(offset));
        put32(out, uint32_t(table.data.size()));
        if (table.tag == "head") head_at = offset;
        offset += (table.data.size() + 3) & ~size_t(3);
    }
    for (const Table& table : tables) {
        out.insert(out.end(), table.data.begin(), table.data.end());
        out.resize((out.size() + 3) & ~size_t(3), 0);
    }
    if (head_at) {
        set32(out, head_at + 8, 0);
        set32(out, head_at + 8, 0xB1B0AFBA - checksum(out));
    }
    return out;
}

bool write_file(const std::string& path, const Bytes& data) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        perror(path.c_str());
        return false;
    }
    bool written = fwrite(data.data(), 1, data.size(), file) == data.size();
    return fclose(file) == 0 && written;
}

bool read_file(const std::string& path, Bytes& data) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        perror(path.c_str());
        return false;
    }
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, file)) > 0;)
        data.insert(data.end(), block, block + n);
    fclose(file);
    return true;
}

int write_families(const std::string& dir, int count) {
    std::vector<Table> tables = small_font_tables();
    tables.push_back({"name", {}});
    for (int i = 0; i < count; ++i) {
        tables.back().data = name_table("Bench Family " + std::to_string(i));
        if (!write_file(dir + "/family-" + std::to_string(i) + ".ttf", sfnt(tables))) return 1;
    }
    return 0;
}

// The tables of the font whose table directory starts at font, its name table left out unless
// asked for.
bool font_tables(const std::string& source, const Bytes& file, size_t font, bool names,
                 std::vector<Table>& tables) {
    if (font + 12 > file.size() || get32(file, font) != 0x00010000) {
        fprintf(stderr, "%s is not a TrueType font\n", source.c_str());
        return false;
    }
    unsigned count = get16(file, font + 4);
    for (unsigned i = 0; i < count && font + 12 + 16 * (i + 1) <= file.size(); ++i) {
        size_t record = font + 12 + 16 * i;
        std::string tag(file.begin() + long(record), file.begin() + long(record) + 4);
        size_t offset = get32(file, record + 8);
        size_t length = get32(file, record + 12);
        if (offset + length > file.size()) {
            fprintf(stderr, "%s: table %s lies outside the file\n", source.c_str(), tag.c_str());
            return false;
        }
        if (tag == "name" && !names) continue;
        tables.push_back(
            {tag, Bytes(file.begin() + long(offset), file.begin() + long(offset + length))});
    }
    return true;
}

int rename_font(const std::string& source, const std::string& dest, const std::string& family) {
    Bytes font;
    std::vector<Table> tables;
    if (!read_file(source, font) || !font_tables(source, font, 0, false, tables)) return 1;
    tables.push_back({"name", name_table(family)});
    return write_file(dest, sfnt(tables)) ? 0 : 1;
}

// Face INDEX of a TrueType collection as a font file of its own, names and all.
int extract_face(const std::string& source, int index, const std::string& dest) {
    Bytes collection;
    if (!read_file(source, collection)) return 1;
    if (collection.size() < 12 || get32(collection, 0) != 0x74746366 || index < 0 ||
        uint32_t(index) >= get32(collection, 8) || 16 + 4 * size_t(index) > collection.size()) {
        fprintf(stderr, "%s is no TrueType collection with a face %d\n", source.c_str(), index);
        return 1;
    }
    std::vector<Table> tables;
    if (!font_tables(source, collection, get32(collection, 12 + 4 * size_t(index)), true, tables))
        return 1;
    return write_file(dest, sfnt(tables)) ? 0 : 1;
}

// Each face's table directory points into one copy of the shared tables and to its own names.
int write_collection(const std::string& dest, int count) {
    std::vector<Table> tables = small_font_tables();
    tables.push_back({"name", {}});
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });
    size_t directory_size = 12 + 16 * tables.size();
    Bytes out;
    put32(out, 0x74746366); // 'ttcf'
    put32(out, 0x00010000);
    put32(out, uint32_t(count));
    size_t directories = out.size() + 4 * size_t(count);
    for (int i = 0; i < count; ++i) put32(out, uint32_t(directories + directory_size * i));
    size_t shared = directories + directory_size * size_t(count);
    std::vector<size_t> offsets;
    size_t offset = shared;
    for (const Table& table : tables) {
        offsets.push_back(offset);
        offset += (table.data.size() + 3) & ~size_t(3);
    }
    Bytes names;
    for (int i = 0; i < count; ++i) {
        Bytes name = name_table("Hostile " + std::to_string(i));
        size_t name_at = offset + names.size();
        names.insert(names.end(), name.begin(), name.end());
        names.resize((names.size() + 3) & ~size_t(3), 0);
        Bytes directory = sfnt(tables);
        directory.resize(directory_size);
        for (size_t t = 0; t < tables.size(); ++t) {
            bool own = tables[t].tag == "name";
            set32(directory, 12 + 16 * t + 4, checksum(own ? name : tables[t].data));
            set32(directory, 12 + 16 * t + 8, uint32_t(own ? name_at : offsets[t]));
            set32(directory, 12 + 16 * t + 12, uint32_t(own ? name.size() : tables[t].data.size()));
        }
        out.insert(out.end(), directory.begin(), directory.end());
    }
    for (const Table& table : tables) {
        out.insert(out.end(), table.data.begin(), table.data.end());
        out.resize((out.size() + 3) & ~size_t(3), 0);
    }
    out.insert(out.end(), names.begin(), names.end());
    return write_file(dest, out) ? 0 : 1;
}

// Each glyph's rows are a pattern of its code, so that no two glyphs are alike.
int write_bitmap_font(const std::string& dest, int count) {
    FILE* file = fopen(dest.c_str(), "w");
    if (!file) {
        perror(dest.c_str());
        return 1;
    }
    fprintf(file,
            "STARTFONT 2.1\nFONT -Bench-Bench Bitmap-Medium-R-Normal--16-160-75-75-C-160-"
            "ISO10646-1\nSIZE 16 75 75\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 5\n"
            "FAMILY_NAME \"Bench Bitmap\"\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
            "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
            "CHARS %d\n",
            count);
    for (int i = 0; i < count; ++i) {
        unsigned code = 0x20 + unsigned(i);
        fprintf(file,
                "STARTCHAR u%04X\nENCODING %u\nSWIDTH 1000 0\nDWIDTH 16 0\n"
                "BBX 16 16 0 -2\nBITMAP\n",
                code, code);
        for (unsigned row = 0; row < 16; ++row)
            fprintf(file, "%04X\n", (code * 0x9E37u + row * 0x79B9u) & 0xFFFFu);
        fprintf(file, "ENDCHAR\n");
    }
    fprintf(file, "ENDFONT\n");
    return fclose(file) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "families" && argc == 4) return write_families(argv[2], atoi(argv[3]));
    if (mode == "rename" && argc == 5) return rename_font(argv[2], argv[3], argv[4]);
    if (mode == "collection" && argc == 4) return write_collection(argv[2], atoi(argv[3]));
    if (mode == "face" && argc == 5) return extract_face(argv[2], atoi(argv[3]), argv[4]);
    if (mode == "bitmap" && argc == 4) return write_bitmap_font(argv[2], atoi(argv[3]));
    fprintf(stderr, "usage: bench_fonts families DIR COUNT | rename SOURCE DEST FAMILY | "
                    "collection DEST COUNT | face SOURCE INDEX DEST | bitmap DEST COUNT\n");
    return 2;
}
