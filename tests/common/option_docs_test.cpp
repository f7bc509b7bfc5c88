// Each tool's option table against what its users read: every option in the man page's
// OPTIONS, in the README's option table and, for glyphmill, reachable from glyphmill_add_font,
// and nothing there that the table lacks. An option added to a table fails here until it is
// documented everywhere.
#include "options.h" // glyphmill's

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// scanhex's table; its options.h shares glyphmill's file name.
std::span<const OptionRow> scanhex_option_table();

namespace {

// Each spelling of an option, and whether it takes a value.
using Spellings = std::map<std::string, bool>;

Spellings table_spellings(std::span<const OptionRow> rows) {
    Spellings spellings;
    for (const OptionRow& row : rows) {
        spellings[row.name] = row.value_name != nullptr;
        if (row.other_name) spellings[row.other_name] = row.value_name != nullptr;
    }
    return spellings;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream file(std::string(SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

const std::regex option_word(R"((?:^|[\s"`(])(--?[A-Za-z][A-Za-z0-9-]*))");

std::vector<std::string> option_words(const std::string& text) {
    std::vector<std::string> words;
    for (std::sregex_iterator it(text.begin(), text.end(), option_word), end; it != end; ++it)
        words.push_back((*it)[1]);
    return words;
}

// The man page's OPTIONS: the line after each .TP names the options; .BI, or an italic
// \fI part, shows a value.
Spellings man_page_spellings(const std::string& path) {
    std::vector<std::string> lines = read_lines(path);
    Spellings spellings;
    bool in_options = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(".SH")) in_options = lines[i] == ".SH OPTIONS";
        if (!in_options || lines[i] != ".TP" || i + 1 == lines.size()) continue;
        std::string tag = std::regex_replace(lines[i + 1], std::regex(R"(\\-)"), "-");
        bool value = tag.starts_with(".BI") || tag.find("\\fI") != std::string::npos;
        std::vector<std::string> words = option_words(tag.substr(tag.find(' ') + 1));
        EXPECT_FALSE(words.empty()) << path << ": .TP before \"" << lines[i + 1] << "\"";
        for (const std::string& word : words) spellings[word] = value;
    }
    return spellings;
}

// The first table under "### Options" in the README's section "## <tool>": its first column
// holds each option in backticks, with a value's name after it.
Spellings readme_spellings(const std::string& tool) {
    std::vector<std::string> lines = read_lines("README.md");
    Spellings spellings;
    bool in_tool = false, in_options = false, in_table = false;
    for (const std::string& line : lines) {
        if (line.starts_with("## ")) in_tool = line == "## " + tool;
        if (line.starts_with("## ") || line.starts_with("### "))
            in_options = in_tool && line == "### Options";
        if (!in_options) continue;
        if (!line.starts_with("|")) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        std::string first = line.substr(1, line.find('|', 1) - 1);
        static const std::regex quoted("`([^`]*)`");
        for (std::sregex_iterator it(first.begin(), first.end(), quoted), end; it != end; ++it) {
            std::string code = (*it)[1];
            if (!code.starts_with("-")) continue;
            size_t blank = code.find(' ');
            spellings[code.substr(0, blank)] = blank != std::string::npos;
        }
    }
    EXPECT_FALSE(spellings.empty()) << "no option table under ## " << tool << ", ### Options";
    return spellings;
}

// Where the documentation and the table part, one spelling a line; empty when they agree.
std::string differences(const Spellings& documented, std::span<const OptionRow> rows) {
    Spellings table = table_spellings(rows);
    std::string found;
    for (const auto& [spelling, value] : table)
        if (!documented.count(spelling))
            found += spelling + ": in the table, not documented\n";
        else if (documented.at(spelling) != value)
            found += spelling + (value ? ": takes a value, documented without one\n"
                                       : ": takes no value, documented with one\n");
    for (const auto& [spelling, value] : documented)
        if (!table.count(spelling)) found += spelling + ": documented, not in the table\n";
    return found;
}

TEST(OptionDocs, ManPagesHaveEveryOption) {
    EXPECT_EQ(differences(man_page_spellings("glyphmill/glyphmill.1"), glyphmill_option_table()),
              "");
    EXPECT_EQ(differences(man_page_spellings("scanhex/scanhex.1"), scanhex_option_table()), "");
}

TEST(OptionDocs, ReadmeHasEveryOption) {
    EXPECT_EQ(differences(readme_spellings("glyphmill"), glyphmill_option_table()), "");
    EXPECT_EQ(differences(readme_spellings("scanhex"), scanhex_option_table()), "");
}

// What glyphmill_add_font hands glyphmill: the options of its keyword tables (value_table's
// third column, flag_table's second; - where the function passes the value its own way) and
// those it adds to the command itself.
std::set<std::string> add_font_options(std::map<std::string, std::string>& keywords) {
    std::vector<std::string> lines = read_lines("cmake/glyphmillAddFont.cmake");
    std::set<std::string> options;
    std::string table; // the keyword table being read, until its closing parenthesis
    std::string words;
    for (const std::string& line : lines) {
        std::smatch start;
        if (table.empty() &&
            std::regex_search(line, start, std::regex(R"(set\((value_table|flag_table)\b)"))) {
            table = start[1];
            words = line.substr(start.position(0) + start.length(0));
        } else if (!table.empty()) {
            words += " " + line;
        } else {
            if (std::regex_search(line, std::regex(R"((set|list)\((APPEND )?options\b)")))
                for (const std::string& word : option_words(line)) options.insert(word);
            continue;
        }
        size_t close = words.find(')');
        if (close == std::string::npos) continue;
        std::istringstream read(words.substr(0, close));
        std::vector<std::string> tokens;
        for (std::string token; read >> token;) tokens.push_back(token);
        size_t width = table == "value_table" ? 3 : 2;
        EXPECT_EQ(tokens.size() % width, 0u) << table;
        for (size_t i = 0; i + width <= tokens.size(); i += width) {
            keywords[tokens[i]] = tokens[i + width - 1];
            if (tokens[i + width - 1] != "-") options.insert(tokens[i + width - 1]);
        }
        table.clear();
    }
    return options;
}

TEST(OptionDocs, AddFontReachesEveryOptionAFirmwareBuildNeeds) {
    // Not for a build: the answers for a person, and --chars, since CHARS reaches glyphmill
    // through a file (--chars-file), which keeps any text whole on any build tool's command
    // line.
    const std::set<std::string> not_for_cmake = {"--help", "--version", "--chars"};
    std::map<std::string, std::string> keywords;
    std::set<std::string> given = add_font_options(keywords);
    EXPECT_GE(keywords.size(), 10u) << "the keyword tables were not found";
    Spellings spellings = table_spellings(glyphmill_option_table());
    for (const std::string& option : given)
        EXPECT_TRUE(spellings.count(option))
            << "glyphmill_add_font gives " << option << ", which glyphmill does not take";
    for (const OptionRow& row : glyphmill_option_table()) {
        bool reached = given.count(row.name) || (row.other_name && given.count(row.other_name));
        EXPECT_NE(reached, not_for_cmake.count(row.name) == 1)
            << row.name
            << (reached ? " is listed as not for CMake, yet the function gives it"
                        : " has no keyword in glyphmill_add_font");
    }
}

} // namespace
