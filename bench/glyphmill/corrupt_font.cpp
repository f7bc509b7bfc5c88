// Writes a corrupt copy of a font file: corrupt_font SEED IN OUT. The seed picks the damage and
// its place, so a run can be repeated:
//   0  a few bytes flipped anywhere
//   1  the file cut short
//   2  two tables of an sfnt (TrueType, OpenType) swapped in its directory, or two blocks of
//      any other file
//   3  one sfnt table's offset or length, or a number in a text font, replaced
//   4  bytes flipped in the first kilobyte, where every format keeps its headers and directory
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool is_sfnt(const Bytes& font) {
    if (font.size() < 12) return false;
    uint32_t tag = uint32_t(font[0]) << 24 | font[1] << 16 | font[2] << 8 | font[3];
    return tag == 0x00010000 || tag == 0x4F54544F || tag == 0x74727565; // 1.0, OTTO, true
}

int sfnt_tables(const Bytes& font) {
    int count = font[4] << 8 | font[5];
    return 12 + size_t(count) * 16 <= font.size() ? count : 0;
}

void flip_bytes(Bytes& font, std::mt19937& random, size_t range) {
    int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) font[random() % range] ^= uint8_t(1 + random() % 255);
}

void swap_blocks(Bytes& font, std::mt19937& random) {
    if (is_sfnt(font) && sfnt_tables(font) >= 2) {
        int tables = sfnt_tables(font);
        size_t a = 12 + size_t(random() % tables) * 16, b = 12 + size_t(random() % tables) * 16;
        // The tags stay, the offsets, lengths and checksums trade places.
        for (size_t i = 4; i < 16; ++i) std::swap(font[a + i], font[b + i]);
        return;
    }
    size_t length = 1 + random() % (font.size() / 4 + 1);
    size_t a = random() % (font.size() - length + 1), b = random() % (font.size() - length + 1);
    for (size_t i = 0; i < length && a + i < b; ++i) std::swap(font[a + i], font[b + i]);
}

void replace_number(Bytes& font, std::mt19937& random) {
    static const uint32_t values[] = {0,      1,       0x7FFF,     0x8000,
                                      0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    uint32_t value = values[random() % 8];
    if (is_sfnt(font) && sfnt_tables(font) >= 1) {
        size_t entry = 12 + size_t(random() % sfnt_tables(font)) * 16 + (random() % 2 ? 8 : 12);
        for (int i = 0; i < 4; ++i) font[entry + i] = uint8_t(value >> (24 - 8 * i));
        return;
    }
    // A text font: the digits of one number become another number's.
    for (int tries = 0; tries < 100; ++tries) {
        size_t at = random() % font.size();
        if (font[at] < '0' || font[at] > '9') continue;
        size_t end = at;
        while (end < font.size() && font[end] >= '0' && font[end] <= '9') ++end;
        char digits[16];
        int length = snprintf(digits, sizeof digits, "%d", int(value & 0x7FFFFFFF) - 1);
        Bytes replaced(font.begin(), font.begin() + long(at));
        replaced.insert(replaced.end(), digits, digits + length);
        replaced.insert(replaced.end(), font.begin() + long(end), font.end());
        font = replaced;
        return;
    }
    flip_bytes(font, random, font.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: corrupt_font SEED IN OUT\n");
        return 2;
    }
    unsigned seed = unsigned(strtoul(argv[1], nullptr, 10));
    Bytes font;
    FILE* in = fopen(argv[2], "rb");
    if (!in) {
        perror(argv[2]);
        return 2;
    }
    for (int c; (c = fgetc(in)) != EOF;) font.push_back(uint8_t(c));
    fclose(in);
    if (font.empty()) return 2;
    std::mt19937 random(seed);
    switch (seed % 5) {
    case 0:
        flip_bytes(font, random, font.size());
        break;
    case 1:
        font.resize(random() % font.size());
        break;
    case 2:
        swap_blocks(font, random);
        break;
    case 3:
        replace_number(font, random);
        break;
    default:
        flip_bytes(font, random, font.size() < 1024 ? font.size() : 1024);
        break;
    }
    FILE* out = fopen(argv[3], "wb");
    if (!out || fwrite(font.data(), 1, font.size(), out) != font.size() || fclose(out) != 0) {
        perror(argv[3]);
        return 2;
    }
    return 0;
}
