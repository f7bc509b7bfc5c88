#include "options.h"

#include <cstring>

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
};

bool is_c_identifier(const char* name) {
    auto letter = [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (!letter(name[0])) return false;
    for (const char* c = name + 1; *c != '\0'; ++c)
        if (!letter(*c) && !(*c >= '0' && *c <= '9')) return false;
    for (const char* keyword : c_keywords)
        if (strcmp(name, keyword) == 0) return false;
    return true;
}

// Sets a flag that must not be given twice.
bool set_once(bool& flag) {
    if (flag) return false;
    flag = true;
    return true;
}

} // namespace

bool parse_options(int argc, char** argv, Options& options) {
    options = Options{};
    bool have_path = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool ok = true;
        if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            ok = set_once(options.help);
        } else if (strcmp(arg, "--segments") == 0) {
            ok = set_once(options.segments);
        } else if (strcmp(arg, "--scan-only") == 0) {
            ok = set_once(options.scan_only);
        } else if (strcmp(arg, "--info") == 0) {
            ok = set_once(options.info);
        } else if (strcmp(arg, "--little-endian") == 0) {
            ok = set_once(options.little_endian);
        } else if (strcmp(arg, "-q") == 0) {
            ok = set_once(options.quiet);
        } else if (strcmp(arg, "-i") == 0 || strcmp(arg, "--c-array") == 0) {
            ok = options.c_array == nullptr && i + 1 < argc && is_c_identifier(argv[i + 1]);
            if (ok) options.c_array = argv[++i];
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A file whose name starts with '-' is still reachable as ./-name.
            ok = false;
        } else {
            ok = set_once(have_path);
            options.path = arg;
        }
        if (!ok) return false;
    }
    if (options.help) return argc == 2;
    if (options.info && (options.scan_only || options.c_array || options.little_endian))
        return false;
    if (!have_path) options.path = default_input;
    return true;
}
