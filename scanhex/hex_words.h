// Turns four-byte words into lines of eight upper-case hexadecimal digits,
// with a vectorised path for each instruction set that the CPU offers.
#pragma once

#include <cstddef>
#include <span>

// Writes the count words at in as count lines of nine characters, eight digits
// and a newline, exactly count * 9 bytes. The digits follow the bytes in file
// order, or each word's four bytes from the last to the first when reversed.
using HexWordsFn = void (*)(const unsigned char* in, size_t count, char* out, bool reversed);

struct HexWordsPath {
    const char* name;
    HexWordsFn convert;
};

// The paths this CPU can run, the portable one first, the fastest last.
std::span<const HexWordsPath> hex_words_paths();

// The portable path; the vector paths finish their last words with it.
void hex_words_scalar(const unsigned char* in, size_t count, char* out, bool reversed);
