#include "options.h"

#include "c_library_names.h"

#include <cstring>
#include <string_view>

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

// Sets a flag that must not be given twice.
void set_once(bool& flag, const char* arg, Fault& fault) {
    if (flag) fault = {"%s given twice", arg};
    flag = true;
}

bool is_help(const char* arg) {
    return strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0;
}

} // namespace

bool parse_options(int argc, char** argv, Options& options, Fault& fault) {
    options = Options{};
    fault = {};
    bool have_path = false;
    for (int i = 1; i < argc && !fault.format; ++i) {
        const char* arg = argv[i];
        if (is_help(arg)) {
            set_once(options.help, arg, fault);
        } else if (strcmp(arg, "--segments") == 0) {
            set_once(options.segments, arg, fault);
        } else if (strcmp(arg, "--scan-only") == 0) {
            set_once(options.scan_only, arg, fault);
        } else if (strcmp(arg, "--info") == 0) {
            set_once(options.info, arg, fault);
        } else if (strcmp(arg, "--little-endian") == 0) {
            set_once(options.little_endian, arg, fault);
        } else if (strcmp(arg, "-q") == 0) {
            set_once(options.quiet, arg, fault);
        } else if (strcmp(arg, "-i") == 0 || strcmp(arg, "--c-array") == 0) {
            if (options.c_array)
                fault = {"%s given twice", arg};
            else if (i + 1 == argc)
                fault = {"%s needs the array's name", arg};
            else
                fault = array_name_fault(arg, argv[i + 1]);
            if (!fault.format) options.c_array = argv[++i];
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A file whose name starts with '-' is still reachable as ./-name.
            fault = {"unknown option \"%s\"", arg};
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
