#include "fake_font.h"
#include "font_file.h"
#include "font_preview.h"
#include "font_source.h"
#include "preview_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

FakeFont fake;

struct Sheet {
    ParsedFontFile font;
    std::string png;
};

// Captures the fake font's codes first .. end-1 into a font file and its preview, and parses
// the file back, so that the sheet is held against the tables as the file states them.
Sheet capture_with_preview(int first, int end, int height) {
    CapturedFont* font = new CapturedFont{};
    snprintf(font->face, sizeof font->face, "Fake");
    font->height = height;
    font->max_width = 1;
    font->first = first;
    font->end = end;
    make_font_tag(*font);
    GlyphSource source = fake_glyph_source(fake);
    std::string error;
    EXPECT_TRUE(capture_font(source, *font, error)) << error;
    std::string text;
    write_font_source(*font, false, text);
    Sheet sheet;
    EXPECT_TRUE(write_preview(*font, UiText{}, sheet.png));
    delete font;
    EXPECT_TRUE(parse_font_file(text, sheet.font, error)) << error;
    return sheet;
}

std::vector<std::string> block(int width, int height, int seed) {
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3 + seed) % 5 < 2) rows[y][x] = '#';
    return rows;
}

class FontPreview : public testing::Test {
  protected:
    void SetUp() override { reset_fake_font(fake); }
};

// Ranges that start and end inside a row of 16, glyphs of width 0, of one word and of several
// words, fully inked ones, and heights that take every scale.
TEST_F(FontPreview, InkIsExactlyTheTables) {
    struct Case {
        int first;
        int end;
        int height;
    };
    for (Case c :
         {Case{0x1E, 0x43, 8}, Case{0x41, 0x42, 13}, Case{0xF0, 0x100, 20}, Case{0x20, 0x30, 40}}) {
        SCOPED_TRACE(c.height);
        reset_fake_font(fake);
        for (int code = c.first; code < c.end; ++code)
            set_fake_glyph(fake, code, block(code % 37, c.height, code));
        set_fake_glyph(fake, c.first, block(0, c.height, 0));
        set_fake_glyph(fake, c.end - 1, std::vector<std::string>(size_t(c.height), "#####"));
        Sheet sheet = capture_with_preview(c.first, c.end, c.height);
        std::string error;
        EXPECT_TRUE(check_preview_ink(sheet.png, sheet.font, error)) << error;
    }
}

// The check itself finds a single pixel that differs from the tables.
TEST_F(FontPreview, OneFlippedBitIsFound) {
    for (int code = 0x41; code < 0x44; ++code) set_fake_glyph(fake, code, block(9, 8, code));
    Sheet sheet = capture_with_preview(0x41, 0x44, 8);
    sheet.font.glyphs[1].words[3][0] ^= 0x0800;
    std::string error;
    EXPECT_FALSE(check_preview_ink(sheet.png, sheet.font, error));
    EXPECT_NE(error.find("glyph 0x42, pixel 4,3"), std::string::npos) << error;
}

TEST_F(FontPreview, SmallFontsAreScaledUpToBeRead) {
    EXPECT_GE(preview_layout(0x20, 0x100, 5, 8).scale, 3);
    EXPECT_EQ(preview_layout(0x20, 0x100, 40, 60).scale, 1);
}

// A Unicode capture's sheet shows the chosen codes alone, in the rows of 16 that hold them,
// labelled by code point; the codes between share an empty glyph that is not drawn.
TEST_F(FontPreview, UnicodeSheetShowsTheChosenCodesAlone) {
    const std::vector<uint32_t> chosen = {0x21, 0x41, 0x45, 0xE9};
    std::vector<ParsedGlyph> glyphs;
    for (uint32_t code : chosen) {
        set_fake_glyph(fake, int(code), block(int(code % 7) + 1, 9, int(code)));
        ParsedGlyph glyph{int(code), int(code % 7) + 1, 9, {}, {}};
        for (const std::string& row : fake.glyphs[code].rows) {
            uint16_t word = 0;
            for (size_t x = 0; x < row.size(); ++x)
                if (row[x] == '#') word = uint16_t(word | (0x8000 >> x));
            glyph.words.push_back({word});
        }
        glyphs.push_back(glyph);
    }
    set_fake_glyph(fake, 0x42, block(5, 9, 1)); // drawn by the font, but not chosen
    CapturedFont* font = new CapturedFont{};
    snprintf(font->face, sizeof font->face, "Fake");
    font->height = 9;
    font->max_width = 7;
    font->chosen = chosen;
    make_font_tag(*font);
    GlyphSource source = fake_glyph_source(fake);
    std::string error;
    ASSERT_TRUE(capture_font(source, *font, error)) << error;
    std::string sheet;
    ASSERT_TRUE(write_preview(*font, UiText{}, sheet));
    delete font;

    PreviewLayout layout = code_point_layout(chosen, 7, 9);
    EXPECT_EQ(layout.row_codes, (std::vector<int>{0x20, 0x40, 0xE0}));
    EXPECT_EQ(layout.label_digits, 4);
    EXPECT_TRUE(check_sheet_ink(sheet, layout, glyphs, error)) << error;
    EXPECT_EQ(code_point_layout({0x41, 0x1F600}, 7, 9).label_digits, 5);
    EXPECT_EQ(code_point_layout({0x10FFFF}, 7, 9).label_digits, 6);
}

} // namespace
