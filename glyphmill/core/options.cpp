/*
 * Turns the command-line tail, a single string, into a CaptureOptions. parse_options takes the
 * tail word by word, finds each option's row in option_rows and lets apply_option store or refuse
 * its value; the first word that is no option begins the face or font number. Rules that tie
 * options to one another are checked only after the last option, so the order in which they were
 * given does not matter. Refusals go through refuse into the caller's error string and come back
 * as false. The result's face_tail points into the tail itself, so the tail must outlive it.
 */
#include "options.h"

#include "code_set.h"
#include "failure.h"

#include "numbers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

// Reads through long long so that a number beyond int can still be compared and clamped:
// 99999999999 gives INT_MAX. A tail that begins with no number gives 0 and a length of 0, which is
// how a face name is told from a numbered font.
int font_number(const char* tail, size_t* length) {
    char* end = nullptr;
    long long number = strtoll(tail, &end, 10);
    if (length) *length = size_t(end - tail);
    if (number < INT_MIN) return INT_MIN;
    if (number > INT_MAX) return INT_MAX;
    return int(number);
}

std::string face_from_tail(const char* tail) {
    // Only a wholly empty tail gets the default; a tail of nothing but quotes ends as an empty
    // face.
    if (!*tail) return "MS Sans Serif";
    std::string face;
    // Quotes go wherever they stand, not just at the ends, and blanks stay as they are.
    for (const char* c = tail; *c; ++c)
        if (*c != '"' && *c != '\'') face += *c;
    return face;
}

std::string escape_text(const std::string& text) {
    std::string escaped;
    // Taken as unsigned char so that a byte from 0x80 up stays positive: 0xe9 prints as \xe9,
    // where a negative char would be widened and print as ffffffe9.
    for (unsigned char c : text) {
        // Five bytes hold the longest piece, the four characters of \xHH, and its terminator.
        char piece[5];
        if (c == '\n')
            snprintf(piece, sizeof piece, "\\n");
        else if (c == '\t')
            snprintf(piece, sizeof piece, "\\t");
        else if (c == '\r')
            snprintf(piece, sizeof piece, "\\r");
        else if (c == '\\')
            snprintf(piece, sizeof piece, "\\\\");
        else if (c < 0x20 || c > 0x7e)
            snprintf(piece, sizeof piece, "\\x%02x", c);
        else
            snprintf(piece, sizeof piece, "%c", c);
        // A zero byte has become \x00 by now, so appending the piece as a C string loses nothing.
        escaped += piece;
    }
    return escaped;
}

struct CharsetName {
    const char* name;
    int charset;
    int code_page;
};

// The LOGFONT character sets and the Windows code pages they draw in.
static const CharsetName charset_names[] = {
    {"ansi", 0, 1252},     {"easteurope", 238, 1250}, {"russian", 204, 1251},
    {"greek", 161, 1253},  {"turkish", 162, 1254},    {"hebrew", 177, 1255},
    {"arabic", 178, 1256}, {"baltic", 186, 1257},     {"vietnamese", 163, 1258},
    {"thai", 222, 874},    {"oem", 255, 437},
};

// The upper limit for --points, --pixels and --cell alike, whatever the unit.
constexpr int largest_size = 1000;
constexpr int largest_dpi = 10000;

static bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

static const char* skip_blanks(const char* text) {
    while (is_blank(*text)) ++text;
    return text;
}

// The next word of the tail into word, as Windows' C runtime splits a command line: up to the
// next blank outside double quotes, the quotes dropped. Backslashes are plain characters except
// right before a double quote, where each pair stands for one backslash and an odd one makes
// the quote a plain character; so any word, an empty one or one holding quotes, can be passed.
// Returns where the word ends.
static const char* next_word(const char* text, std::string& word) {
    word.clear();
    bool quoted = false;
    // A blank ends the word only outside quotes, so a quote left open takes in all the rest of the
    // tail.
    while (*text && (quoted || !is_blank(*text))) {
        // The whole run of backslashes is measured first, because its meaning depends on what
        // follows it. Reading the character after the run is within bounds: at worst it is the
        // terminator.
        size_t backslashes = strspn(text, "\\");
        bool before_quote = text[backslashes] == '"';
        // Three backslashes and a quote keep one backslash and a plain quote; two and a quote keep
        // one, and the quote opens or closes quoting. Without a quote behind them all are kept.
        size_t kept = before_quote ? backslashes / 2 : backslashes;
        bool plain_quote = before_quote && backslashes % 2 == 1;
        word.append(kept, '\\');
        text += backslashes;
        if (plain_quote) {
            word += '"';
            ++text;
        } else if (before_quote) {
            // The quote itself is dropped but the word goes on, so a"b c"d is the one word ab cd.
            quoted = !quoted;
            ++text;
        } else if (backslashes == 0) {
            // Copied only when no backslashes were taken in this round. After a run of them the
            // text already stands at a new character, which must pass the loop's test first, as it
            // may be a blank or the end.
            word += *text++;
        }
    }
    return text;
}

// A lone - and a number such as -5 are no options and so begin the face. An empty word fails at
// the first test, before anything past its terminator is read.
static bool is_option(const char* word) {
    return word[0] == '-' && (word[1] == '-' || (word[1] >= 'a' && word[1] <= 'z') ||
                              (word[1] >= 'A' && word[1] <= 'Z'));
}

// What each option does, for the switch in apply_option.
enum GlyphmillOption {
    // A new option needs a value here, a row in option_rows that carries it and a case in
    // apply_option.
    option_points,
    option_dpi,
    option_pixels,
    option_cell,
    option_bold,
    option_italic,
    option_charset,
    option_range,
    option_unicode,
    option_chars,
    option_chars_file,
    option_chars_from,
    option_text,
    option_output,
    option_name,
    option_exit_zero,
    option_const,
    option_strict,
    option_allow_missing,
    option_format,
    option_preview,
    option_font_file,
    option_help,
    option_version,
};

// In the order --help lists them.
static const OptionRow option_rows[] = {
    {"--points", nullptr, "N", "N points (default 8), at the screen's resolution or --dpi",
     option_points},
    {"--dpi", nullptr, "N", "N dots per inch for --points:  --points 10 --dpi 120", option_dpi},
    {"--pixels", nullptr, "N", "an em of N pixels:  --pixels 12", option_pixels},
    {"--cell", nullptr, "N", "a character cell N pixels high:  --cell 16", option_cell},
    {"--bold", nullptr, nullptr,
     "the bold face, made from the regular one where the family\nhas none", option_bold},
    {"--italic", nullptr, nullptr, "the italic face, made in the same way", option_italic},
    {"--charset", nullptr, "NAME",
     "the code page: ansi (1252, the default), easteurope\n(1250), russian (1251), greek (1253), "
     "turkish (1254),\nhebrew (1255), arabic (1256), baltic (1257), vietnamese\n(1258), thai "
     "(874), oem (437)",
     option_charset},
    {"--range", nullptr, "FIRST-LAST",
     "only the codes FIRST to LAST, decimal or 0x hex:\n--range 0x20-0x7e", option_range},
    {"--unicode", nullptr, "LIST",
     "capture by code point: code points and ranges, decimal,\n0x or U+ hex:  --unicode "
     "U+0020-U+007E,U+0400-U+045F",
     option_unicode},
    {"--chars", nullptr, "TEXT", "the characters of TEXT (UTF-8), by code point", option_chars},
    {"--chars-file", nullptr, "FILE", "the characters of the UTF-8 FILE (line ends aside)",
     option_chars_file},
    {"--chars-from", nullptr, "FILE",
     "the characters of the string literals of the C or C++\nsource FILE, or of the translations "
     "of the gettext\ncatalogue FILE (.po); once for each file",
     option_chars_from, true},
    {"--text", nullptr, "FILE",
     "the characters of the UTF-8 FILE of strings, one a line,\neach after its field's width in "
     "pixels and a tab where\nit has one (80<TAB>Save); a string wider than its field\nis named, "
     "and refused with --strict. These five\ncombine, and not with --charset or --range",
     option_text},
    {"-o", nullptr, "PATH",
     "write PATH, or the usual name into the folder PATH; - is\nstandard output", option_output},
    {"--name", nullptr, "TAG", "name the identifiers (and the file) after the C identifier\nTAG",
     option_name},
    {"--exit-zero", nullptr, nullptr, "end with status 0 instead of 1 when the file is written",
     option_exit_zero},
    {"--const", nullptr, nullptr, "static const tables, kept in flash by firmware builds",
     option_const},
    {"--format", nullptr, "FORMAT",
     "classic (the default) or compact: each glyph cropped to\nits ink and bit-packed, drawn by "
     "the glyphmill::text\nlibrary; the characters are chosen by code point",
     option_format},
    {"--strict", nullptr, nullptr,
     "refuse a face that is not installed (status 2) instead of\ndrawing Windows' fallback face "
     "in its place",
     option_strict},
    {"--allow-missing", nullptr, nullptr,
     "with --strict, draw the characters the face lacks as its\nbox all the same",
     option_allow_missing},
    {"--preview", nullptr, "FILE",
     "also draw every glyph into the PNG picture FILE:\n--preview dejavu.png", option_preview},
    {"--font-file", nullptr, "PATH",
     "capture a font file that is not installed (TrueType,\nOpenType, FON; PCF and BDF on "
     "Linux); a face after the\noptions chooses among its families:  --font-file my.bdf",
     option_font_file},
    {"--help", "-h", nullptr, "this text", option_help},
    {"--version", nullptr, nullptr, "the version", option_version},
};

// A table that outgrows most_option_rows stops the build here.
static_assert(std::size(option_rows) <= most_option_rows);

std::span<const OptionRow> glyphmill_option_table() {
    // The table is static, so the span stays valid for as long as the program runs.
    return option_rows;
}

bool option_takes_value(const char* name) {
    const OptionRow* row = find_option(option_rows, name);
    // value_name does double duty: it is the placeholder in the help and the sign that a value is
    // needed. An unknown option gives false, just like one that takes no value.
    return row && row->value_name;
}

static bool read_size(const char* option, const char* value, int largest, int* size,
                      std::string& error) {
    uint32_t number = 0;
    // read_number is given only an upper limit, so zero needs the test of its own. *size is
    // written only once the number has passed both.
    if (read_number(value, strlen(value), NumberForms::decimal, uint32_t(largest), &number) !=
            NumberRead::read ||
        number < 1) {
        return refuse(error, "%s takes a whole number from 1 to %d, not \"%s\"", option, largest,
                      value);
    }
    *size = int(number);
    return true;
}

static bool read_code_range(const char* value, CaptureOptions& options, std::string& error) {
    NumberRange range;
    // The limit is 255 because these are the codes of a code page. 0x20-0x7e is stored as 32 and
    // 126, and the options stay untouched if the range is refused.
    if (read_range(value, strlen(value), NumberForms::decimal_or_hex, RangeForms::pair, 255,
                   &range) != RangeRead::read)
        return refuse(error,
                      "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x hex with "
                      "FIRST not above LAST, not \"%s\"",
                      value);
    options.range_given = true;
    options.range_first = int(range.first);
    options.range_last = int(range.last);
    return true;
}

static bool set_size(const char* name, SizeUnit unit, const char* value, CaptureOptions& options,
                     std::string& error) {
    // The default unit is points with size_given still false, so --pixels alone passes, while
    // --points 10 --pixels 12 is refused at the second option.
    if (options.size_given && options.size_unit != unit)
        return refuse(error, "give one of --points, --pixels and --cell, not %s too", name);
    options.size_unit = unit;
    options.size_given = true;
    return read_size(name, value, largest_size, &options.size, error);
}

static bool set_charset(const char* value, CaptureOptions& options, std::string& error) {
    // Names match exactly, case included.
    for (const CharsetName& charset : charset_names)
        if (strcmp(charset.name, value) == 0) {
            // Recorded apart from the values, since --charset ansi leaves the default code page in
            // place and must still clash with --unicode and its kin.
            options.charset_given = true;
            options.charset = charset.charset;
            options.code_page = charset.code_page;
            return true;
        }
    return refuse(error,
                  "--charset takes ansi, easteurope, russian, greek, turkish, hebrew, arabic, "
                  "baltic, vietnamese, thai or oem, not \"%s\"",
                  value);
}

static bool is_identifier(const char* text) {
    // An empty name is refused here; the loop below would let it through.
    if (!*text || (*text >= '0' && *text <= '9')) return false;
    for (; *text; ++text)
        if (!((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') ||
              (*text >= '0' && *text <= '9') || *text == '_'))
            return false;
    return true;
}

// A file name: empty names nothing, so it is refused rather than taken as the default.
static bool set_file(const char* name, const char* value, const char* what, std::string& field,
                     std::string& error) {
    if (!*value) return refuse(error, "%s takes a %s", name, what);
    // The field has to hold a copy: value points into a string that parse_options gives up before
    // the next option.
    field = value;
    return true;
}

static bool set_name(const char* value, CaptureOptions& options, std::string& error) {
    if (!is_identifier(value))
        return refuse(error,
                      "--name takes a C identifier (letters, digits and _, not first a digit), "
                      "not \"%s\"",
                      value);
    // The 63 leading characters of an identifier are all a C compiler must tell apart.
    if (strlen(value) > 63)
        return refuse(error, "--name takes at most 63 characters, not \"%s\"", value);
    options.name = value;
    return true;
}

static bool set_format(const char* value, CaptureOptions& options, std::string& error) {
    if (strcmp(value, "classic") != 0 && strcmp(value, "compact") != 0)
        return refuse(error, "--format takes classic or compact, not \"%s\"", value);
    // The test above leaves just two names, so whatever is not compact is classic.
    options.format = strcmp(value, "compact") == 0 ? FileFormat::compact : FileFormat::classic;
    return true;
}

// value is null for an option that takes none.
static bool apply_option(const OptionRow& row, const char* value, CaptureOptions& options,
                         std::string& error) {
    // There is no default case, so a compiler that warns about switches over an enum can point out
    // an option without one. An action with no case would fall out below and be accepted without
    // effect.
    switch (GlyphmillOption(row.action)) {
    case option_points:
        return set_size(row.name, SizeUnit::points, value, options, error);
    case option_pixels:
        return set_size(row.name, SizeUnit::pixels, value, options, error);
    case option_cell:
        return set_size(row.name, SizeUnit::cell, value, options, error);
    case option_dpi:
        return read_size(row.name, value, largest_dpi, &options.dpi, error);
    case option_charset:
        return set_charset(value, options, error);
    case option_range:
        return read_code_range(value, options, error);
    case option_output:
        return set_file(row.name, value, "file or folder name", options.output, error);
    case option_preview:
        return set_file(row.name, value, "file name", options.preview, error);
    case option_font_file:
        return set_file(row.name, value, "file name", options.font_file, error);
    case option_unicode:
        return read_code_ranges(value, options.unicode, error);
    case option_chars:
        // The flag is needed because --chars "" is accepted: its text is empty, yet it still asks
        // for a capture by code point.
        options.chars_given = true;
        options.chars = value;
        return true;
    case option_chars_file:
        if (!set_file(row.name, value, "file name", options.chars_file, error)) return false;
        options.chars_file_given = true;
        return true;
    case option_chars_from:
        if (!*value) return refuse(error, "--chars-from takes a file name");
        // Each use adds a file, in the order given, where the file options above replace a single
        // field.
        options.chars_from.push_back(value);
        return true;
    case option_text:
        return set_file(row.name, value, "file name", options.text, error);
    case option_name:
        return set_name(value, options, error);
    case option_bold:
        options.bold = true;
        return true;
    case option_italic:
        options.italic = true;
        return true;
    case option_exit_zero:
        options.exit_zero = true;
        return true;
    case option_const:
        options.const_tables = true;
        return true;
    case option_strict:
        options.strict = true;
        return true;
    case option_allow_missing:
        options.allow_missing = true;
        return true;
    case option_format:
        return set_format(value, options, error);
    case option_help:
        options.action = Action::help;
        return true;
    case option_version:
        options.action = Action::version;
        return true;
    }
    return true;
}

// A face written after an option that belongs before it would silently be taken as part of
// the face's name. The face's first word is never an option: the options end before it, and
// after -- it may begin with -.
static bool check_face_words(const char* face, std::string& error) {
    std::string word;
    const char* rest = skip_blanks(face);
    // Passes over the first word. A face quoted as a whole is one word, so "Some Face --bold" in
    // quotes is accepted as a name.
    if (*rest) rest = next_word(rest, word);
    while (*skip_blanks(rest)) {
        rest = next_word(skip_blanks(rest), word);
        // Cuts the word at its = so that --points=12 is looked up and named as --points. Without
        // an = find gives npos, and min keeps the whole word.
        word.resize(std::min(word.find('='), word.size()));
        if (find_option(option_rows, word.c_str()))
            return refuse(error, "options go before the face: %s", word.c_str());
    }
    return true;
}

bool unicode_capture(const CaptureOptions& options) {
    return !options.unicode.empty() || options.chars_given || options.chars_file_given ||
           !options.chars_from.empty() || !options.text.empty();
}

bool parse_options(const char* tail, CaptureOptions& options, std::string& error) {
    // Clears whatever the caller's struct held before, so that no flag or list of an earlier parse
    // survives.
    options = CaptureOptions{};
    options.action = Action::capture;
    options.face_tail = tail;
    options.size_unit = SizeUnit::points;
    // size_given stays false: the checks below must tell these default 8 points from a size that
    // was asked for.
    options.size = 8;
    options.code_page = default_code_page;

    std::string read_word;
    GivenOptions given;
    const char* rest = tail;
    for (;;) {
        const char* start = skip_blanks(rest);
        const char* end = next_word(start, read_word);
        // The word is a copy that may be written to; cutting it at = below leaves the caller's
        // tail as it was.
        char* word = read_word.data();
        if (strcmp(word, "--") == 0) {
            // What follows -- is taken as the face even where it begins with -, and it is not
            // looked up as an option.
            options.face_tail = skip_blanks(end);
            break;
        }
        // The word was read only for this test. The face is taken from the tail itself, quotes
        // included, at the place where the last option left face_tail.
        if (!is_option(word)) break;
        const OptionRow* row = find_option(option_rows, word);
        const char* value = joined_value(word);
        // Puts an end in place of the =, so that word is the bare name for the messages below: in
        // --points=12 the value starts at index 9 and index 8 becomes the terminator.
        if (value) word[value - 1 - word] = 0;
        if (!row)
            return refuse(error,
                          "unknown option %s (see --help; a face that begins with - goes after --)",
                          word);
        // The same option twice is refused rather than letting one of the two win unseen.
        if (!give_option(given, option_rows, row))
            return refuse(error, "%s is given twice; give each option once", word);
        // Declared outside the block below because value may point into it until apply_option has
        // run.
        std::string separate;
        if (row->value_name && !value) {
            const char* value_start = skip_blanks(end);
            // Only the end of the tail counts as no value: in --chars "" the quotes are still
            // there to be read, and give an empty value.
            if (!*value_start) return refuse(error, "%s needs a value", word);
            // The next word is the value whatever it looks like, so -o - works, and --points
            // --bold is refused by read_size for its value.
            end = next_word(value_start, separate);
            value = separate.c_str();
        }
        if (!row->value_name && value) return refuse(error, "%s takes no value", word);
        if (!apply_option(*row, value, options, error)) return false;
        // Help and version end the parse at once: later words go unread and the checks below are
        // skipped, though a bad option before them has already been refused.
        if (options.action != Action::capture) return true;
        options.face_tail = skip_blanks(end);
        rest = end;
    }

    if (!check_face_words(options.face_tail, error)) return false;
    // Passes when points were asked for. Otherwise a size that was given is in pixels or cells,
    // which a resolution cannot apply to, and no size at all means the default 8 points.
    if (options.dpi && (!options.size_given || options.size_unit != SizeUnit::points)) {
        if (options.size_given) return refuse(error, "--dpi goes with --points");
        // A resolution alone now counts as a size, so --dpi 120 2 is refused below, as a numbered
        // font cannot be resized.
        options.size_given = true;
    }
    if (unicode_capture(options) && (options.charset_given || options.range_given))
        return refuse(error,
                      "--unicode, --chars, --chars-file, --chars-from and --text choose the codes "
                      "themselves; they do not go with %s",
                      options.charset_given ? "--charset" : "--range");
    // The compact format keys its glyphs by code point, which a code page's codes are not.
    if (options.format == FileFormat::compact && !unicode_capture(options))
        return refuse(error, "--format compact takes the characters by code point: choose them "
                             "with --unicode, --chars or --chars-file");
    // Compares the code page rather than charset_given: --charset greek 2 is refused, since 1253
    // is not the default, while --charset ansi 2 changes nothing and passes.
    bool shapes_face = options.size_given || options.bold || options.italic ||
                       options.code_page != default_code_page;
    size_t number_length = 0;
    int number = font_number(options.face_tail, &number_length);
    // Any number but 0 is refused, negative ones and those above highest_font_number too.
    if (!options.font_file.empty() && number != 0)
        return refuse(error,
                      "--font-file takes a face of the file after the options, not the font "
                      "numbered %.40s",
                      skip_blanks(options.face_tail));
    if (shapes_face && number != 0) {
        char given[64];
        // Quotes only the number and not the text behind it. The cap of 40 characters keeps a long
        // run of digits within the buffer, and the precision of %.*s has to be an int.
        snprintf(given, sizeof given, "%.*s", int(number_length < 40 ? number_length : 40),
                 options.face_tail);
        return refuse(error,
                      "the size, --bold, --italic and --charset shape a face; the font numbered "
                      "%s has its own",
                      skip_blanks(given));
    }
    return true;
}
