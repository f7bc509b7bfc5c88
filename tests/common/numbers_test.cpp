// The one reader of numbers and FIRST-LAST ranges, and the one UTF-8 encoder.
#include "numbers.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Size is judged separately from form. "1000" under a highest of 1000 reads, so the limit is
// inclusive, and "1001" is too_large. The long run of nines must also be too_large, which fails if
// the reader lets its sum wrap round.
TEST(ReadNumber, EveryFormAndItsLimits) {
    struct Case {
        const char* text;
        NumberForms forms;
        uint32_t highest;
        NumberRead read;
        uint32_t number;
    };
    // The three sets widen in turn: "0x10" is malformed under dec and 16 under hex, while "U+41"
    // is still malformed under hex.
    const NumberForms dec = NumberForms::decimal;
    const NumberForms hex = NumberForms::decimal_or_hex;
    const NumberForms u = NumberForms::decimal_hex_or_u;
    const NumberRead read = NumberRead::read;
    const NumberRead bad = NumberRead::malformed;
    const NumberRead large = NumberRead::too_large;
    // Digits are not counted against the limit: "0x0000000000041" has thirteen after the prefix
    // and still reads as 0x41. The pair 0xFFFFFFFF and 0x100000000 sits on either side of what
    // uint32_t holds.
    const Case cases[] = {
        {"0", dec, 9, read, 0},
        {"1000", dec, 1000, read, 1000},
        {"1001", dec, 1000, large, 0},
        {"007", dec, 9, read, 7},
        {"99999999999999999999999", dec, 1000, large, 0},
        {"0x10", dec, 1000, bad, 0},
        {"0x10", hex, 255, read, 16},
        {"0XfF", hex, 255, read, 255},
        {"0x100", hex, 255, large, 0},
        {"0x0000000000041", hex, 255, read, 0x41},
        {"U+41", hex, 255, bad, 0},
        {"U+0041", u, 0x10FFFF, read, 0x41},
        {"u+10ffff", u, 0x10FFFF, read, 0x10FFFF},
        {"U+FFFFFFFFF", u, 0x10FFFF, large, 0},
        {"0xFFFFFFFF", hex, 0xFFFFFFFF, read, 0xFFFFFFFF},
        {"0x100000000", hex, 0xFFFFFFFF, large, 0},
        {"", dec, 9, bad, 0},
        {"0x", hex, 9, bad, 0},
        {"U+", u, 9, bad, 0},
        {"0x0x41", hex, 255, bad, 0},
        {"+5", dec, 9, bad, 0},
        {"-5", dec, 9, bad, 0},
        {" 5", dec, 9, bad, 0},
        {"5 ", dec, 9, bad, 0},
        {"12pt", dec, 1000, bad, 0},
        {"1a", dec, 1000, bad, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t number = 0;
        EXPECT_EQ(read_number(c.text, strlen(c.text), c.forms, c.highest, &number), c.read);
        // The 0 in a failing row is only filler: nothing is checked about the number after a
        // failed read.
        if (c.read == read) {
            EXPECT_EQ(number, c.number);
        }
    }
}

TEST(ReadRange, PairsLoneNumbersAndFaults) {
    struct Case {
        const char* text;
        RangeForms ranges;
        RangeRead read;
        NumberRange range;
    };
    const RangeForms pair = RangeForms::pair;
    const RangeForms either = RangeForms::number_or_pair;
    const RangeRead read = RangeRead::read;
    // Each end is read in its own form, so "U+0041-0x43" mixes two. Blanks around either end are
    // skipped, though read_number refuses them. A lone "65" becomes 65 to 65 under either and is
    // malformed under pair.
    const Case cases[] = {
        {"0x20-0x7e", pair, read, {0x20, 0x7E}},     {"65-65", pair, read, {65, 65}},
        {" 32 - 126\t", pair, read, {32, 126}},      {"U+0041-0x43", pair, read, {0x41, 0x43}},
        {"65", pair, RangeRead::malformed, {}},      {"65", either, read, {65, 65}},
        {"5-3", pair, RangeRead::reversed, {}},      {"0-0x110000", pair, RangeRead::too_large, {}},
        {"-1-5", pair, RangeRead::malformed, {}},    {"1-", either, RangeRead::malformed, {}},
        {"1-2-3", either, RangeRead::malformed, {}}, {"", either, RangeRead::malformed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumberRange range{};
        EXPECT_EQ(read_range(c.text, strlen(c.text), NumberForms::decimal_hex_or_u, c.ranges,
                             0x10FFFF, &range),
                  c.read);
        if (c.read == read) {
            EXPECT_EQ(range, c.range);
        }
    }
}

// Rows come in pairs around each change of length: 0x7F is the last point in one byte and 0x80 the
// first in two, its bits split as 00010 and 000000 to give C2 80.
TEST(AppendUtf8, EachLengthAtItsEdges) {
    struct Case {
        uint32_t point;
        // Compared as a C string, which ends at its first zero byte, so a row for point 0 would
        // need a length too.
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) {
        // The leading x shows that the encoder appends and keeps what the string already held.
        std::string text = "x";
        append_utf8(text, c.point);
        EXPECT_EQ(text, std::string("x") + c.utf8) << c.point;
    }
}

} // namespace
