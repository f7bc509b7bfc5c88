// The C array of -i through the system's C compiler: the output compiles as
// a file of its own and in a program that includes every standard header,
// strict and in the compiler's default GNU C; two translation units that
// declare it as the README shows link to one array; and every name that the
// standard headers or the compiler define is refused.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <vector>

namespace {

const Bytes five_bytes = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x0C, 1,    0x01, 0,    2,   0x11,
                          1,    3,    0x11, 1,    0,    0x01, 0x23, 0x45, 0x67, 0x89};

std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs a command of the shell with its standard error in log; on failure the
// test fails with what it wrote there.
bool run_command(const std::string& command, const std::string& log) {
    if (std::system((command + " 2>'" + log + "'").c_str()) == 0) return true;
    ADD_FAILURE() << command << "\n" << read_text(log);
    return false;
}

// Writes the array of five_bytes, named name, into dir/<name>.c.
std::string write_array(const TempDir& dir, const std::string& name) {
    write_file(dir.path + "/input.jpg", five_bytes);
    ScanhexResult run = run_scanhex({"-q", "-i", name, "input.jpg"}, dir.path);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string path = dir.path + "/" + name + ".c";
    write_text(path, run.out);
    return path;
}

const std::string cc = std::string("'") + SCANHEX_TEST_CC + "'";
const std::string strict = " -std=c99 -pedantic-errors -Wall -Wextra -Werror";

// Names next to those refused, which must stay free and compile.
const char* const free_names[] = {
    "scan",   "scan9",  "int8", "uint32", "int_t",  "INT8",   "SIZE",   "Linux",
    "intmax", "Main",   "eof",  "Null",   "stdin1", "Stdout", "errors", "assertion",
    "token",  "stream", "E",    "Exif",   "SIG",    "sine",   "atomic", "thrd",
};

// The headers of a hosted C17 library.
const char* const standard_headers[] = {
    "assert.h",   "complex.h",  "ctype.h",  "errno.h",       "fenv.h",    "float.h",
    "inttypes.h", "iso646.h",   "limits.h", "locale.h",      "math.h",    "setjmp.h",
    "signal.h",   "stdalign.h", "stdarg.h", "stdatomic.h",   "stdbool.h", "stddef.h",
    "stdint.h",   "stdio.h",    "stdlib.h", "stdnoreturn.h", "string.h",  "tgmath.h",
    "threads.h",  "time.h",     "uchar.h",  "wchar.h",       "wctype.h",
};

// A C file that includes every standard header.
std::string write_all_headers(const std::string& dir) {
    std::string text;
    for (const char* header : standard_headers) text += std::string("#include <") + header + ">\n";
    std::string path = dir + "/all_headers.h";
    write_text(path, text);
    return path;
}

TEST(ScanhexCArray, CompilesOnItsOwn) {
    TempDir dir;
    for (const char* name : free_names) {
        SCOPED_TRACE(name);
        std::string c_file = write_array(dir, name);
        std::string object = "'" + dir.path + "/array.o'";
        std::string log = dir.path + "/cc.log";
        run_command(cc + strict + " -c '" + c_file + "' -o " + object, log);
        run_command(cc + " -Wall -Wextra -Werror -c '" + c_file + "' -o " + object, log);
    }
}

// A program that includes every standard header, the array's file among them,
// compiles and reads the array, strict in C17 and in the compiler's default
// GNU C (where the C library declares POSIX's names besides).
TEST(ScanhexCArray, CompilesBesideEveryStandardHeader) {
    TempDir dir;
    std::string headers = write_all_headers(dir.path);
    for (const char* name : free_names) {
        SCOPED_TRACE(name);
        std::string c_file = write_array(dir, name);
        std::string program = dir.path + "/program.c";
        write_text(program, "#include \"" + headers + "\"\n#include \"" + c_file +
                                "\"\nint main(void) { return " + name +
                                "[0] == 0x01234567 ? 0 : 1; }\n");
        std::string binary = "'" + dir.path + "/program'";
        std::string log = dir.path + "/cc.log";
        for (std::string mode : {" -std=c17 -pedantic-errors", ""}) {
            if (run_command(cc + mode + " -Wall -Wextra -Werror '" + program + "' -o " + binary,
                            log))
                run_command(binary, log);
        }
    }
}

// As the README has it: the array in a .c file of its own, a header that
// declares it, and two files that use it through the header.
TEST(ScanhexCArray, TwoTranslationUnitsShareOneArray) {
    TempDir dir;
    std::string array = write_array(dir, "logo");
    write_text(dir.path + "/logo.h", "#include <stdint.h>\n"
                                     "extern const uint32_t logo[];\n"
                                     "extern const uint32_t logo_len;\n");
    write_text(dir.path + "/first.c",
               "#include \"logo.h\"\n#include <stdio.h>\n"
               "void print_length(void);\n"
               "int main(void) {\n"
               "    printf(\"%08lX %08lX\\n\", (unsigned long)logo[0], (unsigned long)logo[1]);\n"
               "    print_length();\n"
               "    return 0;\n"
               "}\n");
    write_text(dir.path + "/second.c",
               "#include \"logo.h\"\n#include <stdio.h>\n"
               "void print_length(void);\n"
               "void print_length(void) { printf(\"%lu\\n\", (unsigned long)logo_len); }\n");
    std::string program = dir.path + "/program";
    // The array's file sees the header too, so the declarations must match it.
    ASSERT_TRUE(run_command(cc + strict + " -include '" + dir.path + "/logo.h' '" + array + "' '" +
                                dir.path + "/first.c' '" + dir.path + "/second.c' -o '" + program +
                                "'",
                            dir.path + "/cc.log"));
    ASSERT_TRUE(
        run_command("'" + program + "' >'" + dir.path + "/out.txt'", dir.path + "/run.log"));
    EXPECT_EQ(read_text(dir.path + "/out.txt"), "01234567 89000000\n5\n");
}

bool is_identifier_character(char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The identifier that ends just before text[end], blanks and an array bound
// ("jmp_buf[1]") passed over; empty when none stands there.
std::string identifier_before(const std::string& text, size_t end) {
    while (end > 0 && text[end - 1] == ' ') --end;
    if (end > 0 && text[end - 1] == ']') end = text.rfind('[', end - 1);
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && is_identifier_character(text[start - 1])) --start;
    return text.substr(start, end - start);
}

// Every place where the word stands as a token of its own.
std::vector<size_t> word_places(const std::string& text, const std::string& word) {
    std::vector<size_t> places;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t end = at + word.size();
        if ((at == 0 || !is_identifier_character(text[at - 1])) &&
            (end == text.size() || !is_identifier_character(text[end])))
            places.push_back(at);
    }
    return places;
}

// The names the preprocessed headers declare: each function (the identifier
// before the first parenthesis of an extern declaration) and each typedef
// (the identifier before the semicolon that ends it, outside braces).
void add_declared_names(const std::string& text, std::set<std::string>& names) {
    for (size_t at : word_places(text, "extern")) {
        size_t end = text.find_first_of("(;", at);
        if (end != std::string::npos && text[end] == '(')
            names.insert(identifier_before(text, end));
    }
    for (size_t at : word_places(text, "typedef")) {
        int depth = 0;
        size_t end = at;
        for (; end < text.size() && !(depth == 0 && text[end] == ';'); ++end)
            depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
        if (end < text.size()) names.insert(identifier_before(text, end));
    }
}

// The names come from the compiler itself: every macro, function and type of
// the standard headers in strict C17 and C2x (<stdint.h>'s _WIDTH macros
// among them), and every macro the compiler predefines in its default mode.
std::set<std::string> defined_names(const std::string& dir) {
    std::string headers = write_all_headers(dir);
    std::string empty = dir + "/empty.c";
    write_text(empty, "");
    std::string macros = dir + "/macros.txt";
    std::string declarations = dir + "/declarations.txt";
    std::string log = dir + "/cc.log";
    std::set<std::string> names;
    if (!run_command(cc + " -dM -E '" + empty + "' >'" + macros + "'", log)) return names;
    for (std::string mode : {" -std=c17", " -std=c2x"}) {
        if (!run_command(cc + mode + " -x c -dM -E '" + headers + "' >>'" + macros + "'", log) ||
            !run_command(cc + mode + " -x c -P -E '" + headers + "' >'" + declarations + "'", log))
            return names;
        add_declared_names(read_text(declarations), names);
    }
    std::istringstream macro_lines(read_text(macros));
    for (std::string define, name, rest;
         macro_lines >> define >> name && getline(macro_lines, rest);)
        names.insert(name.substr(0, name.find('(')));
    names.erase("");
    return names;
}

TEST(ScanhexCArray, RefusesEveryNameTheHeadersOrTheCompilerDefine) {
#ifdef SCANHEX_SANITIZED
    GTEST_SKIP() << "too slow under the sanitizers, a run a name; which names are refused is no "
                    "memory matter, and the table of refused command lines runs there";
#endif
    TempDir dir;
    write_file(dir.path + "/input.jpg", five_bytes);
    std::set<std::string> names = defined_names(dir.path);
    for (const char* name : {"uint32_t", "UINT32_MAX", "INT8_WIDTH", "SIZE_MAX", "linux", "stdin",
                             "EOF", "errno", "assert", "printf", "sinf", "div_t", "jmp_buf",
                             "va_list", "thrd_create", "EPERM", "__uint32_t", "_IOFBF"})
        EXPECT_TRUE(names.contains(name)) << name << " not found; the compiler's lists changed";
    // The list is long, so the runs go three at a time.
    std::vector<std::string> all(names.begin(), names.end());
    for (size_t first = 0; first < all.size(); first += 3) {
        struct Run {
            std::string name;
            int out_fd, err_fd, pid;
        };
        std::vector<Run> runs;
        for (size_t at = first; at < all.size() && at < first + 3; ++at) {
            int out_fd = memfd_create("out", MFD_CLOEXEC);
            int err_fd = memfd_create("err", MFD_CLOEXEC);
            int pid = start_scanhex({"-i", all[at], "input.jpg"}, dir.path, out_fd, err_fd);
            runs.push_back({all[at], out_fd, err_fd, pid});
        }
        for (const Run& run : runs) {
            EXPECT_EQ(wait_scanhex(run.pid), 1) << run.name;
            EXPECT_EQ(take_text(run.out_fd), "") << run.name;
            std::string err = take_text(run.err_fd);
            EXPECT_TRUE(err.starts_with("scanhex: -i \"" + run.name + "\": ")) << err;
        }
    }
}

} // namespace
