// The set of code points that --unicode, --chars and --chars-file choose: how each is read,
// how they combine, and what is refused.
#include "chars_file.h"
#include "code_set.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Points = std::vector<uint32_t>;

// The code points of --unicode's list, read and added as a run does.
bool add_code_list(const std::string& list, CodeSet& set, std::string& error) {
    std::vector<NumberRange> ranges;
    if (!read_code_ranges(list, ranges, error)) return false;
    add_code_ranges(ranges, set);
    return true;
}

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
        {"65,66-67,65-66,67", {65, 66, 67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        CodeSet set;
        std::string error;
        ASSERT_TRUE(add_code_list(c.ranges, set, error)) << error;
        EXPECT_EQ(code_points_of(set), c.points);
    }
    for (const char* bad :
         {"", "x", "-5", "0x", "U+", "1-", "1-2-3", "0x110000", "U+FFFFFFFFF", "5-4", "65,"}) {
        CodeSet set;
        std::string error;
        EXPECT_FALSE(add_code_list(bad, set, error)) << bad;
        EXPECT_EQ(error.find("--unicode: \""), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The set holds a bit for each code point, filled a word of 64 at a time: ranges that begin
// and end inside, on and across word edges hold exactly their code points.
TEST(CodeSet, RangesAcrossWordEdges) {
    const uint32_t ends[][2] = {{62, 66},
                                {63, 64},
                                {64, 127},
                                {64, 128},
                                {1, 62},
                                {0, 63},
                                {0, 0x10FFFF},
                                {0x10FFC0, 0x10FFFF},
                                {0x10FFFF, 0x10FFFF},
                                {100, 100},
                                {0x3F, 0x1000}};
    for (const auto& range : ends) {
        std::string text = std::to_string(range[0]) + "-" + std::to_string(range[1]);
        SCOPED_TRACE(text);
        CodeSet set;
        std::string error;
        ASSERT_TRUE(add_code_list(text, set, error)) << error;
        Points points = code_points_of(set);
        ASSERT_EQ(points.size(), range[1] - range[0] + 1);
        EXPECT_EQ(points.front(), range[0]);
        EXPECT_EQ(points.back(), range[1]);
        EXPECT_TRUE(std::adjacent_find(points.begin(), points.end(), [](uint32_t a, uint32_t b) {
                        return b != a + 1;
                    }) == points.end());
    }
}

// However often a range is given, the set stays its 136 KB: every code point given 400 times
// is the one set of them all.
TEST(CodeSet, RepeatsTakeNoMoreRoom) {
    std::string ranges = "0-0x10FFFF";
    for (int repeat = 1; repeat < 400; ++repeat) ranges += ",0-0x10FFFF";
    CodeSet set;
    std::string error;
    ASSERT_TRUE(add_code_list(ranges, set, error)) << error;
    EXPECT_EQ(set.bits.size(), 0x110000u / 64);
    EXPECT_EQ(code_points_of(set).size(), 0x110000u);

    CaptureOptions options{};
    ASSERT_TRUE(read_code_ranges(ranges, options.unicode, error)) << error;
    Points points;
    ASSERT_TRUE(choose_code_points(options, UiText{}, points, error)) << error;
    EXPECT_EQ(points.size(), 0x110000u - 0x800u) << "all but the surrogates";
}

TEST(CodeSet, TextCharactersWithoutLineEnds) {
    CodeSet set;
    std::string error;
    ASSERT_TRUE(add_text_characters("a\r\nb\n\xc3\xb6\xd0\x96\xe2\x86\x90\xf0\x9f\x98\x80\tba",
                                    "--chars", set, error))
        << error;
    EXPECT_EQ(code_points_of(set), (Points{'\t', 'a', 'b', 0xF6, 0x416, 0x2190, 0x1F600}));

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
        CodeSet ignored;
        EXPECT_FALSE(add_text_characters(c.text, "--chars", ignored, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CodeSet, UnionOfAllThreeSortedOnce) {
    std::string path = testing::TempDir() + "code_set_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << "\xef\xbb\xbf"
                                             "CA\r\n\xd0\x96\n";
    CaptureOptions options{};
    options.unicode = {{0x41, 0x42}, {0xD7FF, 0xE000}};
    options.chars_given = true;
    options.chars = "BAD";
    options.chars_file_given = true;
    options.chars_file = path;
    Points points;
    std::string error;
    ASSERT_TRUE(choose_code_points(options, UiText{}, points, error)) << error;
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
        EXPECT_FALSE(choose_code_points(file_only, UiText{}, points, error));
        EXPECT_EQ(error, c.error);
    }
    remove(path.c_str());

    CaptureOptions surrogates{};
    surrogates.unicode = {{0xD800, 0xDFFF}};
    EXPECT_FALSE(choose_code_points(surrogates, UiText{}, points, error));
    EXPECT_EQ(error, "the characters asked for hold none to capture (line ends and UTF-16 "
                     "surrogates are none)");
}

// A characters file is read only as a regular file or a pipe, and never past its bound: what
// else a name may be is refused at once, without a wait or a read that does not end.
TEST(CodeSet, CharsFileKindsAndBound) {
    std::string base = testing::TempDir() + "chars_file_" + std::to_string(getpid());
    std::string folder = base + "_folder";
    std::string fifo = base + "_fifo";
    std::string at_bound = base + "_at_bound";
    std::string past_bound = base + "_past_bound";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse, so that 16 MiB takes no room: their bytes are zero, U+0000 each.
    std::ofstream(at_bound, std::ios::binary).close();
    ASSERT_EQ(truncate(at_bound.c_str(), off_t(max_chars_file_bytes)), 0);
    std::ofstream(past_bound, std::ios::binary).close();
    ASSERT_EQ(truncate(past_bound.c_str(), off_t(max_chars_file_bytes) + 1), 0);
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    ASSERT_EQ(write(written[1], "yx\n", 3), 3);
    close(written[1]);
    std::string piped = "/dev/fd/" + std::to_string(written[0]);

    struct Case {
        std::string path;
        std::string error; // empty: read, with these points
        Points points;
    };
    const Case cases[] = {
        {folder, "--chars-file " + folder + " is a folder, not a file of characters", {}},
        {"/dev/zero", "--chars-file /dev/zero is a device, not a file of characters", {}},
        {"/dev/null", "--chars-file /dev/null is a device, not a file of characters", {}},
        // Nothing has the pipe open for writing: the read ends at once.
        {fifo, "--chars-file " + fifo + " is a pipe that no program wrote to", {}},
        {past_bound,
         "--chars-file " + past_bound + " holds more than 16 MiB, the most glyphmill reads",
         {}},
        {at_bound, "", {0}},
        {piped, "", {'x', 'y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureOptions options{};
        options.chars_file_given = true;
        options.chars_file = c.path;
        Points points;
        std::string error;
        EXPECT_EQ(choose_code_points(options, UiText{}, points, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(points, c.points);
    }
    close(written[0]);
    for (const std::string& path : {fifo, at_bound, past_bound}) remove(path.c_str());
    rmdir(folder.c_str());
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
