// The shared reading of an option table: lookup by either spelling, the value after "=", the
// record of options given, and the lines of --help.
#include "option_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests below pick rows by index and compare their addresses, so a new row belongs at the end,
// and the expected help text changes with it.
const OptionRow rows[] = {
    {"--c-array", "-i", "NAME", "write a C array NAME", 0},
    {"-q", nullptr, nullptr, "quiet", 1},
    {"--help", "-h", nullptr, "this text,\nand more", 2},
};

// A spelling must match whole: neither "--c-arr" nor "--c-arrayx=1" finds the --c-array row. The
// split is at the first equals sign, so "--c-array=a=b" has the value "a=b".
TEST(OptionTable, FindsEitherSpellingUpToTheEqualsSign) {
    struct Case {
        const char* argument;
        const OptionRow* row;
        const char* spelling;
        // An empty string differs from null: "--c-array=" joins an empty value, "--c-array" none.
        const char* value; // null: none joined
    };
    const Case cases[] = {
        {"--c-array", &rows[0], "--c-array", nullptr},
        {"-i", &rows[0], "-i", nullptr},
        {"-i=logo", &rows[0], "-i", "logo"},
        {"--c-array=a=b", &rows[0], "--c-array", "a=b"},
        {"--c-array=", &rows[0], "--c-array", ""},
        {"-q", &rows[1], "-q", nullptr},
        {"-q=1", &rows[1], "-q", "1"},
        {"-h", &rows[2], "-h", nullptr},
        {"--c-arr", nullptr, nullptr, nullptr},
        {"--c-arrayx=1", nullptr, nullptr, "1"},
        {"-", nullptr, nullptr, nullptr},
        {"=-q", nullptr, nullptr, "-q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const OptionRow* row = find_option(rows, c.argument);
        EXPECT_EQ(row, c.row);
        if (row) {
            EXPECT_STREQ(option_spelling(*row, c.argument), c.spelling);
        }
        // Checked for unknown options too, since the value depends on the argument alone: "-q=1"
        // gives "1" although that row names no value.
        const char* value = joined_value(c.argument);
        if (c.value)
            EXPECT_STREQ(value, c.value);
        else
            EXPECT_EQ(value, nullptr);
    }
}

TEST(OptionTable, EachRowGivenOnce) {
    GivenOptions given;
    EXPECT_TRUE(give_option(given, rows, &rows[0]));
    EXPECT_TRUE(give_option(given, rows, &rows[2]));
    // A repeat is refused even with another row given in between, and rows may come in any order.
    EXPECT_FALSE(give_option(given, rows, &rows[0]));
    EXPECT_TRUE(give_option(given, rows, &rows[1]));
    EXPECT_FALSE(give_option(given, rows, &rows[2]));
}

TEST(OptionTable, HelpLinesInOneColumn) {
    std::string help;
    // Pieces are appended by length, so the test does not depend on how the text is cut up.
    put_option_help(rows, [&help](const char* text, size_t length) { help.append(text, length); });
    // The widest left part, "-i, --c-array NAME", has 18 characters; with two blanks on each side
    // the help starts after 22, as does its continued line.
    EXPECT_EQ(help, "  -i, --c-array NAME  write a C array NAME\n"
                    "  -q                  quiet\n"
                    "  -h, --help          this text,\n"
                    "                      and more\n");
}

} // namespace
