// The characters a Unicode capture draws: the code points of --unicode ranges, the characters
// of --chars texts and --chars-file files, those of the sources --chars-from reads and those
// of the strings of --text, as one ascending set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "ui_text.h"

constexpr uint32_t highest_code_point = 0x10FFFF;

// Code points as one bit each, U+0000 to U+10FFFF: 136 KB however often a range or character
// is given, so that no command line and no file makes the set grow.
struct CodeSet {
    std::vector<uint64_t> bits = std::vector<uint64_t>((highest_code_point + 1) / 64);
};

inline void add_code_point(CodeSet& set, uint32_t point) {
    set.bits[point / 64] |= uint64_t(1) << (point % 64);
}

// The code points of the set, ascending.
std::vector<uint32_t> code_points_of(const CodeSet& set);

// Reads --unicode's comma-separated list of code points and ranges, each written in decimal,
// 0x hex or U+ hex ("U+0020-U+007E,0x400-0x45F,65"), into ranges (a lone code point as a range
// of one). False, with a one-line reason, for a malformed item, a code point above U+10FFFF or
// a reversed range.
bool read_code_ranges(const std::string& list, std::vector<NumberRange>& ranges,
                      std::string& error);

// Adds the code points of the ranges, each at most U+10FFFF.
void add_code_ranges(const std::vector<NumberRange>& ranges, CodeSet& set);

// Adds every character of the UTF-8 text except the line ends (CR and LF); where names the
// text in a message. False, with the offset of the first bad byte, when it is not UTF-8.
bool add_text_characters(const std::string& text, const char* where, CodeSet& set,
                         std::string& error);

// The set the options choose, ascending and without repeats: the union of --unicode, --chars,
// --chars-file, every --chars-from (see string_literals.h) and the strings of --text, read
// already into ui (empty without --text), their control characters left out. UTF-16
// surrogates (U+D800 to U+DFFF) are not characters and never chosen.
// False, with a one-line reason, when a file cannot be read (see read_chars_file), the
// --chars-file is empty or not UTF-8, a --chars-from source is refused, or nothing is left.
bool choose_code_points(const CaptureOptions& options, const UiText& ui,
                        std::vector<uint32_t>& points, std::string& error);

// Decodes one UTF-8 sequence at text[i] into point and returns its length; 0 when it is not
// the shortest form of a code point.
size_t decode_utf8(const std::string& text, size_t i, uint32_t* point);

// The first character of valid UTF-8 text (as utf8_text makes it).
uint32_t first_code_point(const char* text);

// The code point in UTF-16, as Windows draws text by code point: one unit, or a surrogate pair
// above U+FFFF. Returns the number of units.
int utf16_units(uint32_t point, uint16_t units[2]);

// The code point as UTF-8, as the generated comments show it.
std::string utf8_text(uint32_t point);

// The C0 and C1 controls (U+0000 to U+001F, U+007F to U+009F), which no text shows.
bool is_control_character(uint32_t point);

// Unicode's Bidi_Control characters. Written raw they reorder how the text around them reads,
// in an editor or a terminal, and GCC's -Wbidi-chars fails a -Werror build on them in a comment.
bool is_bidi_control(uint32_t point);

// Whether a message may show the character as itself, as a terminal shows it: not a control,
// not a Bidi_Control character (which would reorder the rest of the line), not a line or
// paragraph separator, not a format character that shows nothing (soft hyphen, zero-width
// spaces and joiners, the byte order mark) and not a noncharacter (U+FFFE and U+FFFF of every
// plane).
bool shows_as_itself(uint32_t point);
