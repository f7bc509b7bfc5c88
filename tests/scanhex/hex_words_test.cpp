// The vector paths of the word conversion against the portable one: every
// path this CPU runs, on random bytes, every word count from 0 to 300 (so
// every tail length of every vector width), both byte orders and unaligned
// input and output.
#include "hex_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The portable path against printf, on every byte value in every place of a
// word.
TEST(ScanhexHexWords, ScalarPathWritesEveryByteValue) {
    for (bool reversed : {false, true}) {
        std::vector<unsigned char> in(256 * 4);
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 97 + i / 256);
        std::string got(in.size() / 4 * 9, '\0');
        hex_words_scalar(in.data(), in.size() / 4, got.data(), reversed);
        std::string want;
        for (size_t i = 0; i < in.size(); i += 4) {
            char line[10];
            if (reversed)
                snprintf(line, sizeof line, "%02X%02X%02X%02X\n", in[i + 3], in[i + 2], in[i + 1],
                         in[i]);
            else
                snprintf(line, sizeof line, "%02X%02X%02X%02X\n", in[i], in[i + 1], in[i + 2],
                         in[i + 3]);
            want += line;
        }
        EXPECT_EQ(got, want) << "reversed " << reversed;
    }
}

TEST(ScanhexHexWords, EveryPathMatchesTheScalarOne) {
    std::span<const HexWordsPath> paths = hex_words_paths();
    ASSERT_GE(paths.size(), 1u);
    EXPECT_STREQ(paths[0].name, "scalar");
#if defined(__x86_64__)
    EXPECT_GE(paths.size(), 2u) << "every x86-64 CPU runs the SSE2 path";
#endif
    std::mt19937 generator(7);
    const size_t guard = 64;
    for (const HexWordsPath& path : paths) {
        SCOPED_TRACE(path.name);
        for (size_t count = 0; count <= 300; ++count) {
            for (size_t shift = 0; shift < 4; ++shift) {
                // The input in a buffer of its exact size, so that a read past
                // its end shows under AddressSanitizer.
                std::vector<unsigned char> in(shift + count * 4);
                for (unsigned char& byte : in) byte = static_cast<unsigned char>(generator());
                const unsigned char* words = in.data() + shift;
                for (bool reversed : {false, true}) {
                    std::string want(count * 9, '\0');
                    hex_words_scalar(words, count, want.data(), reversed);
                    std::string got(shift + count * 9 + guard, '#');
                    path.convert(words, count, got.data() + shift, reversed);
                    ASSERT_EQ(got.substr(shift, count * 9), want)
                        << count << " words, shift " << shift << ", reversed " << reversed;
                    ASSERT_EQ(got.substr(0, shift) + got.substr(shift + count * 9),
                              std::string(shift + guard, '#'))
                        << "wrote outside its lines: " << count << " words";
                }
            }
        }
    }
}

} // namespace
