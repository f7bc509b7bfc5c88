/*
 * Gathers the characters that the capture options ask for into one bitmap and reads it out as an
 * ascending list. Ranges are parsed into number pairs first and added later, while texts and the
 * characters file are decoded one UTF-8 sequence at a time. Each contribution only sets bits, so
 * repeats vanish and the order of adding does not matter, but surrogates must be cleared after the
 * last one and before the list is read out. The remaining functions convert single code points and
 * classify them.
 */
#include "code_set.h"

#include "chars_file.h"
#include "utf8.h"
#include "file_paths.h"
#include "string_literals.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

// A word of bits at a time: the whole of Unicode is 17,408 stores.
static void add_range(CodeSet& set, uint32_t low, uint32_t high) {
    // Both ends are included. From 60 to 130 it takes three steps: bits 60 to 63 of word 0, all of
    // word 1, then bits 0 to 2 of word 2.
    for (uint32_t point = low; point <= high;) {
        uint32_t bit = point % 64;
        uint32_t count = std::min(64 - bit, high - point + 1);
        // Shifting a 64-bit value by 64 is undefined, so a full word gets its mask separately.
        uint64_t ones = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
        set.bits[point / 64] |= ones << bit;
        point += count;
    }
}

std::vector<uint32_t> code_points_of(const CodeSet& set) {
    std::vector<uint32_t> points;
    // Clearing the lowest set bit on each pass yields the points in ascending order: word 1
    // holding binary 101 gives 64, then 66.
    for (size_t word = 0; word < set.bits.size(); ++word)
        for (uint64_t bits = set.bits[word]; bits; bits &= bits - 1)
            points.push_back(uint32_t(word * 64) + uint32_t(std::countr_zero(bits)));
    return points;
}

static std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // Blank text must return here, as substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

static bool range_fault(const std::string& item, const char* why, std::string& error) {
    // The item is cut to 40 bytes so that a long one cannot push the reason out of the buffer.
    char line[160];
    snprintf(line, sizeof line, "--unicode: \"%.40s\" %s", item.c_str(), why);
    error = line;
    return false;
}

bool read_code_ranges(const std::string& list, std::vector<NumberRange>& ranges,
                      std::string& error) {
    ranges.clear();
    size_t start = 0;
    for (;;) {
        // An empty list or a trailing comma still yields one empty item, which read_range gets to
        // judge. On failure, ranges keeps the items read before the bad one.
        size_t comma = list.find(',', start);
        std::string item =
            trimmed(list.substr(start, comma == std::string::npos ? comma : comma - start));
        NumberRange range;
        switch (read_range(item.data(), item.size(), NumberForms::decimal_hex_or_u,
                           RangeForms::number_or_pair, highest_code_point, &range)) {
        case RangeRead::read:
            break;
        case RangeRead::malformed:
            return range_fault(item,
                               "is not a code point or range: write 65, 0x41 or U+0041, and "
                               "FIRST-LAST for a range",
                               error);
        case RangeRead::too_large:
            return range_fault(item, "lies above U+10FFFF, the last Unicode code point", error);
        case RangeRead::reversed:
            return range_fault(item, "is reversed: give the lower code first", error);
        }
        ranges.push_back(range);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

void add_code_ranges(const std::vector<NumberRange>& ranges, CodeSet& set) {
    for (const NumberRange& range : ranges) add_range(set, range.first, range.last);
}

size_t decode_utf8(const std::string& text, size_t i, uint32_t* point) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past
    // U+10FFFF, so they get length 0, as continuation bytes do.
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : (lead & 0xF0) == 0xE0        ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return 0;
    uint32_t value = length == 1   ? lead
                     : length == 2 ? lead & 0x1Fu
                     : length == 3 ? lead & 0x0Fu
                                   : lead & 0x07u;
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // The smallest value that needs each length, indexed by length; E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused as overlong.
    static const uint32_t lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < lowest[length] || value > highest_code_point ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *point = value;
    return length;
}

bool add_text_characters(const std::string& text, const char* where, CodeSet& set,
                         std::string& error) {
    // Characters ahead of a bad byte stay in the set when this fails.
    for (size_t i = 0; i < text.size();) {
        uint32_t point = 0;
        size_t length = decode_utf8(text, i, &point);
        if (length == 0) {
            char line[160];
            snprintf(line, sizeof line, "%.80s is not UTF-8: byte %zu (0x%02x) begins no character",
                     where, i, static_cast<unsigned char>(text[i]));
            error = line;
            return false;
        }
        if (point != '\n' && point != '\r') add_code_point(set, point);
        i += length;
    }
    return true;
}

bool choose_code_points(const CaptureOptions& options, const UiText& ui,
                        std::vector<uint32_t>& points, std::string& error) {
    points.clear();
    CodeSet set;
    add_code_ranges(options.unicode, set);
    if (options.chars_given && !add_text_characters(options.chars, "--chars", set, error))
        return false;
    if (options.chars_file_given) {
        std::string text;
        if (!read_chars_file("--chars-file", options.chars_file, text, error)) return false;
        // Editors on Windows begin a UTF-8 file with a byte order mark; it is no character.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        if (!add_text_characters(text, options.chars_file.c_str(), set, error)) return false;
        // Tests the file's own text, since other options may already have filled the set. A file
        // holding just the byte order mark counts as empty, the mark being erased by now.
        if (text.find_first_not_of("\r\n") == std::string::npos) {
            error = "--chars-file " + options.chars_file.substr(0, 1000) +
                    (text.empty() ? " is empty" : " holds nothing but line ends");
            return false;
        }
    }
    for (const std::string& path : options.chars_from)
        if (!add_characters_from(path, set, error)) return false;
    // Controls are dropped from these strings alone at this point; a tab given in --chars stays in
    // the set.
    for (uint32_t point : ui.points)
        if (!is_control_character(point)) add_code_point(set, point);
    // The surrogates fill whole words of the set, U+D800 being a multiple of 64.
    std::fill(set.bits.begin() + 0xD800 / 64, set.bits.begin() + 0xE000 / 64, 0);
    // Ranges may have added surrogates, so a request for U+D800-U+DFFF alone arrives here with an
    // empty set and is refused below.
    points = code_points_of(set);
    if (points.empty()) {
        error = "the characters asked for hold none to capture (line ends and UTF-16 "
                "surrogates are none)";
        return false;
    }
    return true;
}

std::string utf8_text(uint32_t point) {
    std::string text;
    append_utf8(text, point);
    return text;
}

uint32_t first_code_point(const char* text) {
    // Four bytes are the longest sequence, so no more of the text is copied; empty text gives 0.
    std::string character(text, strnlen(text, 4));
    uint32_t point = 0;
    return decode_utf8(character, 0, &point) ? point : 0;
}

int utf16_units(uint32_t point, uint16_t units[2]) {
    if (point < 0x10000) {
        units[0] = uint16_t(point);
        return 1;
    }
    // The offset above 0x10000 is split into two ten-bit halves: U+1F600 leaves 0xF600, giving
    // 0xD83D and 0xDE00.
    units[0] = uint16_t(0xD800 + ((point - 0x10000) >> 10));
    units[1] = uint16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
    return 2;
}

bool is_control_character(uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

bool is_bidi_control(uint32_t point) {
    return point == 0x061C || point == 0x200E || point == 0x200F ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// The last test ignores the plane and the lowest bit, so it catches U+1FFFF as well as U+FFFE.
bool shows_as_itself(uint32_t point) {
    return !is_control_character(point) && !is_bidi_control(point) && point != 0x00AD &&
           !(point >= 0x200B && point <= 0x200D) && point != 0x2028 && point != 0x2029 &&
           !(point >= 0x2060 && point <= 0x2065) && point != 0xFEFF && (point & 0xFFFE) != 0xFFFE;
}
