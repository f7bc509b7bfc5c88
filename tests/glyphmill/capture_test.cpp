/*
 * Checks how glyphs drawn as rows of characters become packed 16-bit words, offsets and widths,
 * and which fonts are refused. A test draws glyphs into one shared fake font, then calls the
 * capture helper, which runs capture_font, has write_font_source print the result and cuts out the
 * glyph blocks. The test compares that text, the tables in CapturedFont or the error message.
 * Ranges are half-open throughout: end is one past the last code. The last tests measure
 * widest_glyph directly, without capturing.
 */
#include "capture.h"
#include "fake_font.h"
#include "font_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by the whole file and changed freely by the tests, so it must be reset before each of
// them.
FakeFont fake;

struct Capture {
    CapturedFont font{};
    std::string text; // the glyph blocks the writer makes of the tables, when capture passed
    std::string error;
    bool ok = false;
};

// Runs capture_font over first..end-1 of the fake font, or over the chosen code points, and
// has the writer show what it captured.
Capture capture(int first, int end, std::vector<uint32_t> chosen = {}, int height = 0) {
    Capture result;
    result.font.first = first;
    result.font.end = end;
    result.font.chosen = std::move(chosen);
    result.font.height = height;
    GlyphSource source = fake_glyph_source(fake);
    result.ok = capture_font(source, result.font, result.error);
    // A refused capture stops here: text stays empty, and the caller has the error to look at.
    if (!result.ok) return result;
    std::string whole;
    write_font_source(result.font, false, whole);
    // The marker is 8 characters long, so start is the first character after it. The cut ends
    // before the brace that closes the bits array, which keeps the blank line after the last
    // glyph.
    size_t start = whole.find("[] = {\n\n") + 8;
    result.text = whole.substr(start, whole.find("};\n\n/* Character->glyph") - start);
    return result;
}

// Every test here uses this fixture or one derived from it, so no glyph or unreadable code set by
// one test reaches the next.
class CaptureTest : public testing::Test {
  protected:
    void SetUp() override { reset_fake_font(fake); }
};

TEST_F(CaptureTest, WorkedExampleIsWrittenExactly) {
    set_fake_glyph(fake, 0x41, {".###.", "#...#", "#####"});
    Capture result = capture(0x41, 0x42);
    ASSERT_TRUE(result.ok);
    // The leftmost pixel is the highest bit of a word: .###. is 01110, which padded to 16 bits
    // gives 0x7000, and #...# is 10001, giving 0x8800.
    EXPECT_EQ(result.text, "/* Character A (0x41):\n"
                           "   ht=3, width=5\n"
                           "   +-----+\n"
                           "   | *** |\n"
                           "   |*   *|\n"
                           "   |*****|\n"
                           "   +-----+ */\n"
                           "0x7000,\n"
                           "0x8800,\n"
                           "0xf800,\n"
                           "\n");
    EXPECT_EQ(result.font.offsets[0x41], 0);
    EXPECT_EQ(result.font.widths[0x41], 5);
    // Offsets count words, not bytes: three rows of one word each.
    EXPECT_EQ(result.font.running_offset, 3);
}

struct SamplingCase {
    // Also becomes the last part of the test's name, so it must be unique in its suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::string> rows;
    std::vector<uint16_t> words; // row after row, row_words() words each
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SamplingCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const SamplingCase& c, std::ostream* os) {
    *os << c.name;
}

class SamplingTest : public CaptureTest, public testing::WithParamInterface<SamplingCase> {};

TEST_P(SamplingTest, RowWordsHoldExactlyTheBlackPixels) {
    const SamplingCase& c = GetParam();
    set_fake_glyph(fake, 'x', c.rows);
    Capture result = capture('x', 'x' + 1);
    ASSERT_TRUE(result.ok) << result.error;
    std::string expected;
    // The words of one row share a line of the output, so this decides where the line breaks fall:
    // a row of 17 pixels takes two words, one of 33 takes three.
    size_t per_row = c.rows.empty() ? 1 : size_t(row_words(int(c.rows[0].size())));
    for (size_t i = 0; i < c.words.size(); ++i) {
        char word[16];
        snprintf(word, sizeof word, "0x%04x,", c.words[i]);
        expected += word;
        if ((i + 1) % per_row == 0) expected += "\n";
    }
    // The picture's bottom edge ends the comment. The marker is 5 characters long, so the words
    // start at frame_end + 5 and run to the blank line that closes the block.
    size_t frame_end = result.text.find("+ */\n");
    ASSERT_NE(frame_end, std::string::npos);
    EXPECT_EQ(result.text.substr(frame_end + 5), expected + "\n");
}

// The widths lie on both sides of a word edge. In the 17-wide glyph the last pixel is the top bit
// of a second word, 0x8000. In the 33-wide one, columns 0, 31 and 32 are black, which gives
// 0x8000, 0x0001, 0x8000. A + in a drawing is dark grey and must give a 0 bit.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, SamplingTest,
    testing::Values(
        SamplingCase{"no_ink", {"....", "...."}, {0x0000, 0x0000}},
        SamplingCase{"dark_grey_is_not_ink", {"+#+", "+++"}, {0x4000, 0x0000}},
        SamplingCase{"one_wide", {"#", "."}, {0x8000, 0x0000}},
        SamplingCase{"sixteen_wide", {"################", "#..............#"}, {0xffff, 0x8001}},
        SamplingCase{"seventeen_wide",
                     {"#...............#", "................#"},
                     {0x8000, 0x8000, 0x0000, 0x8000}},
        SamplingCase{
            "thirty_three_wide", {"#..............................##"}, {0x8000, 0x0001, 0x8000}}),
    [](const testing::TestParamInfo<SamplingCase>& info) { return std::string(info.param.name); });

// The first glyph is ten black columns and the second three blank ones, so a pixel left over from
// the first would show as a set bit in words that must be 0x0000.
TEST_F(CaptureTest, ColumnsOfAWiderPredecessorAreNeverRead) {
    set_fake_glyph(fake, 'a', {"##########", "##########"});
    set_fake_glyph(fake, 'b', {"...", "..."});
    Capture result = capture('a', 'c');
    ASSERT_TRUE(result.ok);
    EXPECT_NE(result.text.find("/* Character b (0x62):\n   ht=2, width=3\n   +---+\n"
                               "   |   |\n   |   |\n   +---+ */\n0x0000,\n0x0000,\n\n"),
              std::string::npos)
        << result.text;
}

TEST_F(CaptureTest, TallGlyphKeepsEveryRow) {
    std::vector<std::string> rows(20, "..");
    // Ink in the last row alone shows whether the capture stops early.
    rows[19] = "##";
    set_fake_glyph(fake, 't', rows);
    Capture result = capture('t', 't' + 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.font.running_offset, 20);
    EXPECT_NE(result.text.find("   |**|\n   +--+ */\n"), std::string::npos);
    // The last 9 characters are one word with its comma and two line ends; ## sets the top two
    // bits, 0xc000.
    EXPECT_EQ(result.text.substr(result.text.size() - 9), "0xc000,\n\n");
}

// A row takes at least one word even without pixels, so two rows of width 0 still move the offset
// on by 2.
TEST_F(CaptureTest, ZeroWidthGlyphHasOneEmptyWordPerRow) {
    set_fake_glyph(fake, ' ', {"", ""});
    Capture result = capture(' ', ' ' + 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, "/* Character   (0x20):\n   ht=2, width=0\n   ++\n   ||\n   ||\n"
                           "   ++ */\n0x0000,\n0x0000,\n\n");
    EXPECT_EQ(result.font.running_offset, 2);
}

TEST_F(CaptureTest, OffsetsRunByHeightForAUniformFont) {
    for (int code = 'a'; code <= 'e'; ++code) set_fake_glyph(fake, code, {"#.", ".#", "##"});
    Capture result = capture('a', 'f');
    ASSERT_TRUE(result.ok);
    for (int code = 'a'; code <= 'e'; ++code)
        EXPECT_EQ(result.font.offsets[code], (code - 'a') * 3);
    EXPECT_EQ(result.font.running_offset, 15);
}

TEST_F(CaptureTest, WideGlyphOffsetsCountEveryWord) {
    set_fake_glyph(fake, 'a', {std::string(17, '#'), std::string(17, '.')});
    set_fake_glyph(fake, 'b', {"#", "#"});
    Capture result = capture('a', 'c');
    ASSERT_TRUE(result.ok);
    // The 17-wide glyph takes 2 rows of 2 words, so the next starts at 4, not at its height of 2;
    // that one adds 2 more, which makes 6.
    EXPECT_EQ(result.font.offsets['b'], 4);
    EXPECT_EQ(result.font.running_offset, 6);
}

struct RefusalCase {
    const char* name;
    int width;
    int height;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTest : public CaptureTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ExtentOutsideTheTablesIsRefusedBeforeItIsWritten) {
    const RefusalCase& c = GetParam();
    set_fake_glyph(fake, 'a', {"#"});
    // The extents are set directly, because rows of text cannot spell a negative size. The glyph
    // before this one is valid, so the refusal comes in the middle of a range.
    fake.glyphs['b'].width = c.width;
    fake.glyphs['b'].height = c.height;
    Capture result = capture('a', 'c');
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.message);
    EXPECT_EQ(result.text.find("(0x62)"), std::string::npos) << "nothing of the glyph is written";
}

// Covers both sides of the range 0 to 255. The messages differ on purpose: a bad width also
// suggests leaving the glyph out with --range, a bad height only a smaller size.
INSTANTIATE_TEST_SUITE_P(
    Extents, RefusalTest,
    testing::Values(RefusalCase{"negative_width", -1, 4,
                                "glyph 0x62 measures -1x4 pixels; glyphs may measure 0 to 255: "
                                "choose a smaller size, or leave the glyph out with --range"},
                    RefusalCase{"negative_height", 4, -3,
                                "glyph 0x62 measures 4x-3 pixels; glyphs may measure 0 to 255: "
                                "choose a smaller size"},
                    RefusalCase{"too_wide", 256, 4,
                                "glyph 0x62 measures 256x4 pixels; glyphs may measure 0 to 255: "
                                "choose a smaller size, or leave the glyph out with --range"},
                    RefusalCase{"too_high", 4, 300,
                                "glyph 0x62 measures 4x300 pixels; glyphs may measure 0 to 255: "
                                "choose a smaller size"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, GlyphThatCannotBeReadBackIsRefused) {
    set_fake_glyph(fake, 'a', {"#"});
    set_fake_glyph(fake, 'b', {"#"});
    fake.unreadable = 'b';
    Capture result = capture('a', 'c');
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "glyph 0x62 cannot be read back from the window");
    EXPECT_EQ(result.text.find("(0x62)"), std::string::npos) << "nothing of the glyph is written";
}

TEST_F(CaptureTest, LargestExtentIsCapturedInFull) {
    std::vector<std::string> rows(255, std::string(255, '.'));
    rows[254][254] = '#';
    set_fake_glyph(fake, 'z', rows);
    Capture result = capture('z', 'z' + 1);
    ASSERT_TRUE(result.ok) << result.error;
    // A row of 255 pixels takes 16 words, so the glyph takes 4080.
    EXPECT_EQ(result.font.running_offset, 255 * 16);
    // Column 254 is bit 14 from the left of the sixteenth word, and 0x8000 shifted right by 14 is
    // 0x0002.
    EXPECT_NE(result.text.find("0x0000,0x0002,\n\n"), std::string::npos);
}

TEST_F(CaptureTest, BitsArrayBeyondAnUnsignedShortOffsetIsRefused) {
    // Sixteen glyphs of 255 rows by 16 words, then one of 255 single-word rows, fill the bits
    // array to exactly 65535 words; one word more cannot be indexed.
    std::vector<std::string> big(255, std::string(255, '.'));
    // Each of these takes 4080 words, 65280 together; the 255 of code 16 bring the sum to 65535.
    for (int code = 0; code < 16; ++code) set_fake_glyph(fake, code, big);
    set_fake_glyph(fake, 16, std::vector<std::string>(255, "#"));
    set_fake_glyph(fake, 17, {"#"});
    Capture full = capture(0, 17);
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.font.running_offset, 65535);

    // The range now takes in code 17, the 0x11 of the message, whose single word is the one too
    // many.
    Capture over = capture(0, 18);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(
        over.error,
        "glyph 0x11 takes the glyph data past 65535 words, more than "
        "an unsigned short offset can index: capture fewer codes with --range, or a smaller size");
}

TEST_F(CaptureTest, CodesNotChosenShareOneEmptyGlyph) {
    set_fake_glyph(fake, 'A', {"#.", ".#"});
    set_fake_glyph(fake, 'D', {"###", "#.#"});
    set_fake_glyph(fake, 'G', {"#", "#"});
    set_fake_glyph(fake, 'B', {"##", "##"}); // in the font, but not chosen
    // With code points chosen, first and end are passed as 0 and come back as the lowest chosen
    // code and one past the highest. The last argument is the height, which the empty glyph takes.
    Capture result = capture(0, 0, {'A', 'D', 'G'}, 2);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.font.first, 'A');
    EXPECT_EQ(result.font.end, 'H');
    EXPECT_EQ(result.text, "/* Character A (U+0041):\n   ht=2, width=2\n   +--+\n   |* |\n"
                           "   | *|\n   +--+ */\n0x8000,\n0x4000,\n\n"
                           "/* Every code not chosen (empty):\n   ht=2, width=0\n   ++\n   ||\n"
                           "   ||\n   ++ */\n0x0000,\n0x0000,\n\n"
                           "/* Character D (U+0044):\n   ht=2, width=3\n   +---+\n   |***|\n"
                           "   |* *|\n   +---+ */\n0xe000,\n0xa000,\n\n"
                           "/* Character G (U+0047):\n   ht=2, width=1\n   +-+\n   |*|\n"
                           "   |*|\n   +-+ */\n0x8000,\n0x8000,\n\n");
    // A fills words 0 and 1, and the empty glyph is written at the first gap, at 2. B, C, E and F
    // all point there with width 0, B too although the font has ink for it. D follows at 4 and G
    // at 6.
    const int offsets[] = {0, 2, 2, 4, 2, 2, 6};
    const int widths[] = {2, 0, 0, 3, 0, 0, 1};
    for (int code = 'A'; code <= 'G'; ++code) {
        EXPECT_EQ(result.font.offsets[size_t(code)], offsets[code - 'A']) << code;
        EXPECT_EQ(result.font.widths[size_t(code)], widths[code - 'A']) << code;
    }
    EXPECT_EQ(result.font.shared_offset, 2);
    EXPECT_EQ(result.font.running_offset, 8);
}

TEST_F(CaptureTest, UnicodeSetTooLargeIsRefusedBeforeAnythingIsWritten) {
    // Fifteen glyphs of 255 rows by 16 words, the empty glyph of the gap at 15 and one more
    // glyph as large fill the bits array to exactly 65535 words; one word more is refused.
    std::vector<std::string> big(255, std::string(255, '.'));
    std::vector<uint32_t> chosen;
    // Leaving out 15 makes the one gap that brings in the empty glyph: 16 glyphs of 4080 words and
    // 255 empty rows make 65535.
    for (uint32_t code = 0; code <= 16; ++code)
        if (code != 15) {
            set_fake_glyph(fake, int(code), big);
            chosen.push_back(code);
        }
    Capture fits = capture(0, 0, chosen, 255);
    EXPECT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.font.running_offset, 65535);
    set_fake_glyph(fake, 17, {"#"});
    // Code 17 follows 16 directly, so it opens no new gap and adds just its own word. The error
    // gives the total for the whole set, where a range names the glyph that goes too far.
    chosen.push_back(17);
    Capture over = capture(0, 0, chosen, 255);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error,
              "the 17 characters chosen need 65536 words of glyph data, more than the 65535 "
              "an unsigned short offset can index: choose fewer characters, or a smaller size");
    EXPECT_EQ(over.text, "");
}

struct WidestCase {
    const char* name;
    int first, end;
    int expected;
};

void PrintTo(const WidestCase& c, std::ostream* os) {
    *os << c.name;
}

class WidestTest : public CaptureTest, public testing::WithParamInterface<WidestCase> {};

// Glyphs a (3 wide), b (9), c (0) and d (5): the widest counts only codes inside the range.
TEST_P(WidestTest, WidestGlyphIsMeasuredOverTheRange) {
    const WidestCase& c = GetParam();
    set_fake_glyph(fake, 'a', {"###"});
    set_fake_glyph(fake, 'b', {"#########"});
    set_fake_glyph(fake, 'c', {""});
    set_fake_glyph(fake, 'd', {"#...#"});
    CapturedFont font = {};
    font.first = c.first;
    font.end = c.end;
    EXPECT_EQ(widest_glyph(fake_glyph_source(fake), font), c.expected);
}

// The end is exclusive: a to b measures a alone and gives 3. A range without codes gives 0, the
// same as one that holds only a glyph of width 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, WidestTest,
    testing::Values(WidestCase{"all", 'a', 'e', 9}, WidestCase{"before_the_widest", 'a', 'b', 3},
                    WidestCase{"after_the_widest", 'c', 'e', 5},
                    WidestCase{"only_width_zero", 'c', 'd', 0}, WidestCase{"empty", 'e', 'e', 0}),
    [](const testing::TestParamInfo<WidestCase>& info) { return std::string(info.param.name); });

} // namespace
