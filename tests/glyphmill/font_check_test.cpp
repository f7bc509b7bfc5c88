// The check every capture passes before its file is put in place: tables that disagree with
// each other or outgrow their C types are refused, whatever the font reported.
#include "font_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Three glyphs 'A' to 'C', 5 pixels wide and 8 high, one word a row.
CapturedFont sound_font() {
    // The static object is cleared on each call and returned by value, so a test that spoils its
    // copy leaves the next font sound.
    static CapturedFont font;
    font = CapturedFont{};
    font.max_width = 5;
    font.height = 8;
    font.first = 'A';
    font.end = 'D';
    // Both tables are indexed by character code, not by distance from the first character.
    font.offsets.resize(256);
    font.widths.resize(256);
    for (int code = 'A'; code < 'D'; ++code) {
        // Five pixels fit one 16-bit word, so a glyph takes 8 words: the offsets are 0, 8 and 16,
        // and the data ends at 24, the running offset set below.
        font.offsets[code] = (code - 'A') * 8;
        font.widths[code] = 5;
    }
    font.running_offset = 24;
    return font;
}

TEST(CheckCapturedFont, PassesTablesThatAgree) {
    CapturedFont font = sound_font();
    std::string error;
    EXPECT_TRUE(check_captured_font(font, error)) << error;
    font.widths['B'] = 0; // a glyph without columns still has its rows
    EXPECT_TRUE(check_captured_font(font, error)) << error;
}

// The messages give the last code as end - 1, so an end of 0x42 reads as last 65 and an end of 257
// as last 256.
TEST(CheckCapturedFont, RefusesTablesThatDisagree) {
    struct Case {
        const char* what;
        std::function<void(CapturedFont&)> spoil;
        const char* error;
    };
    // Rows are bounded by offset + height * words a row. At offset 17, C would end at 25, past the
    // 24 words present; at 17 pixels wide it needs two words a row and would end at 16 + 16 = 32.
    // The unsigned short case moves C to 65528, so that its rows end exactly at 65536 and the size
    // limit is what fails.
    const Case cases[] = {
        {"last before first", [](CapturedFont& f) { f.first = 0x100, f.end = 0x42; },
         "the font lists no characters to capture (first 256, last 65)"},
        {"no characters", [](CapturedFont& f) { f.end = f.first; },
         "the font lists no characters to capture (first 65, last 64)"},
        {"negative first", [](CapturedFont& f) { f.first = -1; },
         "the font lists no characters to capture (first -1, last 67)"},
        {"past 255", [](CapturedFont& f) { f.end = 257; },
         "the font lists no characters to capture (first 65, last 256)"},
        {"no height", [](CapturedFont& f) { f.height = 0; },
         "the font is 0 pixels high; the tables allow 1 to 255"},
        {"too high", [](CapturedFont& f) { f.height = 256; },
         "the font is 256 pixels high; the tables allow 1 to 255"},
        {"narrower than a glyph", [](CapturedFont& f) { f.max_width = 4; },
         "glyph 0x41 is 5 pixels wide; the font's maximum width is 4"},
        {"negative maximum", [](CapturedFont& f) { f.max_width = -1; },
         "the font's maximum width is -1 pixels"},
        {"rows past the data", [](CapturedFont& f) { f.offsets['C'] = 17; },
         "glyph 0x43's rows lie outside the glyph data"},
        {"offset before the data", [](CapturedFont& f) { f.offsets['B'] = -1; },
         "glyph 0x42's rows lie outside the glyph data"},
        {"wide glyph's rows past the data",
         [](CapturedFont& f) { f.max_width = f.widths['C'] = 17; },
         "glyph 0x43's rows lie outside the glyph data"},
        {"data past unsigned short",
         [](CapturedFont& f) { f.running_offset = 65536, f.offsets['C'] = 65528; },
         "the glyph data takes 65536 words; unsigned short offsets index 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new sound font, so the damage of one cannot cause the error of
        // the next.
        CapturedFont font = sound_font();
        c.spoil(font);
        std::string error;
        EXPECT_FALSE(check_captured_font(font, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
