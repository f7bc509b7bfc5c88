// Font choice from the command-line tail and font creation, seen through the descriptions of
// the fonts they make.
#include "font_choice.h"
#include "layer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LOGFONTA description_of(HFONT font) {
    LOGFONTA description{};
    // GetObjectA returns the number of bytes it stored, so equality shows that the whole
    // description was filled in.
    EXPECT_EQ(GetObjectA(font, sizeof description, &description), int(sizeof description));
    return description;
}

LOGFONTA stock_description(int stock) {
    LOGFONTA description{};
    GetObjectA(GetStockObject(stock), sizeof description, &description);
    return description;
}

struct TailCase {
    const char* tail;
    bool chosen;
    std::string face;
    LONG height;
    int stock; // the stock font whose description it copies, or 0
};

class ChooseFont : public testing::TestWithParam<TailCase> {};

// Each tail is judged by the description of the font it makes, or by a null handle where the tail
// is refused.
TEST_P(ChooseFont, TurnsTheTailIntoAFont) {
    const TailCase& c = GetParam();
    layer_set_logpixelsy(96);
    HFONT font = choose_font(c.tail);
    // This stands before the early return so that a refused tail, too, must leave no device
    // context open.
    EXPECT_EQ(layer_open_dcs(), 0) << "the screen surface is given back";
    if (!c.chosen) {
        EXPECT_EQ(font, nullptr);
        return;
    }
    ASSERT_NE(font, nullptr);
    LOGFONTA description = description_of(font);
    EXPECT_EQ(description.lfFaceName, c.face);
    EXPECT_EQ(description.lfHeight, c.height);
    EXPECT_EQ(description.lfQuality, NONANTIALIASED_QUALITY);
    if (c.stock) {
        LOGFONTA stock = stock_description(c.stock);
        // Quality is the one field in which the copy may differ from its stock font, as every
        // chosen font is asked for without antialiasing.
        stock.lfQuality = NONANTIALIASED_QUALITY;
        // Comparing the whole structure also covers the fields not checked one by one, and the
        // bytes behind the end of the face name.
        EXPECT_EQ(memcmp(&description, &stock, sizeof stock), 0) << "a copy of the stock font";
    } else {
        EXPECT_EQ(description.lfWeight, FW_NORMAL);
        EXPECT_EQ(description.lfItalic, 0);
        EXPECT_EQ(description.lfCharSet, ANSI_CHARSET);
    }
}

// TailCase stores the bare pointer from c_str(), so the string needs static storage to be valid
// still when the tests run.
const std::string long_face(100, 'f');

// Quotes of both kinds are dropped wherever they stand, and a face is cut to 31 characters, which
// leaves room for the terminator in the 32 of lfFaceName. An empty tail gets the default face,
// while a tail of quotes alone gets an empty one. Numbers 1 to 4 pick stock fonts, with leading
// blanks, a plus sign and trailing text accepted; 0 is taken as a face name, and 5, -1 and a
// number too large for an int give no font.
INSTANTIATE_TEST_SUITE_P(
    Tails, ChooseFont,
    testing::Values(TailCase{"", true, "MS Sans Serif", -11, 0},
                    TailCase{"Courier New", true, "Courier New", -11, 0},
                    TailCase{"\"Courier New\"", true, "Courier New", -11, 0},
                    TailCase{"'Courier New'", true, "Courier New", -11, 0},
                    TailCase{"Cour\"ier' New", true, "Courier New", -11, 0},
                    TailCase{"0", true, "0", -11, 0}, TailCase{"\"\"''", true, "", -11, 0},
                    TailCase{long_face.c_str(), true, std::string(31, 'f'), -11, 0},
                    TailCase{"1", true, "MS Shell Dlg", -11, DEFAULT_GUI_FONT},
                    TailCase{"2", true, "System", 16, SYSTEM_FONT},
                    TailCase{"3", true, "", 12, OEM_FIXED_FONT},
                    TailCase{" +3 and more", true, "", 12, OEM_FIXED_FONT},
                    TailCase{"4", true, "MS Sans Serif", 12, ANSI_VAR_FONT},
                    TailCase{"5", false, "", 0, 0}, TailCase{"-1", false, "", 0, 0},
                    TailCase{"99999999999", false, "", 0, 0}));

// The test above compares copies with these same stock fonts and would not notice a wrong
// original, so the descriptions are fixed by value here.
TEST(StockFonts, KeepWindowsDescriptions) {
    LOGFONTA gui = stock_description(DEFAULT_GUI_FONT);
    EXPECT_EQ(gui.lfHeight, -11);
    EXPECT_STREQ(gui.lfFaceName, "MS Shell Dlg");
    LOGFONTA system = stock_description(SYSTEM_FONT);
    EXPECT_EQ(system.lfHeight, 16);
    EXPECT_EQ(system.lfWidth, 7);
    EXPECT_EQ(system.lfWeight, FW_BOLD);
    EXPECT_STREQ(system.lfFaceName, "System");
    LOGFONTA oem = stock_description(OEM_FIXED_FONT);
    EXPECT_EQ(oem.lfHeight, 12);
    EXPECT_EQ(oem.lfCharSet, OEM_CHARSET);
    // The low two bits of lfPitchAndFamily hold the pitch and the higher ones the family, hence
    // the mask.
    EXPECT_EQ(oem.lfPitchAndFamily & 3, 1) << "fixed pitch";
    EXPECT_STREQ(oem.lfFaceName, "") << "as the Windows program is given it under Wine";
    LOGFONTA ansi = stock_description(ANSI_VAR_FONT);
    EXPECT_EQ(ansi.lfHeight, 12);
    EXPECT_EQ(ansi.lfPitchAndFamily & 3, 2) << "variable pitch";
    EXPECT_STREQ(ansi.lfFaceName, "MS Sans Serif");
}

struct SizeCase {
    int size;
    int flags;
    int logpixelsy;
    LONG height;
    LONG weight;
    BYTE italic;
};

class MakeFont : public testing::TestWithParam<SizeCase> {};

TEST_P(MakeFont, AsksForHeightAndStyle) {
    const SizeCase& c = GetParam();
    layer_set_logpixelsy(c.logpixelsy);
    // The font is made while the resolution of the case is in force, since the height is worked
    // out from it.
    LOGFONTA description =
        description_of(make_font(nullptr, "DejaVu Sans", c.size, c.flags, OEM_CHARSET));
    // The resolution outlives the test case, so 96 is put back before a case at 72 or 120 can
    // affect later tests.
    layer_set_logpixelsy(96);
    EXPECT_EQ(layer_open_dcs(), 0) << "the desktop surface is given back";
    EXPECT_EQ(description.lfHeight, c.height);
    EXPECT_EQ(description.lfWeight, c.weight);
    EXPECT_EQ(description.lfItalic, c.italic);
    EXPECT_EQ(description.lfCharSet, OEM_CHARSET);
    EXPECT_EQ(description.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_STREQ(description.lfFaceName, "DejaVu Sans");
}

// A positive size is in points and becomes -(size * resolution / 72), rounded: 8 at 96 is 10.67,
// hence -11, and 8 at 120 is 13.33, hence -13. A negative size has its sign turned and ignores the
// resolution, so -12 gives 12 at both 96 and 120. Flag 1 asks for bold and flag 2 for italic, 3
// for both; 4 changes neither.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MakeFont,
    testing::Values(SizeCase{8, 0, 96, -11, FW_NORMAL, 0}, SizeCase{8, 0, 120, -13, FW_NORMAL, 0},
                    SizeCase{10, 1, 72, -10, FW_BOLD, 0}, SizeCase{0, 2, 96, 0, FW_NORMAL, 1},
                    SizeCase{-12, 3, 120, 12, FW_BOLD, 1}, SizeCase{-12, 4, 96, 12, FW_NORMAL, 0}));

// A null face is accepted, and make_font_ansi takes no character set but uses ANSI_CHARSET.
TEST(MakeFont, WithoutFaceLeavesTheFaceEmpty) {
    LOGFONTA description = description_of(make_font_ansi(nullptr, nullptr, -12, 0));
    EXPECT_STREQ(description.lfFaceName, "");
    EXPECT_EQ(description.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(layer_open_dcs(), 0);
}

} // namespace
