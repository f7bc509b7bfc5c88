// The x86-64 vector paths of hex_words; each needs the instruction set in its
// name, which the caller checks at run time.
#pragma once

#include <cstddef>

void hex_words_sse2(const unsigned char* in, size_t count, char* out, bool reversed);
void hex_words_ssse3(const unsigned char* in, size_t count, char* out, bool reversed);
void hex_words_avx2(const unsigned char* in, size_t count, char* out, bool reversed);
void hex_words_avx512vbmi(const unsigned char* in, size_t count, char* out, bool reversed);
