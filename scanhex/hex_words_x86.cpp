// Vector forms of hex_words_scalar. Each turns a block of whole words into
// digits by nibble and places them, with the newlines, by byte shuffles; the
// words of a last, short block go to the scalar path. The functions carry
// their instruction set as a target attribute, so the file builds for any
// x86-64 and only the caller's run-time check decides what runs.
#include "hex_words_x86.h"

#include "hex_words.h"

#include <array>
#include <cstdint>
#include <immintrin.h>

namespace {

// Sixteen digits c of two words become their 18 output bytes through two
// overlapping 16-byte stores: the first ends inside the second word, the
// second starts two bytes in and ends with its newline.
constexpr int8_t nl = -128; // a shuffle index that yields 0, for the newline to be or-ed in

#define FIRST_STORE_ORDER 0, 1, 2, 3, 4, 5, 6, 7, nl, 8, 9, 10, 11, 12, 13, 14
#define SECOND_STORE_ORDER 2, 3, 4, 5, 6, 7, nl, 8, 9, 10, 11, 12, 13, 14, 15, nl
#define FIRST_STORE_NEWLINES 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, 0, 0, 0, 0, 0
#define SECOND_STORE_NEWLINES 0, 0, 0, 0, 0, 0, '\n', 0, 0, 0, 0, 0, 0, 0, 0, '\n'
#define REVERSED_WORDS 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12
#define IN_ORDER 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
#define DIGITS '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'

__attribute__((target("sse2"))) __m128i reverse_words_sse2(__m128i x) {
    const __m128i second = _mm_set1_epi32(0x0000FF00);
    const __m128i third = _mm_set1_epi32(0x00FF0000);
    __m128i outer = _mm_or_si128(_mm_slli_epi32(x, 24), _mm_srli_epi32(x, 24));
    __m128i inner = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(x, 8), third),
                                 _mm_and_si128(_mm_srli_epi32(x, 8), second));
    return _mm_or_si128(outer, inner);
}

// Without a byte shuffle the digit is the nibble plus '0', plus 7 more above 9,
// and the newlines go in by whole-register byte shifts.
__attribute__((target("sse2"))) __m128i digits_sse2(__m128i nibbles) {
    __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

__attribute__((target("sse2"))) void store_two_words_sse2(char* out, __m128i c) {
    const __m128i first_keep =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i first_moved =
        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1);
    const __m128i second_keep = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i second_moved =
        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0);
    __m128i first = _mm_or_si128(_mm_and_si128(c, first_keep),
                                 _mm_and_si128(_mm_slli_si128(c, 1), first_moved));
    __m128i second = _mm_or_si128(_mm_and_si128(_mm_srli_si128(c, 2), second_keep),
                                  _mm_and_si128(_mm_srli_si128(c, 1), second_moved));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(first, _mm_setr_epi8(FIRST_STORE_NEWLINES)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2),
                     _mm_or_si128(second, _mm_setr_epi8(SECOND_STORE_NEWLINES)));
}

__attribute__((target("ssse3"))) void store_two_words_ssse3(char* out, __m128i c) {
    const __m128i first = _mm_setr_epi8(FIRST_STORE_ORDER);
    const __m128i second = _mm_setr_epi8(SECOND_STORE_ORDER);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_shuffle_epi8(c, first), _mm_setr_epi8(FIRST_STORE_NEWLINES)));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + 2),
        _mm_or_si128(_mm_shuffle_epi8(c, second), _mm_setr_epi8(SECOND_STORE_NEWLINES)));
}

// Output index tables of the AVX-512 path: for each of the 144 bytes that 16
// words become, the nibble it shows (below 64 the high nibble of that input
// byte, from 64 on the low one), or for a newline the newline itself, which
// the masked permute passes through.
struct WideTables {
    std::array<uint8_t, 192> order;
    uint64_t digit_mask[3];
};

constexpr WideTables wide_tables(bool reversed) {
    WideTables tables{};
    for (int at = 0; at < 192; ++at) {
        int line = at / 9, column = at % 9;
        if (at >= 144 || column == 8) {
            tables.order[at] = '\n';
            continue;
        }
        int byte = line * 4 + (reversed ? 3 - column / 2 : column / 2);
        tables.order[at] = static_cast<uint8_t>(byte + (column % 2) * 64);
        tables.digit_mask[at / 64] |= uint64_t{1} << (at % 64);
    }
    return tables;
}

constexpr WideTables wide_in_order = wide_tables(false);
constexpr WideTables wide_reversed = wide_tables(true);

} // namespace

__attribute__((target("sse2"))) void hex_words_sse2(const unsigned char* in, size_t count,
                                                    char* out, bool reversed) {
    const __m128i low = _mm_set1_epi8(0x0F);
    size_t i = 0;
    for (; count - i >= 4; i += 4, in += 16, out += 36) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (reversed) x = reverse_words_sse2(x);
        __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), low);
        __m128i digits_low = _mm_and_si128(x, low);
        store_two_words_sse2(out, digits_sse2(_mm_unpacklo_epi8(high, digits_low)));
        store_two_words_sse2(out + 18, digits_sse2(_mm_unpackhi_epi8(high, digits_low)));
    }
    hex_words_scalar(in, count - i, out, reversed);
}

__attribute__((target("ssse3"))) void hex_words_ssse3(const unsigned char* in, size_t count,
                                                      char* out, bool reversed) {
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i digits = _mm_setr_epi8(DIGITS);
    const __m128i order = reversed ? _mm_setr_epi8(REVERSED_WORDS) : _mm_setr_epi8(IN_ORDER);
    size_t i = 0;
    for (; count - i >= 4; i += 4, in += 16, out += 36) {
        __m128i x = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order);
        __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), low);
        __m128i nibble_low = _mm_and_si128(x, low);
        store_two_words_ssse3(out, _mm_shuffle_epi8(digits, _mm_unpacklo_epi8(high, nibble_low)));
        store_two_words_ssse3(out + 18,
                              _mm_shuffle_epi8(digits, _mm_unpackhi_epi8(high, nibble_low)));
    }
    hex_words_scalar(in, count - i, out, reversed);
}

// The byte unpacks work per 128-bit lane, so the low lane holds words 0 to 3
// and the high lane words 4 to 7, each as two pairs of words.
__attribute__((target("avx2"))) void hex_words_avx2(const unsigned char* in, size_t count,
                                                    char* out, bool reversed) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i digits = _mm256_setr_epi8(DIGITS, DIGITS);
    const __m256i order = reversed ? _mm256_setr_epi8(REVERSED_WORDS, REVERSED_WORDS)
                                   : _mm256_setr_epi8(IN_ORDER, IN_ORDER);
    const __m256i first = _mm256_setr_epi8(FIRST_STORE_ORDER, FIRST_STORE_ORDER);
    const __m256i second = _mm256_setr_epi8(SECOND_STORE_ORDER, SECOND_STORE_ORDER);
    const __m256i first_newlines = _mm256_setr_epi8(FIRST_STORE_NEWLINES, FIRST_STORE_NEWLINES);
    const __m256i second_newlines = _mm256_setr_epi8(SECOND_STORE_NEWLINES, SECOND_STORE_NEWLINES);
    size_t i = 0;
    for (; count - i >= 8; i += 8, in += 32, out += 72) {
        __m256i x =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), order);
        __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), low);
        __m256i nibble_low = _mm256_and_si256(x, low);
        __m256i pairs[2] = {_mm256_shuffle_epi8(digits, _mm256_unpacklo_epi8(high, nibble_low)),
                            _mm256_shuffle_epi8(digits, _mm256_unpackhi_epi8(high, nibble_low))};
        for (int k = 0; k < 2; ++k) {
            __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(pairs[k], first), first_newlines);
            __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(pairs[k], second), second_newlines);
            char* at = out + 18 * k;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(a));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2), _mm256_castsi256_si128(b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 36), _mm256_extracti128_si256(a, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 38), _mm256_extracti128_si256(b, 1));
        }
    }
    hex_words_scalar(in, count - i, out, reversed);
}

// vpermb turns nibbles into digits across the whole register, and one
// two-source vpermi2b per 64 output bytes gathers high and low digits into
// place, leaving the newlines of its index table where no digit goes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
hex_words_avx512vbmi(const unsigned char* in, size_t count, char* out, bool reversed) {
    const WideTables& tables = reversed ? wide_reversed : wide_in_order;
    // GCC 12 warns of the undefined source in the unmasked forms of these
    // instructions, so they run with a full mask instead.
    const __mmask64 all = ~__mmask64{0};
    const __m512i low = _mm512_set1_epi8(0x0F);
    const __m512i digits = _mm512_castsi128_si512(_mm_setr_epi8(DIGITS));
    __m512i order[3];
    for (int k = 0; k < 3; ++k) order[k] = _mm512_loadu_si512(tables.order.data() + 64 * k);
    size_t i = 0;
    for (; count - i >= 16; i += 16, in += 64, out += 144) {
        __m512i x = _mm512_loadu_si512(in);
        __m512i high = _mm512_maskz_permutexvar_epi8(
            all, _mm512_and_si512(_mm512_srli_epi16(x, 4), low), digits);
        __m512i nibble_low = _mm512_maskz_permutexvar_epi8(all, _mm512_and_si512(x, low), digits);
        __m512i part[3];
        for (int k = 0; k < 3; ++k)
            part[k] =
                _mm512_mask2_permutex2var_epi8(high, order[k], tables.digit_mask[k], nibble_low);
        _mm512_storeu_si512(out, part[0]);
        _mm512_storeu_si512(out + 64, part[1]);
        _mm512_mask_storeu_epi8(out + 128, 0xFFFF, part[2]);
    }
    hex_words_scalar(in, count - i, out, reversed);
}
