// The C array of -i through the system's C compiler: the output compiles as
// a file of its own, strict and in the compiler's default GNU C; two
// translation units that declare it as the README shows link to one array;
// and every name that <stdint.h> or the compiler defines is refused.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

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
    "scan", "_scan9", "int8", "uint32", "int_t", "INT8", "SIZE", "INT_MAX", "Linux", "intmax",
};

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

// The names come from the compiler itself: every macro that <stdint.h> adds
// (strict C23, with the _WIDTH macros) or that the compiler predefines in its
// default mode, and every type the header declares, other than the reserved
// ones with a leading underscore.
std::set<std::string> defined_names(const std::string& dir) {
    std::string header = dir + "/stdint_only.c";
    write_text(header, "#include <stdint.h>\n");
    std::string macros = dir + "/macros.txt";
    std::string types = dir + "/types.txt";
    std::string log = dir + "/cc.log";
    std::set<std::string> names;
    if (!run_command(cc + " -std=c2x -dM -E '" + header + "' >'" + macros + "'", log) ||
        !run_command(cc + " -dM -E '" + header + "' >>'" + macros + "'", log) ||
        !run_command(cc + " -std=c2x -E '" + header + "' >'" + types + "'", log))
        return names;
    std::istringstream macro_lines(read_text(macros));
    for (std::string define, name, rest;
         macro_lines >> define >> name && getline(macro_lines, rest);)
        names.insert(name.substr(0, name.find('(')));
    std::istringstream type_lines(read_text(types));
    for (std::string line; getline(type_lines, line);) {
        if (!line.starts_with("typedef ") || !line.ends_with(";")) continue;
        size_t end = line.size() - 1;
        size_t start = line.find_last_of(" *", end) + 1;
        names.insert(line.substr(start, end - start));
    }
    std::erase_if(names, [](const std::string& name) { return name.starts_with("_"); });
    return names;
}

TEST(ScanhexCArray, RefusesEveryNameTheHeaderOrTheCompilerDefines) {
    TempDir dir;
    write_file(dir.path + "/input.jpg", five_bytes);
    std::set<std::string> names = defined_names(dir.path);
    for (const char* name : {"uint32_t", "UINT32_MAX", "INT8_WIDTH", "SIZE_MAX", "linux"})
        EXPECT_TRUE(names.contains(name)) << name << " not found; the compiler's lists changed";
    for (const std::string& name : names) {
        ScanhexResult run = run_scanhex({"-i", name, "input.jpg"}, dir.path);
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_TRUE(run.err.starts_with("scanhex: -i \"" + name + "\": ")) << run.err;
    }
}

} // namespace
