#include "options.h"

#include "c_library_names.h"
#include "option_table.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const char* default_input = "80x80.jpg";

// Keywords up to C23 are not identifiers, so they cannot name the array.
constexpr const char* c_keywords[] = {
    "alignas",
    "alignof",
    "auto",
    "bool",
    "break",
    "case",
    "char",
    "const",
    "constexpr",
    "continue",
    "default",
    "do",
    "double",
    "else",
    "enum",
    "extern",
    "false",
    "float",
    "for",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "nullptr",
    "register",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "struct",
    "switch",
    "thread_local",
    "true",
    "typedef",
    "typeof",
    "typeof_unqual",
    "union",
    "unsigned",
    "void",
    "volatile",
    "while",
    "_Alignas",
    "_Alignof",
    "_Atomic",
    "_BitInt",
    "_Bool",
    "_Complex",
    "_Decimal128",
    "_Decimal32",
    "_Decimal64",
    "_Generic",
    "_Imaginary",
    "_Noreturn",
    "_Static_assert",
    "_Thread_local",
    // Not standard, but a keyword in GCC's and Clang's default GNU C.
    "asm",
};

// The macros without a leading underscore that GCC and Clang define in their
// default GNU C on the targets we build for ("cc -dM -E - </dev/null"); the
// array's name would turn into a number there.
constexpr const char* compiler_macros[] = {"i386", "linux", "unix"};

bool is_c_identifier(const char* name) {
    auto letter = [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (!letter(name[0])) return false;
    for (const char* c = name + 1; *c != '\0'; ++c)
        if (!letter(*c) && !(*c >= '0' && *c <= '9')) return false;
    return true;
}

bool is_c_keyword(const char* name) {
    for (const char* keyword : c_keywords)
        if (strcmp(name, keyword) == 0) return true;
    return false;
}

// Every name that begins with _ is the compiler's and the C library's at file
// scope, where the array is defined (_STDINT_H, __uint32_t, glibc's
// _tolower), whatever follows the _.
bool is_reserved(const char* name) {
    return name[0] == '_';
}

// Why name cannot name the C array; no fault when it can.
Fault array_name_fault(const char* option, const char* name) {
    if (!is_c_identifier(name)) return {"%s \"%s\": not a C identifier", option, name};
    if (is_c_keyword(name)) return {"%s \"%s\": a C keyword", option, name};
    for (const char* macro : compiler_macros)
        if (strcmp(name, macro) == 0)
            return {"%s \"%s\": a macro that C compilers predefine", option, name};
    if (strcmp(name, "main") == 0)
        return {"%s \"%s\": the name of the program's entry point", option, name};
    if (const char* header = c_library_header(name))
        return {"%s \"%s\": a name that %s defines", option, name, header};
    if (const char* header = c_library_reserving_header(name))
        return {"%s \"%s\": a name that %s reserves", option, name, header};
    if (is_reserved(name))
        return {"%s \"%s\": names that begin with _ are reserved for C at file scope", option,
                name};
    // No refused name ends in _len, so NAME_len is free whenever NAME is.
    return {};
}

enum ScanhexOption {
    option_segments,
    option_scan_only,
    option_info,
    option_c_array,
    option_little_endian,
    option_quiet,
    option_help,
};

// In the order --help lists them.
constexpr OptionRow option_rows[] = {
    {"--segments", nullptr, nullptr, "find the scan by the segment lengths from the start of image",
     option_segments},
    {"--scan-only", nullptr, nullptr, "end the listing at the first marker after the scan data",
     option_scan_only},
    {"--info", nullptr, nullptr, "list the segments (offset, marker, length) instead", option_info},
    {"--c-array", "-i", "NAME", "write a C array NAME and its byte count NAME_len", option_c_array},
    {"--little-endian", nullptr, nullptr, "reverse the four bytes of each word",
     option_little_endian},
    {"-q", nullptr, nullptr, "nothing on standard error but a failure's message", option_quiet},
    {"--help", "-h", nullptr, "show this help", option_help},
};

static_assert(std::size(option_rows) <= most_option_rows);

bool is_help(const char* arg) {
    const OptionRow* row = find_option(option_rows, arg);
    return row && row->action == option_help;
}

void set_flag(Options& options, int action) {
    switch (ScanhexOption(action)) {
    case option_segments:
        options.segments = true;
        break;
    case option_scan_only:
        options.scan_only = true;
        break;
    case option_info:
        options.info = true;
        break;
    case option_little_endian:
        options.little_endian = true;
        break;
    case option_quiet:
        options.quiet = true;
        break;
    case option_help:
        options.help = true;
        break;
    case option_c_array:
        break;
    }
}

} // namespace

std::span<const OptionRow> scanhex_option_table() {
    return option_rows;
}

bool parse_options(int argc, char** argv, Options& options, Fault& fault) {
    options = Options{};
    fault = {};
    bool have_path = false;
    bool options_ended = false;
    GivenOptions given;
    for (int i = 1; i < argc && !fault.format; ++i) {
        const char* arg = argv[i];
        if (!options_ended && strcmp(arg, "--") == 0) {
            options_ended = true;
        } else if (!options_ended && arg[0] == '-' && arg[1] != '\0') {
            const OptionRow* row = find_option(option_rows, arg);
            // A file whose name starts with '-' is still reachable as ./-name or after --.
            if (!row) {
                fault = {"unknown option \"%s\"", arg};
                continue;
            }
            const char* spelling = option_spelling(*row, arg);
            const char* value = joined_value(arg);
            if (!give_option(given, option_rows, row)) {
                fault = {"%s given twice", spelling};
            } else if (!row->value_name) {
                if (value)
                    fault = {"%s takes no value", spelling};
                else
                    set_flag(options, row->action);
            } else {
                if (!value && i + 1 < argc) value = argv[++i];
                if (!value)
                    fault = {"%s needs the array's name", spelling};
                else
                    fault = array_name_fault(spelling, value);
                if (!fault.format) options.c_array = value;
            }
        } else if (have_path) {
            fault = {"a second file \"%s\", after \"%s\"", arg, options.path};
        } else {
            have_path = true;
            options.path = arg;
            options.standard_input = strcmp(arg, "-") == 0;
        }
    }
    if (fault.format) return false;
    if (options.help && argc > 2) {
        int at = 1;
        while (!is_help(argv[at])) ++at;
        fault = {"%s goes alone, not with \"%s\"", argv[at], argv[at == 1 ? 2 : 1]};
        return false;
    }
    if (options.info) {
        const char* shaping = options.scan_only       ? "--scan-only"
                              : options.c_array       ? "-i"
                              : options.little_endian ? "--little-endian"
                                                      : nullptr;
        if (shaping) {
            fault = {"--info lists no words, so %s does not go with it", shaping};
            return false;
        }
    }
    if (!have_path) options.path = default_input;
    return true;
}
