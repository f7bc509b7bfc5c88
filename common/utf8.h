// Code points written as UTF-8, for the generated files' comments and for names and text that
// reach the program in other encodings.
#pragma once

#include <cstdint>
#include <string>

// Appends the code point's UTF-8 bytes: one to four, by its size. A UTF-16 surrogate, which
// is no character, is written as the three bytes of its value.
void append_utf8(std::string& text, uint32_t point);
