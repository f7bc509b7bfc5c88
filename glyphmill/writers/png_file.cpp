#include "png_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// CRC-32 as PNG chunks use it (ISO 3309, reflected, polynomial 0xEDB88320), one table entry per
// byte value, built at compile time.
static constexpr std::array<uint32_t, 256> crc_table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

static void put32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(value >> shift));
}

// A chunk: its length, type and data, and the CRC of type and data.
static void write_chunk(std::string& png, const char* type,
                        const std::vector<unsigned char>& data) {
    std::vector<unsigned char> chunk;
    put32(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 4; i < chunk.size(); ++i) crc = crc_table[(crc ^ chunk[i]) & 0xFF] ^ (crc >> 8);
    put32(chunk, crc ^ 0xFFFFFFFFu);
    png.append(chunk.begin(), chunk.end());
}

// Bits go out from the least significant end, as deflate packs them (RFC 1951, 3.1.1).
struct BitWriter {
    std::vector<unsigned char>& out;
    uint32_t buffer;
    int count;
};

static void put_bits(BitWriter& bits, uint32_t value, int count) {
    bits.buffer |= value << bits.count;
    bits.count += count;
    while (bits.count >= 8) {
        bits.out.push_back((unsigned char)bits.buffer);
        bits.buffer >>= 8;
        bits.count -= 8;
    }
}

// Huffman codes are sent from their most significant bit.
static void put_code(BitWriter& bits, uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= (code >> i & 1) << (length - 1 - i);
    put_bits(bits, reversed, length);
}

// The fixed literal/length code of RFC 1951, 3.2.6.
static void put_symbol(BitWriter& bits, int symbol) {
    if (symbol < 144)
        put_code(bits, uint32_t(0x30 + symbol), 8);
    else if (symbol < 256)
        put_code(bits, uint32_t(0x190 + symbol - 144), 9);
    else if (symbol < 280)
        put_code(bits, uint32_t(symbol - 256), 7);
    else
        put_code(bits, uint32_t(0xC0 + symbol - 280), 8);
}

constexpr int min_match = 3;
constexpr int max_match = 258;
constexpr int max_distance = 32768;

static const int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const int distance_base[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

static void put_match(BitWriter& bits, int length, int distance) {
    int l = 28;
    while (length_base[l] > length) --l;
    put_symbol(bits, 257 + l);
    put_bits(bits, uint32_t(length - length_base[l]), length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) --d;
    put_code(bits, uint32_t(d), 5);
    put_bits(bits, uint32_t(distance - distance_base[d]), distance_extra[d]);
}

// Long matches are the rule (whole rows repeat), so bytes are compared eight at a time until
// they differ.
static int match_length(const std::vector<unsigned char>& data, size_t at, size_t from) {
    size_t limit = data.size() - at < size_t(max_match) ? data.size() - at : size_t(max_match);
    size_t length = 0;
    for (uint64_t a, b; length + 8 <= limit; length += 8) {
        memcpy(&a, &data[at + length], 8);
        memcpy(&b, &data[from + length], 8);
        if (a != b) break;
    }
    while (length < limit && data[at + length] == data[from + length]) ++length;
    return int(length);
}

// A zlib stream (RFC 1950) of one deflate block with the fixed codes. Each position takes the
// longer of two matches, the run of its left neighbour's byte and the copy of the row above,
// or else goes out as a literal: a sheet is runs of one colour and rows repeated.
static std::vector<unsigned char> compress(const std::vector<unsigned char>& data, size_t stride) {
    std::vector<unsigned char> out = {0x78, 0x01};
    BitWriter bits = {out, 0, 0};
    put_bits(bits, 1, 1); // the last block
    put_bits(bits, 1, 2); // fixed codes
    for (size_t at = 0; at < data.size();) {
        int length = 0, distance = 0;
        if (at >= stride && stride <= size_t(max_distance)) {
            length = match_length(data, at, at - stride);
            distance = int(stride);
        }
        if (at >= 1) {
            int run = match_length(data, at, at - 1);
            if (run > length) {
                length = run;
                distance = 1;
            }
        }
        if (length >= min_match) {
            put_match(bits, length, distance);
            at += size_t(length);
        } else {
            put_symbol(bits, data[at]);
            ++at;
        }
    }
    put_symbol(bits, 256);
    put_bits(bits, 0, 7); // to the byte boundary
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < data.size();) {
        // 5552 bytes is the most that cannot overflow b before the remainder is taken.
        size_t end = data.size() - i < 5552 ? data.size() : i + 5552;
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    put32(out, b << 16 | a);
    return out;
}

bool write_palette_png(std::string& png, int width, int height,
                       const std::vector<unsigned char>& indices,
                       const std::vector<unsigned char>& palette) {
    if (width < 1 || height < 1 || indices.size() != size_t(width) * size_t(height) ||
        palette.empty() || palette.size() % 3 != 0 || palette.size() > 3 * 256)
        return false;
    // Each row goes with filter type 0 (none): the runs and the rows above already repeat.
    size_t stride = size_t(width) + 1;
    std::vector<unsigned char> rows(stride * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        std::copy(indices.begin() + long(y) * width, indices.begin() + long(y + 1) * width,
                  rows.begin() + long(y * stride + 1));
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.append(signature, signature + sizeof signature);
    std::vector<unsigned char> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit palette indices, no interlace
    write_chunk(png, "IHDR", header);
    write_chunk(png, "PLTE", palette);
    write_chunk(png, "IDAT", compress(rows, stride));
    write_chunk(png, "IEND", {});
    return true;
}
