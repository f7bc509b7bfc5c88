#include "string_literals.h"

#include "chars_file.h"
#include "code_set.h"
#include "failure.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A narrow literal's characters arrive a byte at a time, escapes giving one byte each and
// adjacent literals continuing a character, so UTF-8 is decoded byte by byte.
struct Utf8State {
    uint32_t value;
    int needed; // continuation bytes still to come
    int length; // bytes of the character begun
    unsigned char lead;
    int line; // where the character began
};

// One pass over a file: the cursor, what the characters decoded so far wait in, and what a
// refusal names.
struct Reading {
    const std::string& text;
    const std::string& path;
    std::string& error;
    size_t at;
    int line; // of the byte at `at`, from 1
    Utf8State utf8;
    uint32_t high_surrogate; // a u or L literal's first half of a pair; 0: none waits
    int surrogate_line;
    CodeSet* set;                 // where decoded characters go; none: into points
    std::vector<uint32_t> points; // decoded, held until the reader knows what they are
};

enum class Encoding { narrow, utf16, utf32 };

__attribute__((always_inline)) static inline void emit(Reading& r, uint32_t point) {
    if (!r.set)
        r.points.push_back(point);
    else if (!is_control_character(point))
        add_code_point(*r.set, point);
}

static bool fault(Reading& r, int line, const std::string& why) {
    return refuse(r.error, "%.1000s:%d: %s", r.path.c_str(), line, why.c_str());
}

static void skip_byte_order_mark(Reading& r) {
    if (r.text.compare(0, 3, "\xEF\xBB\xBF") == 0) r.at = 3;
}

// A backslash that ends a line joins it to the next, before anything else is read: inside a
// literal, a comment or a word alike.
__attribute__((noinline)) static void skip_splices(Reading& r) {
    while (r.at + 1 < r.text.size() && r.text[r.at] == '\\') {
        if (r.text[r.at + 1] == '\n')
            r.at += 2;
        else if (r.text[r.at + 1] == '\r' && r.at + 2 < r.text.size() && r.text[r.at + 2] == '\n')
            r.at += 3;
        else
            return;
        ++r.line;
    }
}

// The next byte, -1 at the end. Every byte is read through these two, so they are always
// inline.
__attribute__((always_inline)) static inline int peek(Reading& r) {
    if (r.at < r.text.size() && r.text[r.at] != '\\')
        return static_cast<unsigned char>(r.text[r.at]);
    skip_splices(r);
    return r.at < r.text.size() ? static_cast<unsigned char>(r.text[r.at]) : -1;
}

__attribute__((always_inline)) static inline int take(Reading& r) {
    int c = peek(r);
    if (c >= 0) {
        ++r.at;
        if (c == '\n') ++r.line;
    }
    return c;
}

// What each byte is to the reader, looked up once per byte on the paths every byte takes: a
// blank, or a byte of identifiers and numbers, those of UTF-8 too, which C++ and C23 allow in
// identifiers.
enum ByteKind : unsigned char { other, blank, word };

static constexpr std::array<ByteKind, 256> byte_kinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int c : {' ', '\t', '\r', '\f', '\v'}) kinds[size_t(c)] = blank;
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c >= 0x80)
            kinds[size_t(c)] = word;
    return kinds;
}();

// Printable ASCII that a literal holds as it stands: all of it but quotes and the backslash.
static constexpr std::array<bool, 256> plain_in_literal = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[size_t(c)] = c != '"' && c != '\'' && c != '\\';
    return plain;
}();

// Bytes of code that mean nothing to the reader once a word or a run of literals has ended:
// blanks, operators and punctuation; not a quote, a comment's slash, a directive's #, a line
// end or a backslash that may join two lines.
static constexpr std::array<bool, 256> plain_in_code = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 0x80; ++c)
        plain[size_t(c)] = byte_kinds[size_t(c)] != word && c != '"' && c != '\'' && c != '/' &&
                           c != '#' && c != '\\' && c != '\n';
    return plain;
}();

static ByteKind kind_of(int c) {
    return c < 0 ? other : byte_kinds[size_t(c)];
}

static bool is_blank(int c) {
    return kind_of(c) == blank;
}

static bool is_word_byte(int c) {
    return kind_of(c) == word;
}

static int digit_value(int c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : 99;
}

static bool lone_high_surrogate(Reading& r) {
    return fault(r, r.surrogate_line,
                 format_text("UTF-16 unit 0x%04X is the first half of a surrogate pair that has "
                             "no second",
                             unsigned(r.high_surrogate)));
}

static bool unfinished_utf8(Reading& r) {
    return fault(
        r, r.utf8.line,
        format_text("not UTF-8: byte 0x%02x begins a character that is not finished", r.utf8.lead));
}

// A literal or a run of adjacent ones has ended: no character may be left half made.
static bool end_run(Reading& r) {
    if (r.utf8.needed) return unfinished_utf8(r);
    if (r.high_surrogate) return lone_high_surrogate(r);
    return true;
}

static bool add_byte(Reading& r, unsigned char byte, int line) {
    Utf8State& u = r.utf8;
    if (u.needed == 0) {
        if (r.high_surrogate) return lone_high_surrogate(r);
        if (byte < 0x80) {
            emit(r, byte);
            return true;
        }
        u.length = byte >= 0xC2 && byte <= 0xDF   ? 2
                   : (byte & 0xF0) == 0xE0        ? 3
                   : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                  : 0;
        if (u.length == 0)
            return fault(r, line, format_text("not UTF-8: byte 0x%02x begins no character", byte));
        u.needed = u.length - 1;
        u.value = byte & (0x7Fu >> u.length);
        u.lead = byte;
        u.line = line;
        return true;
    }
    if ((byte & 0xC0) != 0x80) return unfinished_utf8(r);
    u.value = (u.value << 6) | (byte & 0x3Fu);
    if (--u.needed) return true;
    static const uint32_t lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (u.value < lowest[u.length] || u.value > highest_code_point ||
        (u.value >= 0xD800 && u.value <= 0xDFFF))
        return fault(r, u.line,
                     format_text("not UTF-8: the bytes from 0x%02x make no character (a "
                                 "surrogate, a longer form than needed or beyond U+10FFFF)",
                                 u.lead));
    emit(r, u.value);
    return true;
}

static bool add_point(Reading& r, uint32_t point) {
    if (r.utf8.needed) return unfinished_utf8(r);
    if (r.high_surrogate) return lone_high_surrogate(r);
    emit(r, point);
    return true;
}

static bool add_utf16_unit(Reading& r, uint32_t unit, int line) {
    if (r.utf8.needed) return unfinished_utf8(r);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!r.high_surrogate)
            return fault(r, line,
                         format_text("UTF-16 unit 0x%04X is the second half of a surrogate pair "
                                     "that has no first",
                                     unsigned(unit)));
        emit(r, 0x10000 + ((r.high_surrogate - 0xD800) << 10) + (unit - 0xDC00));
        r.high_surrogate = 0;
        return true;
    }
    if (r.high_surrogate) return lone_high_surrogate(r);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        r.high_surrogate = unit;
        r.surrogate_line = line;
        return true;
    }
    emit(r, unit);
    return true;
}

// Up to `most` digits of the base (0: any number), at least `least`; the value saturates far
// above any code point, so that no escape overflows.
static bool read_digits(Reading& r, int base, int least, int most, uint32_t* value) {
    uint64_t number = 0;
    int count = 0;
    while (most == 0 || count < most) {
        int c = peek(r);
        if (c < 0 || digit_value(c) >= base) break;
        ++r.at; // a digit, which ends no line
        number = number * uint64_t(base) + uint64_t(digit_value(c));
        if (number > 0xFFFFFFFFu) number = 0xFFFFFFFFu;
        ++count;
    }
    *value = uint32_t(number);
    return count >= least;
}

// C++23's \x{...}, \o{...} and \u{...}: digits of the base up to the closing brace.
static bool read_delimited(Reading& r, int line, char letter, int base, uint32_t* value) {
    take(r);
    if (!read_digits(r, base, 1, 0, value) || take(r) != '}')
        return fault(r, line,
                     format_text("a%s %c{ escape takes %s digits and a closing }",
                                 letter == 'u' ? "" : "n", letter, base == 8 ? "octal" : "hex"));
    return true;
}

// The escape after a backslash, as a unit of the literal's encoding (\x and octal) or as a code
// point (\u, \U); *point tells which.
// The value of each simple escape's letter (\n, \", \e and the rest), 0 for a letter of none.
static constexpr std::array<unsigned char, 256> simple_escapes = [] {
    std::array<unsigned char, 256> values{};
    const char letters[] = "'\"?\\abfnrtveE";
    const unsigned char meanings[] = {'\'', '"', '?', '\\', 7, 8, 12, 10, 13, 9, 11, 27, 27};
    for (size_t i = 0; i < sizeof meanings; ++i) values[size_t(letters[i])] = meanings[i];
    return values;
}();

static bool read_escape(Reading& r, int line, uint32_t* value, bool* point) {
    *point = false;
    int c = take(r);
    if (c > 0 && simple_escapes[size_t(c)]) {
        *value = simple_escapes[size_t(c)];
        return true;
    }
    if (c >= '0' && c <= '7') {
        *value = uint32_t(c - '0');
        uint32_t more = 0;
        for (int digits = 0; digits < 2 && peek(r) >= '0' && peek(r) <= '7'; ++digits) {
            read_digits(r, 8, 1, 1, &more);
            *value = *value * 8 + more;
        }
        return true;
    }
    if ((c == 'x' || c == 'o' || c == 'u') && peek(r) == '{') {
        *point = c == 'u';
        return read_delimited(r, line, char(c), c == 'o' ? 8 : 16, value);
    }
    if (c == 'x') {
        if (!read_digits(r, 16, 1, 0, value)) return fault(r, line, "an x escape takes hex digits");
        return true;
    }
    if (c == 'u' || c == 'U') {
        *point = true;
        int digits = c == 'u' ? 4 : 8;
        if (!read_digits(r, 16, digits, digits, value))
            return fault(r, line, format_text("a %c escape takes %d hex digits", c, digits));
        return true;
    }
    if (c == 'N')
        return fault(r, line,
                     "an N{...} escape names a character by its Unicode name, which glyphmill "
                     "does not know; give its code point in a u or U escape");
    if (c < 0) return fault(r, line, "a backslash ends the file");
    if (c < 0x20 || c > 0x7E)
        return fault(r, line, format_text("a backslash before byte 0x%02x is no escape", c));
    return fault(r, line, format_text("a backslash before %c is no escape", c));
}

static bool add_escape(Reading& r, Encoding encoding, int line) {
    uint32_t value = 0;
    bool is_point = false;
    if (!read_escape(r, line, &value, &is_point)) return false;
    if (is_point || encoding == Encoding::utf32) {
        const char* kind = is_point ? "U+%04X" : "0x%X";
        if (value >= 0xD800 && value <= 0xDFFF)
            return fault(r, line,
                         format_text("escape %s is a UTF-16 surrogate, which is no character",
                                     format_text(kind, unsigned(value)).c_str()));
        if (value > highest_code_point)
            return fault(r, line,
                         format_text("escape %s lies above U+10FFFF, the last code point",
                                     format_text(kind, unsigned(value)).c_str()));
    }
    if (encoding == Encoding::narrow) {
        if (!is_point) {
            if (value > 0xFF)
                return fault(r, line,
                             format_text("escape 0x%X is more than a byte, in a narrow literal",
                                         unsigned(value)));
            return add_byte(r, static_cast<unsigned char>(value), line);
        }
        if (r.utf8.needed) return unfinished_utf8(r);
        for (char byte : utf8_text(value))
            if (!add_byte(r, static_cast<unsigned char>(byte), line)) return false;
        return true;
    }
    if (encoding == Encoding::utf16 && !is_point) {
        if (value > 0xFFFF)
            return fault(r, line,
                         format_text("escape 0x%X is more than a UTF-16 unit, in a u or L literal",
                                     unsigned(value)));
        return add_utf16_unit(r, value, line);
    }
    return add_point(r, value);
}

// A character of two to four bytes, whole and valid, at the start of bytes: its length, or 0
// for anything else, which add_byte takes a byte at a time and names the fault of. Two bytes
// from 0xC2 make U+0080 to U+07FF, never too long a form.
__attribute__((always_inline)) static inline size_t whole_character(const unsigned char* bytes,
                                                                    size_t left, uint32_t* point) {
    auto continues = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    if (left >= 2 && bytes[0] >= 0xC2 && bytes[0] <= 0xDF && continues(bytes[1])) {
        *point = ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
        return 2;
    }
    if (left >= 3 && (bytes[0] & 0xF0) == 0xE0 && continues(bytes[1]) && continues(bytes[2])) {
        uint32_t value =
            ((bytes[0] & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
        if (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
        *point = value;
        return 3;
    }
    if (left >= 4 && bytes[0] >= 0xF0 && bytes[0] <= 0xF4 && continues(bytes[1]) &&
        continues(bytes[2]) && continues(bytes[3])) {
        uint32_t value = ((bytes[0] & 0x07u) << 18) | ((bytes[1] & 0x3Fu) << 12) |
                         ((bytes[2] & 0x3Fu) << 6) | (bytes[3] & 0x3Fu);
        if (value < 0x10000 || value > highest_code_point) return 0;
        *point = value;
        return 4;
    }
    return 0;
}

// Most of a literal is plain ASCII, which needs nothing decoded, and whole UTF-8 characters:
// runs of them at once, while nothing waits to be finished. A backslash, a quote, a control or
// a byte that begins no whole character is left to the caller. No backslash can join lines
// inside a character, as no byte of one is ASCII.
__attribute__((always_inline)) static inline void read_plain_text(Reading& r) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(r.text.data());
    size_t at = r.at, size = r.text.size();
    if (r.set) {
        // Straight into the set's words; the characters of two bytes, most of the rest, on a
        // short path of their own. From U+00A0 up no character is a control.
        uint64_t* bits = r.set->bits.data();
        for (;;) {
            unsigned char b = 0;
            while (at < size && plain_in_literal[b = bytes[at]]) {
                bits[b / 64] |= uint64_t(1) << (b % 64);
                ++at;
            }
            uint32_t point = 0;
            size_t length = 0;
            if (at + 1 < size && b >= 0xC2 && b <= 0xDF && (bytes[at + 1] & 0xC0) == 0x80) {
                point = ((b & 0x1Fu) << 6) | (bytes[at + 1] & 0x3Fu);
                length = 2;
            } else {
                length = at < size ? whole_character(bytes + at, size - at, &point) : 0;
                if (length == 0) break;
            }
            if (point >= 0xA0) bits[point / 64] |= uint64_t(1) << (point % 64);
            at += length;
        }
        r.at = at;
        return;
    }
    for (;;) {
        for (; at < size && plain_in_literal[bytes[at]]; ++at) r.points.push_back(bytes[at]);
        uint32_t point = 0;
        size_t length = at < size ? whole_character(bytes + at, size - at, &point) : 0;
        if (length == 0) break;
        emit(r, point);
        at += length;
    }
    r.at = at;
}

// The literal after its opening quote, up to the closing one.
static bool read_quoted(Reading& r, Encoding encoding, int quote, int start_line) {
    for (;;) {
        int line = r.line;
        if (r.utf8.needed == 0 && r.high_surrogate == 0) {
            read_plain_text(r);
            if (r.at < r.text.size() && r.text[r.at] == quote) {
                ++r.at;
                return true;
            }
        }
        int c = take(r);
        if (c == quote) return true;
        if (c < 0 || c == '\n')
            return fault(r, start_line,
                         quote == '"' ? "a string literal is not ended on its line"
                                      : "a character literal is not ended on its line");
        if (c == '\\' ? !add_escape(r, encoding, line)
                      : !add_byte(r, static_cast<unsigned char>(c), line))
            return false;
    }
}

// A raw string after its opening quote: R"delimiter( ... )delimiter", every byte as it stands,
// line joins included, so the bytes are read here without the splices of take().
static bool read_raw(Reading& r, int start_line) {
    size_t open = r.at;
    while (open < r.text.size() && open - r.at <= 16 && r.text[open] != '(' &&
           !strchr(" )\\\t\v\f\r\n\"", r.text[open]))
        ++open;
    if (open >= r.text.size() || r.text[open] != '(' || open - r.at > 16)
        return fault(r, start_line,
                     "a raw string's delimiter is not up to 16 characters and then (, without "
                     "blanks, parentheses, backslashes or quotes");
    std::string closing(1, ')');
    closing.append(r.text, r.at, open - r.at);
    closing += '"';
    size_t end = r.text.find(closing, open + 1);
    if (end == std::string::npos) return fault(r, start_line, "a raw string is not ended");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(r.text.data());
    for (size_t i = open + 1; i < end;) {
        // Whole characters at once where nothing waits to be finished; the rest, and every
        // fault, a byte at a time.
        uint32_t point = 0;
        size_t length = r.utf8.needed == 0 && r.high_surrogate == 0
                            ? bytes[i] < 0x80 ? 1 : whole_character(bytes + i, end - i, &point)
                            : 0;
        if (length == 1) {
            emit(r, bytes[i]);
        } else if (length) {
            emit(r, point);
        } else {
            if (!add_byte(r, bytes[i], r.line)) return false;
            length = 1;
        }
        if (bytes[i] == '\n') ++r.line;
        i += length;
    }
    r.at = end + closing.size();
    return true;
}

// A literal of a line that is not read for characters, passed over as the compiler would not
// mind: it may be an apostrophe of #error's text, which no quote ends.
static void pass_quoted(Reading& r, int quote) {
    for (int c = peek(r); c >= 0 && c != '\n'; c = peek(r)) {
        take(r);
        if (c == quote) return;
        if (c == '\\' && peek(r) >= 0 && peek(r) != '\n') take(r);
    }
}

static void add_points(const std::vector<uint32_t>& points, CodeSet& set) {
    for (uint32_t point : points)
        if (!is_control_character(point)) add_code_point(set, point);
}

// Comments are read a byte at a time without take(), as they make up much of a source: only
// the line ends matter, and whether a backslash joins one to the next.
static bool ends_in_backslash(const std::string& text, size_t line_end) {
    size_t before = line_end > 0 && text[line_end - 1] == '\r' ? line_end - 1 : line_end;
    return before > 0 && text[before - 1] == '\\';
}

static void skip_line_comment(Reading& r) {
    for (;;) {
        const void* end = memchr(r.text.data() + r.at, '\n', r.text.size() - r.at);
        if (!end) {
            r.at = r.text.size();
            return;
        }
        r.at = size_t(static_cast<const char*>(end) - r.text.data());
        if (!ends_in_backslash(r.text, r.at)) return;
        ++r.line;
        ++r.at;
    }
}

// After the opening /*: false when no */ ends it.
static bool skip_block_comment(Reading& r) {
    const char* text = r.text.data();
    while (r.at < r.text.size()) {
        const void* star = memchr(text + r.at, '*', r.text.size() - r.at);
        size_t end = star ? size_t(static_cast<const char*>(star) - text) : r.text.size();
        for (const char* line_end = text + r.at;
             (line_end =
                  static_cast<const char*>(memchr(line_end, '\n', end - size_t(line_end - text))));
             ++line_end)
            ++r.line;
        if (!star) break;
        r.at = end + 1;
        if (peek(r) == '/') {
            take(r);
            return true;
        }
    }
    r.at = r.text.size();
    return false;
}

enum class Directive { none, define, passed };

// The directive after #: #define's literals are the program's; every other directive's are not.
static Directive read_directive(Reading& r) {
    while (is_blank(peek(r))) take(r);
    std::string name;
    while (is_word_byte(peek(r)) && name.size() < 16) name += char(take(r));
    if (name == "define") return Directive::define;
    if (name == "include" || name == "include_next" || name == "import" || name == "embed") {
        while (is_blank(peek(r))) take(r);
        // <...> names a header; "..." is passed over as any literal of the line.
        if (peek(r) == '<')
            while (peek(r) >= 0 && peek(r) != '\n' && take(r) != '>') {
            }
    }
    return Directive::passed;
}

// Past the bytes that the table marks, in locals: r.at is a size_t, which a store could take
// for the text's own length.
static void skip_marked(Reading& r, const std::array<bool, 256>& marked) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(r.text.data());
    size_t at = r.at, size = r.text.size();
    while (at < size && marked[bytes[at]]) ++at;
    r.at = at;
}

static constexpr std::array<bool, 256> blank_bytes = [] {
    std::array<bool, 256> blanks{};
    for (int c = 0; c < 256; ++c) blanks[size_t(c)] = byte_kinds[size_t(c)] == blank;
    return blanks;
}();

static constexpr std::array<bool, 256> word_bytes = [] {
    std::array<bool, 256> words{};
    for (int c = 0; c < 256; ++c) words[size_t(c)] = byte_kinds[size_t(c)] == word;
    return words;
}();

// Blanks change nothing where no word is being read.
static void skip_blanks(Reading& r) {
    skip_marked(r, blank_bytes);
}

static bool encoding_of_prefix(std::string_view prefix, Encoding* encoding) {
    if (prefix.empty() || prefix == "u8") {
        *encoding = Encoding::narrow;
    } else if (prefix == "u" || prefix == "L") {
        *encoding = Encoding::utf16;
    } else if (prefix == "U") {
        *encoding = Encoding::utf32;
    } else {
        return false;
    }
    return true;
}

// A literal at its opening quote, with the word right before it: an encoding prefix, R for a
// raw string, or no prefix at all (an identifier before a quote, as a macro's name can be, is
// no prefix).
static bool read_literal(Reading& r, int quote, std::string_view word, bool passed, int line,
                         CodeSet& set) {
    Encoding encoding = Encoding::narrow;
    bool raw = quote == '"' && !word.empty() && word.back() == 'R' &&
               encoding_of_prefix(word.substr(0, word.size() - 1), &encoding);
    if (!raw && !encoding_of_prefix(word, &encoding)) encoding = Encoding::narrow;
    if (passed && !raw) {
        pass_quoted(r, quote);
        return true;
    }
    // A character literal stands alone; strings join those beside them.
    if (quote == '\'' && !end_run(r)) return false;
    r.set = passed ? nullptr : &set;
    bool read = raw ? read_raw(r, line) : read_quoted(r, encoding, quote, line);
    r.set = nullptr;
    r.points.clear();
    return read && (quote != '\'' || end_run(r));
}

bool add_literal_characters(const std::string& text, const std::string& path, CodeSet& set,
                            std::string& error) {
    Reading r{text, path, error, 0, 1, {}, 0, 0, nullptr, {}};
    skip_byte_order_mark(r);
    bool in_word = false;  // an identifier or number is being read
    size_t word_start = 0; // its bytes, as they stand in the text
    size_t word_end = 0;
    bool number = false;       // the word began with a digit
    bool line_start = true;    // the line holds nothing but blanks and comments so far
    bool after_extern = false; // extern "C" names a language
    Directive directive = Directive::none;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (;;) {
        // The common tokens, read straight from the text where no word is open: they are what the
        // general steps below would make of them, without a byte's look at each step.
        if (!in_word && r.at < text.size()) {
            unsigned char b = bytes[r.at];
            if (is_blank(b)) {
                skip_blanks(r);
                continue;
            }
            if (plain_in_code[b]) {
                if (!end_run(r)) return false;
                after_extern = false;
                line_start = false;
                skip_marked(r, plain_in_code);
                continue;
            }
            if (b == '\n') {
                ++r.at;
                ++r.line;
                if (directive != Directive::none && !end_run(r)) return false;
                line_start = true;
                directive = Directive::none;
                skip_blanks(r);
                continue;
            }
            std::string_view prefix;
            if (is_word_byte(b)) {
                size_t start = r.at;
                skip_marked(r, word_bytes);
                line_start = false;
                int next = r.at < text.size() ? bytes[r.at] : -1;
                bool digits = b >= '0' && b <= '9';
                // A line joined inside the word, or a digit separator, is the general steps' to
                // read.
                if (next == '\\' || (next == '\'' && digits)) {
                    in_word = true;
                    word_start = start;
                    word_end = r.at;
                    number = digits;
                    continue;
                }
                std::string_view word = std::string_view(text).substr(start, r.at - start);
                if (next != '"' && next != '\'') {
                    after_extern = word == "extern";
                    if (!end_run(r)) return false;
                    continue;
                }
                prefix = digits ? "" : word;
                after_extern = false;
                b = static_cast<unsigned char>(next);
            }
            if (b == '"' || b == '\'') {
                int line = r.line;
                bool passed = directive == Directive::passed || after_extern;
                ++r.at;
                // A string without prefix is read here, its plain text at once and the rest by
                // read_quoted, as read_literal would read it.
                if (b == '"' && prefix.empty() && !passed) {
                    r.set = &set;
                    if (r.utf8.needed == 0 && r.high_surrogate == 0) read_plain_text(r);
                    bool read = r.at < text.size() && bytes[r.at] == '"'
                                    ? (++r.at, true)
                                    : read_quoted(r, Encoding::narrow, '"', line);
                    r.set = nullptr;
                    if (!read) return false;
                    line_start = false;
                    after_extern = false;
                    skip_blanks(r);
                    continue;
                }
                if (!read_literal(r, b, prefix, passed, line, set)) return false;
                line_start = false;
                after_extern = false;
                skip_blanks(r);
                continue;
            }
        }
        int line = r.line;
        int c = take(r);
        if (is_word_byte(c)) {
            if (!in_word) {
                in_word = true;
                word_start = r.at - 1;
                number = c >= '0' && c <= '9';
            }
            // The rest of the word at once: a line joined inside a word makes it no prefix.
            skip_marked(r, word_bytes);
            word_end = r.at;
            line_start = false;
            continue;
        }
        // C++14's digit separator: 1'000'000.
        if (c == '\'' && number && in_word) continue;
        std::string_view word =
            in_word ? std::string_view(text).substr(word_start, word_end - word_start) : "";
        if (c == '"' || c == '\'') {
            bool passed = directive == Directive::passed || (after_extern && !in_word);
            if (!read_literal(r, c, number ? "" : word, passed, line, set)) return false;
            in_word = false;
            line_start = false;
            after_extern = false;
            skip_blanks(r);
            continue;
        }
        if (in_word) {
            after_extern = word == "extern";
            in_word = false;
            if (!end_run(r)) return false;
        }
        if (c < 0) break;
        if (c == '\n') {
            // A directive's literals join none of the next line's.
            if (directive != Directive::none && !end_run(r)) return false;
            line_start = true;
            directive = Directive::none;
            skip_blanks(r);
            continue;
        }
        if (is_blank(c)) {
            skip_blanks(r);
            continue;
        }
        if (c == '/' && peek(r) == '/') {
            skip_line_comment(r);
            continue;
        }
        if (c == '/' && peek(r) == '*') {
            take(r);
            if (!skip_block_comment(r)) return fault(r, line, "a comment begun here is not ended");
            continue;
        }
        if (!end_run(r)) return false;
        after_extern = false;
        if (c == '#' && line_start) directive = read_directive(r);
        line_start = false;
        // Blanks and punctuation that follow would change nothing more.
        skip_marked(r, plain_in_code);
    }
    return end_run(r);
}

// A catalogue entry's texts, held until the entry ends: whether it is translated decides which
// of them the program shows.
struct CatalogueEntry {
    bool has_context;
    bool has_id;
    bool has_translation;
    std::vector<uint32_t> id; // msgid and msgid_plural
    std::vector<uint32_t> translation;
};

static void add_entry(CatalogueEntry& entry, CodeSet& set) {
    bool header = entry.has_id && entry.id.empty() && !entry.has_context;
    if (!header) add_points(entry.translation.empty() ? entry.id : entry.translation, set);
    entry = CatalogueEntry{};
}

enum class Field { none, context, id, translation };

bool add_catalogue_characters(const std::string& text, const std::string& path, CodeSet& set,
                              std::string& error) {
    Reading r{text, path, error, 0, 1, {}, 0, 0, nullptr, {}};
    skip_byte_order_mark(r);
    CatalogueEntry entry{};
    Field field = Field::none;
    for (;;) {
        while (is_blank(peek(r))) take(r);
        int line = r.line;
        int c = peek(r);
        if (c < 0) break;
        if (c == '\n') {
            take(r);
            continue;
        }
        // Comments, and the entries of earlier versions (#~) and previous msgids (#|) with them.
        if (c == '#') {
            while (peek(r) >= 0 && peek(r) != '\n') take(r);
            if (!end_run(r)) return false;
            field = Field::none;
            continue;
        }
        if (c != '"') {
            std::string keyword;
            while (is_word_byte(peek(r)) && keyword.size() < 16) keyword += char(take(r));
            if (keyword == "msgstr" && peek(r) == '[') {
                take(r);
                uint32_t index = 0;
                if (!read_digits(r, 10, 1, 9, &index) || take(r) != ']')
                    return fault(r, line, "msgstr[ takes a number and ]");
            }
            if (!end_run(r)) return false;
            bool starts_entry = keyword == "msgctxt" || keyword == "msgid";
            if (starts_entry && entry.has_translation) add_entry(entry, set);
            if (keyword == "msgctxt") {
                field = Field::context;
                entry.has_context = true;
            } else if (keyword == "msgid" || keyword == "msgid_plural") {
                field = Field::id;
                entry.has_id = true;
            } else if (keyword == "msgstr") {
                field = Field::translation;
                entry.has_translation = true;
            } else {
                return fault(r, line,
                             "not a line of a gettext catalogue: msgctxt, msgid, msgid_plural, "
                             "msgstr, a \"string\" or a # comment");
            }
            while (is_blank(peek(r))) take(r);
            if (peek(r) != '"') return fault(r, line, keyword + " takes a \"string\"");
        } else if (field == Field::none) {
            return fault(r, line, "a string that continues no msgctxt, msgid or msgstr");
        }
        // Strings on the line, each joined to the field's text.
        while (peek(r) == '"') {
            take(r);
            if (!read_quoted(r, Encoding::narrow, '"', line)) return false;
            std::vector<uint32_t>& kept = field == Field::id ? entry.id : entry.translation;
            if (field != Field::context) kept.insert(kept.end(), r.points.begin(), r.points.end());
            r.points.clear();
            while (is_blank(peek(r))) take(r);
        }
        if (peek(r) >= 0 && peek(r) != '\n')
            return fault(r, line, "the line goes on after its string");
    }
    if (!end_run(r)) return false;
    add_entry(entry, set);
    return true;
}

SourceKind source_kind(const std::string& path) {
    size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.') return SourceKind::unknown;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* c_extension : {"c", "h", "cc", "cpp", "cxx", "hpp", "hh", "hxx", "inc", "ino"})
        if (extension == c_extension) return SourceKind::c_source;
    if (extension == "po" || extension == "pot") return SourceKind::catalogue;
    return SourceKind::unknown;
}

bool add_characters_from(const std::string& path, CodeSet& set, std::string& error) {
    SourceKind kind = source_kind(path);
    if (kind == SourceKind::unknown)
        return refuse(error,
                      "--chars-from %.1000s is neither a C or C++ source (.c .h .cc .cpp .cxx "
                      ".hpp .hh .hxx .inc .ino) nor a gettext catalogue (.po .pot)",
                      path.c_str());
    std::string text;
    if (!read_chars_file("--chars-from", path, text, error)) return false;
    return kind == SourceKind::c_source ? add_literal_characters(text, path, set, error)
                                        : add_catalogue_characters(text, path, set, error);
}
