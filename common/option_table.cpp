/*
 * Matches command-line arguments against a table of options, tracks which rows were given, and
 * measures the table for --help. find_option returns a pointer into the caller's table and
 * give_option turns it back into an index, so both must be handed the same table.
 */
#include "option_table.h"

// An option's name, as it stands in an argument before any "=".
static bool names(const char* name, const char* argument, size_t length) {
    return name && strlen(name) == length && memcmp(name, argument, length) == 0;
}

const OptionRow* find_option(std::span<const OptionRow> rows, const char* argument) {
    size_t length = strcspn(argument, "=");
    for (const OptionRow& row : rows)
        if (names(row.name, argument, length) || names(row.other_name, argument, length))
            return &row;
    return nullptr;
}

const char* option_spelling(const OptionRow& row, const char* argument) {
    size_t length = strcspn(argument, "=");
    return names(row.other_name, argument, length) ? row.other_name : row.name;
}

const char* joined_value(const char* argument) {
    const char* equals = strchr(argument, '=');
    return equals ? equals + 1 : nullptr;
}

bool give_option(GivenOptions& given, std::span<const OptionRow> rows, const OptionRow* row) {
    if (row->repeatable) return true;
    // The row's index picks its bit, so the third row has 1 << 2 = 4; an index of 64 or more would
    // make the shift undefined.
    uint64_t bit = uint64_t(1) << (row - rows.data());
    if (given.rows & bit) return false;
    given.rows |= bit;
    return true;
}

size_t option_column(std::span<const OptionRow> rows) {
    size_t widest = 0;
    for (const OptionRow& row : rows) {
        size_t width = strlen(row.name);
        if (row.other_name) width += strlen(row.other_name) + 2;
        if (row.value_name) width += 1 + strlen(row.value_name);
        if (width > widest) widest = width;
    }
    // "-i, --c-array NAME" is 9 + 4 + 5 = 18 wide, which makes a column of 22.
    return 2 + widest + 2;
}
