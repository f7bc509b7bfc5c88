// A tool's options as one table: the parser finds each argument's row in it, --help writes its
// lines from it, and the tests hold the man page, the README and the CMake function to it.
// Both tools read their arguments with these pieces and by the same rules: "--" ends the
// options, a value follows the option as the next argument or after "=" in the same one, and
// an option given twice is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

struct OptionRow {
    const char* name;       // "--c-array"
    const char* other_name; // another spelling of the same option ("-i"), or null
    const char* value_name; // what the value is called in --help ("NAME"); null: no value
    // The text of --help; a line end starts a line of its own, indented as the first.
    const char* help;
    int action; // what the tool's parser does for the option, from its own enum
    // Given as often as the user likes, each time adding to the others (a file to read).
    bool repeatable = false;
};

// The row of the option an argument names, up to any "="; null for none.
const OptionRow* find_option(std::span<const OptionRow> rows, const char* argument);

// The spelling of the row's option that an argument uses, without any "=value".
const char* option_spelling(const OptionRow& row, const char* argument);

// Where an argument's value begins when it is joined with "=", else null.
const char* joined_value(const char* argument);

// The options an argument list has given so far, to refuse one that comes again: a bit a row,
// so a table has at most 64 rows.
constexpr size_t most_option_rows = 64;
struct GivenOptions {
    uint64_t rows = 0;
};

// Marks the row as given; false when it was already and is not repeatable.
bool give_option(GivenOptions& given, std::span<const OptionRow> rows, const OptionRow* row);

// The width of the options' column in --help: the longest spelling and two blanks on each side.
size_t option_column(std::span<const OptionRow> rows);

// Hands the lines of --help for the rows to put (a callable taking text and its length), a
// piece at a time: "  -i, --c-array NAME  write a C array ...".
template <typename Put> void put_option_help(std::span<const OptionRow> rows, Put put) {
    static const char blanks[] = "                                        ";
    size_t column = option_column(rows);
    for (const OptionRow& row : rows) {
        size_t used = 2;
        put("  ", size_t(2));
        if (row.other_name) {
            put(row.other_name, strlen(row.other_name));
            put(", ", size_t(2));
            used += strlen(row.other_name) + 2;
        }
        put(row.name, strlen(row.name));
        used += strlen(row.name);
        if (row.value_name) {
            put(" ", size_t(1));
            put(row.value_name, strlen(row.value_name));
            used += 1 + strlen(row.value_name);
        }
        for (const char* line = row.help;;) {
            for (size_t pad = column - used; pad;) {
                size_t piece = pad < sizeof blanks - 1 ? pad : sizeof blanks - 1;
                put(blanks, piece);
                pad -= piece;
            }
            const char* end = strchr(line, '\n');
            size_t length = end ? size_t(end - line) : strlen(line);
            put(line, length);
            put("\n", size_t(1));
            if (!end) break;
            line = end + 1;
            used = 0;
        }
    }
}
