// The set of code points that --unicode, --chars and --chars-file choose: how each is read,
// how they combine, and what is refused.
#include "code_set.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Points = std::vector<uint32_t>;

TEST(CodeSet, RangesInEveryNotation) {
    struct Case {
        const char* ranges;
        Points points;
    };
    const Case cases[] = {
        {"65", {65}},
        {"0x41", {65}},
        {"U+0041", {65}},
        {"u+41", {65}},
        {"65-67", {65, 66, 67}},
        {"0x41-U+0043", {65, 66, 67}},
        {"U+0041 - U+0042, 0x10FFFF", {65, 66, 0x10FFFF}},
        {"0", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        Points points;
        std::string error;
        ASSERT_TRUE(add_code_ranges(c.ranges, points, error)) << error;
        EXPECT_EQ(points, c.points);
    }
    for (const char* bad :
         {"", "x", "-5", "0x", "U+", "1-", "1-2-3", "0x110000", "U+FFFFFFFFF", "5-4", "65,"}) {
        Points points;
        std::string error;
        EXPECT_FALSE(add_code_ranges(bad, points, error)) << bad;
        EXPECT_EQ(error.find("--unicode: \""), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(CodeSet, TextCharactersWithoutLineEnds) {
    Points points;
    std::string error;
    ASSERT_TRUE(add_text_characters("a\r\nb\n\xc3\xb6\xd0\x96\xe2\x86\x90\xf0\x9f\x98\x80\t",
                                    "--chars", points, error))
        << error;
    EXPECT_EQ(points, (Points{'a', 'b', 0xF6, 0x416, 0x2190, 0x1F600, '\t'}));

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"ab\xff", "--chars is not UTF-8: byte 2 (0xff) begins no character"},
        {"\xc3", "--chars is not UTF-8: byte 0 (0xc3) begins no character"},
        {"\xc0\x80", "--chars is not UTF-8: byte 0 (0xc0) begins no character"},     // overlong
        {"\xe0\x80\x80", "--chars is not UTF-8: byte 0 (0xe0) begins no character"}, // overlong
        {"\xed\xa0\x80", "--chars is not UTF-8: byte 0 (0xed) begins no character"}, // surrogate
        {"\xf4\x90\x80\x80", "--chars is not UTF-8: byte 0 (0xf4) begins no character"}, // big
        {"a\x80", "--chars is not UTF-8: byte 1 (0x80) begins no character"},
    };
    for (const Bad& c : bad) {
        Points ignored;
        EXPECT_FALSE(add_text_characters(c.text, "--chars", ignored, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CodeSet, UnionOfAllThreeSortedOnce) {
    std::string path = testing::TempDir() + "code_set_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << "\xef\xbb\xbf"
                                             "CA\r\n\xd0\x96\n";
    CaptureOptions options{};
    options.unicode = "0x41-0x42,U+D7FF-U+E000";
    options.chars_given = true;
    options.chars = "BAD";
    options.chars_file_given = true;
    options.chars_file = path;
    Points points;
    std::string error;
    ASSERT_TRUE(choose_code_points(options, points, error)) << error;
    // The byte order mark is no character, and neither is any surrogate of the range.
    EXPECT_EQ(points, (Points{'A', 'B', 'C', 'D', 0x416, 0xD7FF, 0xE000}));

    struct Bad {
        std::string content; // none: the file is missing
        bool missing;
        std::string error;
    };
    const Bad bad[] = {
        {"", true, "cannot open --chars-file " + path + ": No such file or directory"},
        {"", false, "--chars-file " + path + " is empty"},
        {"\r\n\n", false, "--chars-file " + path + " holds nothing but line ends"},
        {"ok\xfe", false, path + " is not UTF-8: byte 2 (0xfe) begins no character"},
    };
    for (const Bad& c : bad) {
        remove(path.c_str());
        if (!c.missing) std::ofstream(path, std::ios::binary) << c.content;
        CaptureOptions file_only{};
        file_only.chars_file_given = true;
        file_only.chars_file = path;
        EXPECT_FALSE(choose_code_points(file_only, points, error));
        EXPECT_EQ(error, c.error);
    }
    remove(path.c_str());

    CaptureOptions surrogates{};
    surrogates.unicode = "U+D800-U+DFFF";
    EXPECT_FALSE(choose_code_points(surrogates, points, error));
    EXPECT_EQ(error, "the characters asked for hold none to capture (line ends and UTF-16 "
                     "surrogates are none)");
}

TEST(CodeSet, Utf8AndUtf16OfACodePoint) {
    struct Case {
        uint32_t point;
        std::string utf8;
        Points utf16;
    };
    const Case cases[] = {
        {0x41, "A", {0x41}},
        {0xE9, "\xc3\xa9", {0xE9}},
        {0x416, "\xd0\x96", {0x416}},
        {0xFFFD, "\xef\xbf\xbd", {0xFFFD}},
        {0x1F600, "\xf0\x9f\x98\x80", {0xD83D, 0xDE00}},
        {0x10FFFF, "\xf4\x8f\xbf\xbf", {0xDBFF, 0xDFFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_text(c.point), c.utf8);
        EXPECT_EQ(first_code_point(c.utf8.c_str()), c.point);
        uint16_t units[2] = {0, 0};
        int length = utf16_units(c.point, units);
        EXPECT_EQ(Points(units, units + length), c.utf16);
    }
}

} // namespace
