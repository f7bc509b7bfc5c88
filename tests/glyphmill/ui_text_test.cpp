// The file of --text: its lines and fields, every refusal with its file and line, the width of a
// string in the captured font, and the line that names a string wider than its field.
#include "code_set.h"
#include "ui_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Expected {
    int line;
    uint32_t field;
    std::string text; // UTF-8
};

std::vector<Expected> strings_of(const UiText& ui) {
    std::vector<Expected> found;
    for (const UiString& string : ui.strings) {
        std::string text;
        for (size_t i = string.first; i < string.first + string.count; ++i)
            text += utf8_text(ui.points[i]);
        found.push_back({string.line, string.field, text});
    }
    return found;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.line == b.line && a.field == b.field && a.text == b.text;
}

void PrintTo(const Expected& e, std::ostream* out) {
    *out << e.line << ":" << e.field << ":\"" << e.text << "\"";
}

// Line ends of either kind, skipped empty lines, blanks and further tabs kept in the string,
// fields with leading zeros and at the bound, and byte order marks only at the start.
TEST(UiText, LinesFieldsAndStrings) {
    struct Case {
        const char* text;
        std::vector<Expected> strings;
    };
    const Case cases[] = {
        {"Save", {{1, 0, "Save"}}},
        {"80\tSave\r\n\n  \r\n40\tA\tB\nlast\n",
         {{1, 80, "Save"}, {3, 0, "  "}, {4, 40, "A\tB"}, {5, 0, "last"}}},
        {"\xEF\xBB\xBF\xC3\x96"
         "ffnen\n",
         {{1, 0,
           "\xC3\x96"
           "ffnen"}}},
        {"a\n\xEF\xBB\xBF"
         "b",
         {{1, 0, "a"},
          {2, 0,
           "\xEF\xBB\xBF"
           "b"}}},
        {"007\tx\n65535\ty", {{1, 7, "x"}, {2, 65535, "y"}}},
        {"1\t\r\n", {{1, 1, ""}}},
        {"a\rb\n\r\n\r\nc", {{1, 0, "a\rb"}, {4, 0, "c"}}},
        {"\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C", {{1, 0, "Печать"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiText ui;
        std::string error;
        ASSERT_TRUE(read_ui_strings(c.text, "ui.txt", ui, error)) << error;
        EXPECT_EQ(strings_of(ui), c.strings);
        EXPECT_EQ(ui.path, "ui.txt");
    }
}

TEST(UiText, RefusalsNameTheFileAndLine) {
    const std::string field = " before the tab is not a whole number of pixels from 1 to 65535";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"Save\n0\tx\n", "ui.txt:2: the field \"0\"" + field},
        {"65536\tx", "ui.txt:1: the field \"65536\"" + field},
        {"-5\tx", "ui.txt:1: the field \"-5\"" + field},
        {"+5\tx", "ui.txt:1: the field \"+5\"" + field},
        {" 80\tx", "ui.txt:1: the field \" 80\"" + field},
        {"80 \tx", "ui.txt:1: the field \"80 \"" + field},
        {"\tx", "ui.txt:1: the field \"\"" + field},
        {"a\r\nb\r\n8O\tx", "ui.txt:3: the field \"8O\"" + field},
        {"Name\tValue", "ui.txt:1: the field \"Name\"" + field},
        {"0x50\tx", "ui.txt:1: the field \"0x50\"" + field},
        {"ok\n\xff\n", "ui.txt:2: not UTF-8: byte 0xff begins no character"},
        {"a\nb\xc3\n", "ui.txt:2: not UTF-8: byte 0xc3 begins no character"},
        {"1\tcaf\xe9", "ui.txt:1: not UTF-8: byte 0xe9 begins no character"},
        {"\xed\xa0\x80", "ui.txt:1: not UTF-8: byte 0xed begins no character"},
        {"", "--text ui.txt is empty"},
        {"\xEF\xBB\xBF", "--text ui.txt is empty"},
        {"\n\r\n\n", "--text ui.txt holds nothing but line ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiText ui;
        std::string error;
        EXPECT_FALSE(read_ui_strings(c.text, "ui.txt", ui, error));
        EXPECT_EQ(error, c.error);
    }
}

// The file is read as --chars-file is, named as --text in a refusal.
TEST(UiText, FileReadAsCharsFileIs) {
    std::string base = testing::TempDir() + "ui_text_" + std::to_string(getpid());
    std::string folder = base + "_folder";
    std::string file = base + ".txt";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(file, std::ios::binary) << "80\tSave\n";
    struct Case {
        std::string path;
        std::string error; // empty: read
    };
    const Case cases[] = {
        {file, ""},
        {folder, "--text " + folder + " is a folder, not a file of characters"},
        {"/dev/zero", "--text /dev/zero is a device, not a file of characters"},
        {base + "_missing", "cannot open --text " + base + "_missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UiText ui;
        std::string error;
        EXPECT_EQ(read_ui_text(c.path, ui, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(strings_of(ui), (std::vector<Expected>{{1, 80, "Save"}}));
        }
    }
    remove(file.c_str());
    rmdir(folder.c_str());
}

// A string's characters join the set as any other source's, its control characters left out.
TEST(UiText, CharactersJoinTheSet) {
    UiText ui;
    std::string error;
    ASSERT_TRUE(read_ui_strings("80\tBC\tD\n\xD0\x96\x01", "ui.txt", ui, error)) << error;
    CaptureOptions options{};
    options.chars_given = true;
    options.chars = "AB";
    options.text = "ui.txt";
    std::vector<uint32_t> points;
    ASSERT_TRUE(choose_code_points(options, ui, points, error)) << error;
    EXPECT_EQ(points, (std::vector<uint32_t>{'A', 'B', 'C', 'D', 0x416}));

    CaptureOptions text_alone{};
    text_alone.text = "ui.txt";
    ASSERT_TRUE(choose_code_points(text_alone, ui, points, error)) << error;
    EXPECT_EQ(points, (std::vector<uint32_t>{'B', 'C', 'D', 0x416}));
}

// The advances added up, without kerning: a code outside the capture, or one between chosen
// codes that shares the empty glyph, adds nothing.
TEST(UiText, WidthIsTheSumOfTheAdvances) {
    auto font = std::make_unique<CapturedFont>();
    font->first = 0x20;
    font->end = 0x420;
    font->widths.assign(size_t(font->end), 0);
    font->widths['A'] = 7;
    font->widths['V'] = 7;
    font->widths['i'] = 3;
    font->widths[' '] = 4;
    font->widths[0xD6] = 8;
    font->widths[0x416] = 11;
    struct Case {
        const char* text;
        int64_t width;
    };
    const Case cases[] = {
        {"1\t", 0},           {"AV", 14},        {"A V i", 25},
        {"9\tA\tV", 14},      {"\xC3\x96i", 11}, {"\xD0\x96\xD0\x96", 22},
        {"A\xE2\x82\xAC", 7}, {"AB", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiText ui;
        std::string error;
        ASSERT_TRUE(read_ui_strings(c.text, "ui.txt", ui, error)) << error;
        EXPECT_EQ(ui_string_width(*font, ui, ui.strings[0]), c.width);
    }
}

// The string shows as its characters, but for what would not show as itself or would end the
// quotes; the path is escaped as every path said is.
TEST(UiText, TooWideLineShowsTheString) {
    struct Case {
        const char* path;
        const char* text;
        int64_t width;
        const char* line;
    };
    const Case cases[] = {
        {"ui.txt", "80\tSpeichern unter", 87,
         "ui.txt:1: \"Speichern unter\" is 87 pixels wide, 7 more than its field of 80"},
        {"ui.txt", "20\t\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C", 44,
         "ui.txt:1: \"\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C\" is 44 pixels wide, 24 "
         "more than its field of 20"},
        {"ui.txt", "1\t\"a\\b\"\tc", 2,
         "ui.txt:1: \"\\\"a\\\\b\\\"\\tc\" is 2 pixels wide, 1 more than its field of 1"},
        {"ui.txt",
         "1\ta\xE2\x80\x8B\xE2\x80\xAE"
         "b\x1b",
         9,
         "ui.txt:1: \"a\\xe2\\x80\\x8b\\xe2\\x80\\xaeb\\x1b\" is 9 pixels wide, 8 more than its "
         "field of 1"},
        {"fw/\xC3\xBC\ni.txt", "5\tx", 6,
         "fw/\\xc3\\xbc\\ni.txt:1: \"x\" is 6 pixels wide, 1 more than its field of 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiText ui;
        std::string error;
        ASSERT_TRUE(read_ui_strings(c.text, c.path, ui, error)) << error;
        EXPECT_EQ(too_wide_line(ui, ui.strings[0], c.width), c.line);
    }
}

} // namespace
