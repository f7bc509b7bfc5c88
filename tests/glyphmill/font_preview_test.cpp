#include "fake_font.h"
#include "font_file.h"
#include "font_preview.h"
#include "font_source.h"
#include "preview_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

FakeFont fake;

struct Sheet {
    ParsedFontFile font;
    std::string png;
};

// Captures the fake font's codes first .. end-1 into a font file and its preview, with the
// strings of the --text file text below the grid, and parses the file back, so that the sheet
// is held against the tables as the file states them.
Sheet capture_with_preview(int first, int end, int height, const std::string& strings = "") {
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
    UiText ui;
    if (!strings.empty()) {
        EXPECT_TRUE(read_ui_strings(strings, "ui.txt", ui, error)) << error;
    }
    EXPECT_TRUE(write_preview(*font, ui, sheet.png));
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

// The strings of --text as the sheet's check knows them.
std::vector<SheetString> read_sheet_strings(const std::string& text) {
    UiText ui;
    std::string error;
    EXPECT_TRUE(read_ui_strings(text, "ui.txt", ui, error)) << error;
    return sheet_strings(ui);
}

// Below the grid each string is drawn in the captured glyphs at their advances, and nothing
// but their ink is black; a string wider than its field is framed in orange, one that fits it
// exactly or has none is not. A control character and a code outside the capture draw nothing.
TEST_F(FontPreview, StringsAreDrawnAtTheirAdvancesAndTheTooWideFramed) {
    for (int code = 0x41; code < 0x48; ++code)
        set_fake_glyph(fake, code, block(code - 0x3C, 10, code));
    // A = 5, B = 6, ..., G = 11 pixels wide.
    const struct {
        std::string line;
        bool orange;
    } rows[] = {
        {"AB", false},
        {"11	AB", false},
        {"10	AB", true},
        {"1	", false},
        {"4	A	B", true},
        {"20	GGÃ©", true},
        {"22	GGâ¬", false},
        {"CDEF", false},
    };
    std::string text;
    std::vector<int> orange;
    for (size_t i = 0; i < std::size(rows); ++i) {
        text += rows[i].line + "\n";
        if (rows[i].orange) orange.push_back(int(i));
    }
    Sheet sheet = capture_with_preview(0x41, 0x48, 10, text);
    std::vector<SheetString> strings = read_sheet_strings(text);
    EXPECT_EQ(sheet_string_width(sheet.font.glyphs, strings[5]), 22);
    std::string error;
    EXPECT_TRUE(check_string_sheet_ink(sheet.png, parsed_font_layout(sheet.font), sheet.font.glyphs,
                                       strings, error))
        << error;
    EXPECT_EQ(preview_orange_strings(sheet.png, parsed_font_layout(sheet.font), sheet.font.glyphs,
                                     strings),
              orange);
    // The check finds a string's pixel that differs.
    strings[7].points[1] = 'E';
    EXPECT_FALSE(check_string_sheet_ink(sheet.png, parsed_font_layout(sheet.font),
                                        sheet.font.glyphs, strings, error));
    EXPECT_NE(error.find("string 7"), std::string::npos) << error;
}

// However many and however long the strings, the sheet holds the first
// preview_strings_at_most of them, each drawn as far as preview_string_image_width pixels of
// the picture take it: 1024 pixels of the font at scale 4, 4096 at scale 1.
TEST_F(FontPreview, StringsSheetIsBounded) {
    PreviewLayout many = preview_layout('A', 'B', 7, 8);
    add_string_rows(many, std::vector<PreviewString>(preview_strings_at_most + 5, {7, 0}));
    EXPECT_EQ(many.strings, preview_strings_at_most);
    EXPECT_EQ(many.height, many.strings_top + preview_strings_at_most * many.slot_height + 8);
    EXPECT_EQ(many.scale, 4);
    EXPECT_EQ(drawn_string_width(many, 1400), 1024);
    EXPECT_EQ(drawn_string_width(preview_layout('A', 'B', 7, 60), 5000), 4096);

    set_fake_glyph(fake, 'A', block(7, 8, 1));
    std::string text = "10\t" + std::string(200, 'A') + "\nA\n1500\t" + std::string(150, 'A');
    Sheet sheet = capture_with_preview('A', 'B', 8, text);
    std::vector<SheetString> strings = read_sheet_strings(text);
    std::string error;
    EXPECT_TRUE(check_string_sheet_ink(sheet.png, parsed_font_layout(sheet.font), sheet.font.glyphs,
                                       strings, error))
        << error;
    EXPECT_EQ(preview_orange_strings(sheet.png, parsed_font_layout(sheet.font), sheet.font.glyphs,
                                     strings),
              std::vector<int>{0});
}

} // namespace
