/*
 * Draws a small fake font, captures it, writes it out as C source and lets a compiled reader turn
 * that source back into a listing of glyphs. The expected listing comes from the fake's own
 * glyphs, not from the captured font, so a mistake in capturing shows as well as one in writing.
 * The same file then goes through the check of its pictures against its tables.
 */
#include "fake_font.h"
#include "font_source.h"
#include "roundtrip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

FakeFont fake;

// A font 18 pixels high whose glyphs run from empty to 33 pixels wide, each with a pattern
// that marks its corners and diagonal, so any misplaced word or bit shows.
std::vector<std::string> pattern_glyph(int width, int code) {
    std::vector<std::string> rows(18, std::string(size_t(width), '.'));
    // The width test keeps the modulo below from dividing by zero, so an empty glyph stays 18
    // empty rows. With width 5 and code 32, row 0 marks column 32 % 5 = 2 and row 1 column 39 % 5
    // = 4.
    for (int y = 0; y < 18 && width > 0; ++y) {
        rows[size_t(y)][size_t((y * 7 + code) % width)] = '#';
        if (y == 0 || y == 17) rows[size_t(y)][0] = rows[size_t(y)][size_t(width - 1)] = '#';
    }
    return rows;
}

TEST(RoundTrip, CompiledTablesGiveBackEveryGlyph) {
    reset_fake_font(fake);
    // Codes 30 to 38 take each width once; 39 to 43 repeat the first five.
    const int widths[] = {0, 1, 5, 15, 16, 17, 31, 32, 33};
    const int first = 0x1e;
    const int end = 0x2c;
    std::vector<std::vector<std::string>> glyphs;
    for (int code = first; code < end; ++code) {
        int width = widths[(code - first) % 9];
        set_fake_glyph(fake, code, pattern_glyph(width, code));
    }

    // mkdtemp replaces the Xs in place, so this has to be a writable array.
    char dir_template[] = "/tmp/glyphmill-roundtrip-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    std::string path = dir + "/winRound33x18.c";

    CapturedFont font{};
    snprintf(font.face, sizeof font.face, "Round");
    font.max_width = 33;
    font.height = 18;
    font.first = first;
    font.end = end;
    make_font_tag(font);
    GlyphSource source = fake_glyph_source(fake);
    std::string capture_error;
    ASSERT_TRUE(capture_font(source, font, capture_error)) << capture_error;
    std::string text;
    write_font_source(font, false, text);
    FILE* out = fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    fwrite(text.data(), 1, text.size(), out);
    // Closing flushes buffered text, so it must succeed before the compiler reads the file.
    ASSERT_EQ(fclose(out), 0);

    std::string listing;
    std::string error;
    ASSERT_TRUE(read_back_font(path, "winRound33x18", dir, listing, error)) << error;
    std::string expected = "winRound33x18 33 18 30 14\n";
    for (int code = first; code < end; ++code) {
        const FakeGlyph& glyph = fake.glyphs[code];
        expected += std::to_string(code) + " " + std::to_string(glyph.width) + "\n";
        for (const std::string& row : glyph.rows) expected += row + "\n";
    }
    EXPECT_EQ(listing, expected);
    EXPECT_TRUE(check_round_trip(path, dir, error)) << error;
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
