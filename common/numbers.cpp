/*
 * Turns text given by pointer and length into a number or a range, with no need for a closing
 * null. A range is split at its first dash, each half is stripped of blanks, and read_number then
 * judges it by form and limit. The caller's result is written only on success; after a refusal it
 * holds what it held before.
 */
#include "numbers.h"

#include <cstring>

static int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above both bases, so one comparison in read_number refuses stray characters as well as hex
    // letters in a decimal number.
    return 99;
}

NumberRead read_number(const char* text, size_t length, NumberForms forms, uint32_t highest,
                       uint32_t* number) {
    uint32_t base = 10;
    if (length > 2 && forms != NumberForms::decimal && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X'))
        base = 16;
    else if (length > 2 && forms == NumberForms::decimal_hex_or_u &&
             (text[0] == 'U' || text[0] == 'u') && text[1] == '+')
        base = 16;
    size_t start = base == 16 ? 2 : 0;
    // Only empty text stops here: a bare "0x" is too short to count as a prefix and is refused in
    // base 10 at its x.
    if (start == length) return NumberRead::malformed;
    uint64_t value = 0;
    bool too_large = false;
    for (size_t i = start; i < length; ++i) {
        int digit = digit_value(text[i]);
        if (uint32_t(digit) >= base) return NumberRead::malformed;
        // Past the highest the value stops growing, so that it cannot wrap however many
        // digits follow.
        value = value * base + uint32_t(digit);
        if (value > highest) {
            too_large = true;
            // With highest 255, "2561" reaches 256 and is held there; the next digit makes 2561,
            // which is held at 256 again.
            value = uint64_t(highest) + 1;
        }
    }
    // Judged after the loop, so that a stray character behind too many digits still makes the text
    // malformed.
    if (too_large) return NumberRead::too_large;
    *number = uint32_t(value);
    return NumberRead::read;
}

static bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The part of text from begin to end without the blanks around it.
static NumberRead read_trimmed(const char* begin, const char* end, NumberForms forms,
                               uint32_t highest, uint32_t* number) {
    while (begin < end && is_blank(*begin)) ++begin;
    while (end > begin && is_blank(end[-1])) --end;
    return read_number(begin, size_t(end - begin), forms, highest, number);
}

RangeRead read_range(const char* text, size_t length, NumberForms forms, RangeForms ranges,
                     uint32_t highest, NumberRange* range) {
    const char* end = text + length;
    const char* dash = static_cast<const char*>(memchr(text, '-', length));
    if (!dash && ranges == RangeForms::pair) return RangeRead::malformed;
    uint32_t first = 0;
    uint32_t last = 0;
    NumberRead low = read_trimmed(text, dash ? dash : end, forms, highest, &first);
    NumberRead high = dash ? read_trimmed(dash + 1, end, forms, highest, &last) : low;
    // A malformed half outweighs one too large; "5-" ends here, its second half being empty.
    if (low == NumberRead::malformed || high == NumberRead::malformed) return RangeRead::malformed;
    if (low == NumberRead::too_large || high == NumberRead::too_large) return RangeRead::too_large;
    if (!dash) last = first;
    if (last < first) return RangeRead::reversed;
    *range = {first, last};
    return RangeRead::read;
}
