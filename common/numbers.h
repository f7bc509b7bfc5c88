// Whole numbers and FIRST-LAST ranges as both tools take them on the command line, read by one
// set of rules: digits only, no sign, and for hex a 0x (or U+) and at least one hex digit.
#pragma once

#include <cstddef>
#include <cstdint>

// The ways a number may be written.
enum class NumberForms {
    decimal,
    decimal_or_hex,   // 65 or 0x41
    decimal_hex_or_u, // 65, 0x41 or U+0041, as code points are written
};

enum class NumberRead {
    read,
    malformed,
    too_large, // well formed, but above the highest the caller takes
};

// The number that is the whole of the length bytes of text, at most highest. Any count of
// digits is read, leading zeros included, so that a long number is told apart as too large
// rather than malformed.
NumberRead read_number(const char* text, size_t length, NumberForms forms, uint32_t highest,
                       uint32_t* number);

struct NumberRange {
    uint32_t first;
    uint32_t last;
    bool operator==(const NumberRange&) const = default;
};

enum class RangeRead {
    read,
    malformed,
    too_large,
    reversed, // LAST below FIRST
};

enum class RangeForms {
    pair,           // FIRST-LAST only
    number_or_pair, // a lone number is the range of itself
};

// A range written FIRST-LAST (the first dash parts the two), blanks and tabs allowed around
// each number; both numbers at most highest.
RangeRead read_range(const char* text, size_t length, NumberForms forms, RangeForms ranges,
                     uint32_t highest, NumberRange* range);
