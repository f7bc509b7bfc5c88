#include "options.h"

#include "code_set.h"
#include "failure.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>
#include <string>

int font_number(const char* tail, size_t* length) {
    char* end = nullptr;
    long long number = strtoll(tail, &end, 10);
    if (length) *length = size_t(end - tail);
    if (number < INT_MIN) return INT_MIN;
    if (number > INT_MAX) return INT_MAX;
    return int(number);
}

std::string face_from_tail(const char* tail) {
    if (!*tail) return "MS Sans Serif";
    std::string face;
    for (const char* c = tail; *c; ++c)
        if (*c != '"' && *c != '\'') face += *c;
    return face;
}

std::string escape_text(const std::string& text) {
    std::string escaped;
    for (unsigned char c : text) {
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
    while (*text && (quoted || !is_blank(*text))) {
        size_t backslashes = strspn(text, "\\");
        bool before_quote = text[backslashes] == '"';
        size_t kept = before_quote ? backslashes / 2 : backslashes;
        bool plain_quote = before_quote && backslashes % 2 == 1;
        word.append(kept, '\\');
        text += backslashes;
        if (plain_quote) {
            word += '"';
            ++text;
        } else if (before_quote) {
            quoted = !quoted;
            ++text;
        } else if (backslashes == 0) {
            word += *text++;
        }
    }
    return text;
}

static bool is_option(const char* word) {
    return word[0] == '-' && (word[1] == '-' || (word[1] >= 'a' && word[1] <= 'z') ||
                              (word[1] >= 'A' && word[1] <= 'Z'));
}

static const char* const value_options[] = {
    "--points", "--dpi",     "--pixels",    "--cell",    "--charset", "--range",     "-o",
    "--name",   "--preview", "--font-file", "--unicode", "--chars",   "--chars-file"};
static const char* const flag_options[] = {"--bold",  "--italic", "--exit-zero",
                                           "-h",      "--help",   "--version",
                                           "--const", "--strict", "--allow-missing"};

bool option_takes_value(const char* name) {
    for (const char* option : value_options)
        if (strcmp(option, name) == 0) return true;
    return false;
}

static bool is_known(const char* name) {
    if (option_takes_value(name)) return true;
    for (const char* option : flag_options)
        if (strcmp(option, name) == 0) return true;
    return false;
}

// A whole number in decimal, or in hexadecimal after 0x when hex is allowed.
static bool read_number(const char* text, bool hex, long* number) {
    int base = 10;
    if (hex && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if ((base == 10 && !(*text >= '0' && *text <= '9')) ||
        (base == 16 && !((*text >= '0' && *text <= '9') || (*text >= 'a' && *text <= 'f') ||
                         (*text >= 'A' && *text <= 'F'))))
        return false;
    char* end = nullptr;
    errno = 0;
    *number = strtol(text, &end, base);
    return errno == 0 && *end == 0;
}

static bool read_size(const char* option, const char* value, int largest, int* size,
                      std::string& error) {
    long number = 0;
    if (!read_number(value, false, &number) || number < 1 || number > largest) {
        return refuse(error, "%s takes a whole number from 1 to %d, not \"%s\"", option, largest,
                      value);
    }
    *size = int(number);
    return true;
}

static bool read_range(const char* value, CaptureOptions& options, std::string& error) {
    char first[32];
    const char* dash = strchr(value, '-');
    long low = -1;
    long high = -1;
    if (dash && size_t(dash - value) < sizeof first) {
        memcpy(first, value, size_t(dash - value));
        first[dash - value] = 0;
        if (!read_number(first, true, &low) || !read_number(dash + 1, true, &high)) low = -1;
    }
    if (low < 0 || high < low || high > 255)
        return refuse(error,
                      "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x hex with "
                      "FIRST not above LAST, not \"%s\"",
                      value);
    options.range_given = true;
    options.range_first = int(low);
    options.range_last = int(high);
    return true;
}

static bool is_identifier(const char* text) {
    if (!*text || (*text >= '0' && *text <= '9')) return false;
    for (; *text; ++text)
        if (!((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') ||
              (*text >= '0' && *text <= '9') || *text == '_'))
            return false;
    return true;
}

// longest 0: a path, as long as the system takes.
static bool copy_value(const char* option, const char* value, std::string& field, size_t longest,
                       std::string& error) {
    if (longest && strlen(value) > longest) {
        return refuse(error, "%s takes at most %zu characters, not \"%s\"", option, longest, value);
    }
    field = value;
    return true;
}

static bool apply_value(const char* name, const char* value, CaptureOptions& options,
                        std::string& error) {
    if (strcmp(name, "--points") == 0 || strcmp(name, "--pixels") == 0 ||
        strcmp(name, "--cell") == 0) {
        SizeUnit unit = name[2] == 'p' ? (name[3] == 'o' ? SizeUnit::points : SizeUnit::pixels)
                                       : SizeUnit::cell;
        if (options.size_given && options.size_unit != unit)
            return refuse(error, "give one of --points, --pixels and --cell, not %s too", name);
        options.size_unit = unit;
        options.size_given = true;
        return read_size(name, value, largest_size, &options.size, error);
    }
    if (strcmp(name, "--dpi") == 0) return read_size(name, value, largest_dpi, &options.dpi, error);
    if (strcmp(name, "--charset") == 0) {
        for (const CharsetName& charset : charset_names)
            if (strcmp(charset.name, value) == 0) {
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
    if (strcmp(name, "--range") == 0) return read_range(value, options, error);
    if (strcmp(name, "-o") == 0) {
        if (!*value) return refuse(error, "-o takes a file or folder name");
        return copy_value(name, value, options.output, 0, error);
    }
    if (strcmp(name, "--preview") == 0) {
        if (!*value) return refuse(error, "--preview takes a file name");
        return copy_value(name, value, options.preview, 0, error);
    }
    if (strcmp(name, "--font-file") == 0) {
        if (!*value) return refuse(error, "--font-file takes a file name");
        return copy_value(name, value, options.font_file, 0, error);
    }
    if (strcmp(name, "--unicode") == 0) {
        CodeSet checked;
        if (!add_code_ranges(value, checked, error)) return false;
        options.unicode = value;
        return true;
    }
    if (strcmp(name, "--chars") == 0) {
        options.chars_given = true;
        options.chars = value;
        return true;
    }
    if (strcmp(name, "--chars-file") == 0) {
        if (!*value) return refuse(error, "--chars-file takes a file name");
        options.chars_file_given = true;
        options.chars_file = value;
        return true;
    }
    // --name
    if (!is_identifier(value))
        return refuse(error,
                      "--name takes a C identifier (letters, digits and _, not first a digit), "
                      "not \"%s\"",
                      value);
    // The 63 leading characters of an identifier are all a C compiler must tell apart.
    return copy_value(name, value, options.name, 63, error);
}

static void apply_flag(const char* name, CaptureOptions& options) {
    if (strcmp(name, "--bold") == 0)
        options.bold = true;
    else if (strcmp(name, "--italic") == 0)
        options.italic = true;
    else if (strcmp(name, "--exit-zero") == 0)
        options.exit_zero = true;
    else if (strcmp(name, "--version") == 0)
        options.action = Action::version;
    else if (strcmp(name, "--const") == 0)
        options.const_tables = true;
    else if (strcmp(name, "--strict") == 0)
        options.strict = true;
    else if (strcmp(name, "--allow-missing") == 0)
        options.allow_missing = true;
    else
        options.action = Action::help;
}

// A face written after an option that belongs before it would silently be taken as part of
// the face's name. The face's first word is never an option: the options end before it, and
// after -- it may begin with -.
static bool check_face_words(const char* face, std::string& error) {
    std::string word;
    const char* rest = skip_blanks(face);
    if (*rest) rest = next_word(rest, word);
    while (*skip_blanks(rest)) {
        rest = next_word(skip_blanks(rest), word);
        word.resize(std::min(word.find('='), word.size()));
        if (is_known(word.c_str()))
            return refuse(error, "options go before the face: %s", word.c_str());
    }
    return true;
}

bool unicode_capture(const CaptureOptions& options) {
    return !options.unicode.empty() || options.chars_given || options.chars_file_given;
}

// The same option twice is refused rather than letting one of the two win unseen, the rule
// that scanhex follows too.
static bool check_given_once(const char* name, std::vector<std::string>& given,
                             std::string& error) {
    for (const std::string& earlier : given)
        if (earlier == name) return refuse(error, "%s is given twice; give each option once", name);
    given.push_back(name);
    return true;
}

bool parse_options(const char* tail, CaptureOptions& options, std::string& error) {
    options = CaptureOptions{};
    options.action = Action::capture;
    options.face_tail = tail;
    options.size_unit = SizeUnit::points;
    options.size = 8;
    options.code_page = default_code_page;

    std::string read_word;
    std::vector<std::string> given;
    const char* rest = tail;
    for (;;) {
        const char* start = skip_blanks(rest);
        const char* end = next_word(start, read_word);
        char* word = read_word.data();
        if (strcmp(word, "--") == 0) {
            options.face_tail = skip_blanks(end);
            break;
        }
        if (!is_option(word)) break;
        char* value = strchr(word, '=');
        if (value) *value++ = 0;
        if (!is_known(word))
            return refuse(error,
                          "unknown option %s (see --help; a face that begins with - goes after --)",
                          word);
        if (!check_given_once(word, given, error)) return false;
        if (option_takes_value(word)) {
            std::string separate;
            if (!value) {
                const char* value_start = skip_blanks(end);
                if (!*value_start) return refuse(error, "%s needs a value", word);
                end = next_word(value_start, separate);
                value = separate.data();
            }
            if (!apply_value(word, value, options, error)) return false;
        } else {
            if (value) return refuse(error, "%s takes no value", word);
            apply_flag(word, options);
            if (options.action != Action::capture) return true;
        }
        options.face_tail = skip_blanks(end);
        rest = end;
    }

    if (!check_face_words(options.face_tail, error)) return false;
    if (options.dpi && (!options.size_given || options.size_unit != SizeUnit::points)) {
        if (options.size_given) return refuse(error, "--dpi goes with --points");
        options.size_given = true;
    }
    if (unicode_capture(options) && (options.charset_given || options.range_given))
        return refuse(
            error,
            "--unicode, --chars and --chars-file choose the codes themselves; they do not "
            "go with %s",
            options.charset_given ? "--charset" : "--range");
    bool shapes_face = options.size_given || options.bold || options.italic ||
                       options.code_page != default_code_page;
    size_t number_length = 0;
    int number = font_number(options.face_tail, &number_length);
    if (!options.font_file.empty() && number != 0)
        return refuse(error,
                      "--font-file takes a face of the file after the options, not the font "
                      "numbered %.40s",
                      skip_blanks(options.face_tail));
    if (shapes_face && number != 0) {
        char given[64];
        snprintf(given, sizeof given, "%.*s", int(number_length < 40 ? number_length : 40),
                 options.face_tail);
        return refuse(error,
                      "the size, --bold, --italic and --charset shape a face; the font numbered "
                      "%s has its own",
                      skip_blanks(given));
    }
    return true;
}
