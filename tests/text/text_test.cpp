// The library's own rules on small fonts made by the compact writer: each glyph in its cell,
// UTF-8 as Unicode asks it to be read, characters the font lacks, the two buffer targets and
// their clipping, and fonts that do not hold together.
#include "capture.h"
#include "compact_source.h"

#include <glyphmill/text.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>; // rows of '#' (ink) and '.', as wide as the advance

// A capture by code point of the pictures, all as high as the first, made into the compact
// format.
struct TestFont {
    std::unique_ptr<CapturedFont> captured = std::make_unique<CapturedFont>();
    CompactFont compact;
};

std::unique_ptr<TestFont> make_font(const std::map<uint32_t, Picture>& pictures) {
    auto font = std::make_unique<TestFont>();
    CapturedFont& captured = *font->captured;
    captured.height = int32_t(pictures.begin()->second.size());
    captured.ascent = captured.height - 1;
    captured.first = int32_t(pictures.begin()->first);
    captured.end = int32_t(pictures.rbegin()->first) + 1;
    captured.offsets.assign(size_t(captured.end), 0);
    captured.widths.assign(size_t(captured.end), 0);
    for (const auto& [point, picture] : pictures) {
        int width = picture.empty() ? 0 : int(picture[0].size());
        captured.chosen.push_back(point);
        captured.offsets[point] = captured.running_offset;
        captured.widths[point] = width;
        for (const std::string& row : picture) {
            for (int i = 0; i < row_words(width); ++i) {
                uint16_t word = 0;
                for (int x = i * 16; x < width && x < i * 16 + 16; ++x)
                    if (row[size_t(x)] == '#') word |= column_mask[x % 16];
                captured.bits[captured.running_offset++] = word;
            }
        }
    }
    std::string error;
    EXPECT_TRUE(make_compact_font(captured, font->compact, error)) << error;
    return font;
}

// What the library draws, as a picture of the area given, with the pen's end.
struct Drawing {
    Picture picture;
    int end;
};

struct Canvas {
    int width;
    int height;
    Picture rows;
    int outside;
};

void plot_canvas(void* context, int x, int y) {
    Canvas& canvas = *static_cast<Canvas*>(context);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        ++canvas.outside;
    else
        canvas.rows[size_t(y)][size_t(x)] = '#';
}

Drawing draw(const glyphmill_font& font, const std::string& text, int width, int height, int x = 0,
             int y = 0) {
    Canvas canvas = {width, height, Picture(size_t(height), std::string(size_t(width), '.')), 0};
    // The text in a block of its own size, so that a read past its end is caught by the
    // sanitizers.
    std::vector<char> exact(text.begin(), text.end());
    exact.push_back(0);
    int end = glyphmill_draw_text(&font, exact.data(), x, y, plot_canvas, &canvas);
    EXPECT_EQ(canvas.outside, 0);
    return {canvas.rows, end};
}

// Glyphs from empty to 33 pixels wide, each with its corners and a diagonal marked, some with
// blank rows and columns around their ink, so that a misplaced box or bit shows.
Picture pattern(int width, int height, int seed) {
    Picture rows(size_t(height), std::string(size_t(width), '.'));
    if (width == 0) return rows;
    int margin = seed % 3;
    for (int y = margin; y < height - margin % 2; ++y) {
        int x = (y * 7 + seed) % width;
        rows[size_t(y)][size_t(x)] = '#';
    }
    if (seed % 4 == 0) rows[size_t(height - 1)][size_t(width - 1)] = '#';
    return rows;
}

TEST(Text, EveryGlyphDrawsItsClassicPictureInItsCell) {
    std::map<uint32_t, Picture> pictures;
    const int widths[] = {0, 1, 5, 15, 16, 17, 31, 32, 33};
    // Runs, singles and a code above U+FFFF, so that both parts of the code map are used.
    std::vector<uint32_t> points = {0x20, 0x21, 0x22, 0x23,  0x24,   0x41,   0x43,
                                    0x45, 0x46, 0x47, 0x3B1, 0x4E00, 0x4E01, 0x1F600};
    for (size_t i = 0; i < points.size(); ++i)
        pictures[points[i]] = pattern(widths[i % 9], 18, int(i));
    auto font = make_font(pictures);
    const glyphmill_font& f = font->compact.fields;
    EXPECT_EQ(f.height, 18);
    EXPECT_EQ(f.ascent, 17);
    EXPECT_GT(f.ranges, 0);
    EXPECT_GT(f.singles, 0);
    for (const auto& [point, picture] : pictures) {
        SCOPED_TRACE(point);
        char text[8] = {};
        std::string utf8 =
            point < 0x80    ? std::string(1, char(point))
            : point < 0x800 ? std::string{char(0xC0 | point >> 6), char(0x80 | (point & 0x3F))}
            : point < 0x10000
                ? std::string{char(0xE0 | point >> 12), char(0x80 | (point >> 6 & 0x3F)),
                              char(0x80 | (point & 0x3F))}
                : std::string{char(0xF0 | point >> 18), char(0x80 | (point >> 12 & 0x3F)),
                              char(0x80 | (point >> 6 & 0x3F)), char(0x80 | (point & 0x3F))};
        utf8.copy(text, utf8.size());
        int width = int(picture[0].size());
        EXPECT_EQ(glyphmill_text_width(&f, text), width);
        Drawing drawn = draw(f, text, width, 18);
        EXPECT_EQ(drawn.picture, picture);
        EXPECT_EQ(drawn.end, width);
    }
}

// Advances that tell the glyphs drawn apart: a sum of them says which were drawn, and how often.
constexpr int a_advance = 1, e_acute_advance = 2, euro_advance = 4, gothic_advance = 8,
              replacement_advance = 32;

std::unique_ptr<TestFont> advance_font(bool with_replacement) {
    std::map<uint32_t, Picture> pictures = {
        {'a', Picture(2, std::string(a_advance, '#'))},
        {0xE9, Picture(2, std::string(e_acute_advance, '#'))},
        {0x20AC, Picture(2, std::string(euro_advance, '#'))},
        {0x10348, Picture(2, std::string(gothic_advance, '#'))}};
    if (with_replacement) pictures[0xFFFD] = Picture(2, std::string(replacement_advance, '#'));
    return make_font(pictures);
}

// Each ill-formed sequence is read as Unicode's "maximal subparts": one U+FFFD for each byte
// that cannot begin a character, and one for the longest start of a character that is cut off.
TEST(Text, Utf8IsReadAsUnicodeAsks) {
    struct Case {
        const char* bytes;
        int characters; // the advance of what is drawn, in the units above
        int replacements;
    };
    const Case cases[] = {
        {"a", a_advance, 0},
        {"\xC3\xA9", e_acute_advance, 0},
        {"\xE2\x82\xAC", euro_advance, 0},
        {"\xF0\x90\x8D\x88", gothic_advance, 0},
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x90\x8D\x88",
         a_advance + e_acute_advance + euro_advance + gothic_advance, 0},
        {"\x80", 0, 1}, // a continuation byte alone
        {"\xBF\x80"
         "a",
         a_advance, 2}, // two of them
        {"\xC3", 0, 1}, // cut off by the end of the text
        {"\xC3"
         "a",
         a_advance, 1},     // cut off by a character
        {"\xE2\x82", 0, 1}, // one maximal subpart of two bytes
        {"\xE2\x82"
         "a",
         a_advance, 1},
        {"\xF0\x90\x8D", 0, 1}, // one maximal subpart of three bytes
        {"\xF0\x90\x8D\xC3\xA9", e_acute_advance, 1},
        {"\xC0\xAF", 0, 2}, // overlong: C0 and C1 never begin a character
        {"\xC1\xBF", 0, 2},
        {"\xE0\x80\xAF", 0, 3},     // overlong three-byte form
        {"\xF0\x80\x80\xAF", 0, 4}, // overlong four-byte form
        {"\xED\xA0\x80", 0, 3},     // a UTF-16 surrogate
        {"\xED\x9F\xBF", 0, 0},     // U+D7FF, the last before them, which the font lacks
        {"\xF4\x90\x80\x80", 0, 4}, // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 4},
        {"\xFE\xFF", 0, 2},
        {"\xE2\x82\xAC\xAC", euro_advance, 1},
    };
    auto with = advance_font(true);
    auto without = advance_font(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(glyphmill_text_width(&with->compact.fields, c.bytes),
                  c.characters + c.replacements * replacement_advance);
        // Without U+FFFD the bytes draw nothing and take no room.
        EXPECT_EQ(glyphmill_text_width(&without->compact.fields, c.bytes), c.characters);
        Drawing drawn = draw(with->compact.fields, c.bytes, 200, 2, 3);
        EXPECT_EQ(drawn.end, 3 + c.characters + c.replacements * replacement_advance);
        int ink = 0;
        for (const std::string& row : drawn.picture)
            ink += int(std::count(row.begin(), row.end(), '#'));
        EXPECT_EQ(ink, 2 * (c.characters + c.replacements * replacement_advance));
    }
}

TEST(Text, MissingCharactersDrawNothingAndTakeNoRoom) {
    auto font = make_font({{'A', {"#.", "##"}}, {'C', {"###", "#.."}}});
    const glyphmill_font& f = font->compact.fields;
    EXPECT_EQ(glyphmill_text_width(&f, "ABC"), 5);
    EXPECT_EQ(glyphmill_text_width(&f, "B\xE4\xB8\x80z"), 0);
    EXPECT_EQ(glyphmill_text_width(&f, ""), 0);
    Drawing drawn = draw(f, "ABzC", 6, 2);
    EXPECT_EQ(drawn.picture, Picture({"#.###.", "###..."}));
    EXPECT_EQ(drawn.end, 5);
    EXPECT_EQ(glyphmill_draw_text(&f, nullptr, 7, 0, plot_canvas, nullptr), 7);
    EXPECT_EQ(glyphmill_text_width(&f, nullptr), 0);
}

// A font whose fields promise more than its data holds, or widths no field may have, draws
// nothing and measures nothing; a glyph whose rows would run past the data draws no ink.
TEST(Text, FontsThatDoNotHoldTogetherDrawNothing) {
    auto font = make_font({{'A', {"#.", "##"}}, {'B', {"###", "#.#"}}});
    const glyphmill_font good = font->compact.fields;
    struct Case {
        const char* label;
        void (*spoil)(glyphmill_font& f);
    };
    const Case cases[] = {
        {"data missing", [](glyphmill_font& f) { f.data = nullptr; }},
        {"records past the data", [](glyphmill_font& f) { f.glyphs = 60000; }},
        {"code map past the data", [](glyphmill_font& f) { f.singles = 9000; }},
        {"data shorter than the tables", [](glyphmill_font& f) { f.size = 1; }},
        {"a box field over 8 bits", [](glyphmill_font& f) { f.width_bits = 9; }},
        {"a code over 32 bits", [](glyphmill_font& f) { f.code_bits = 33; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        glyphmill_font spoilt = good;
        c.spoil(spoilt);
        EXPECT_EQ(glyphmill_text_width(&spoilt, "AB"), 0);
        Drawing drawn = draw(spoilt, "AB", 5, 2, 4);
        EXPECT_EQ(drawn.end, 4);
        EXPECT_EQ(drawn.picture, Picture({".....", "....."}));
    }
    // The last byte gone: the last glyph's rows no longer fit, and only it loses its ink.
    glyphmill_font cut = good;
    cut.size = good.size - 1;
    EXPECT_EQ(glyphmill_text_width(&cut, "AB"), 5);
    Drawing drawn = draw(cut, "BA", 5, 2);
    EXPECT_EQ(drawn.picture[0].substr(0, 3) + drawn.picture[1].substr(0, 3), "......");
    EXPECT_EQ(drawn.end, 5);
}

// Both targets against the same string drawn through a plain plot: the buffer keeps exactly
// the pixels inside it and its clip rectangle, wherever the text starts.
TEST(Text, BufferTargetsKeepThePixelsInsideTheirClip) {
    auto font = make_font({{'H', {"#..#", "####", "#..#", "#..#"}},
                           {'i', {".#", "..", ".#", ".#"}},
                           {'_', {"....", "....", "....", "####"}}});
    const glyphmill_font& f = font->compact.fields;
    const char* text = "Hi_H";
    struct Case {
        int x, y;
        int clip_left, clip_top, clip_right, clip_bottom;
    };
    const int width = 13, height = 11; // not whole bytes or pages, so the last ones are partial
    const Case cases[] = {
        {0, 0, 0, 0, width, height}, {-3, -2, 0, 0, width, height}, {9, 8, 0, 0, width, height},
        {2, 3, 3, 4, 8, 6},          {1, 1, -5, -5, 100, 100},      {-40, 50, 0, 0, width, height},
        {0, 0, 5, 5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " clip " << c.clip_left << "," << c.clip_top << "-"
                     << c.clip_right << "," << c.clip_bottom);
        // The reference: the whole drawing on a large canvas, cut to the buffer and the clip.
        Drawing whole = draw(f, text, 200, 200, c.x + 100, c.y + 100);
        auto expected = [&](int x, int y) {
            return x >= std::max(0, c.clip_left) && y >= std::max(0, c.clip_top) &&
                   x < std::min(width, c.clip_right) && y < std::min(height, c.clip_bottom) &&
                   whole.picture[size_t(y + 100)][size_t(x + 100)] == '#';
        };
        // A guard byte on either side of each buffer, which no plot may touch.
        std::vector<unsigned char> rows(2 + (width + 7) / 8 * height, 0);
        std::vector<unsigned char> pages(2 + width * ((height + 7) / 8), 0);
        glyphmill_buffer row_buffer, page_buffer;
        glyphmill_buffer_init(&row_buffer, rows.data() + 1, width, height);
        glyphmill_buffer_init(&page_buffer, pages.data() + 1, width, height);
        for (glyphmill_buffer* buffer : {&row_buffer, &page_buffer}) {
            buffer->clip_left = c.clip_left;
            buffer->clip_top = c.clip_top;
            buffer->clip_right = c.clip_right;
            buffer->clip_bottom = c.clip_bottom;
        }
        EXPECT_EQ(glyphmill_draw_text(&f, text, c.x, c.y, glyphmill_plot_rows, &row_buffer),
                  c.x + 14);
        glyphmill_draw_text(&f, text, c.x, c.y, glyphmill_plot_pages, &page_buffer);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                bool in_rows = rows[1 + size_t(y * ((width + 7) / 8) + x / 8)] & 0x80 >> x % 8;
                bool in_pages = pages[1 + size_t(y / 8 * width + x)] & 1 << y % 8;
                EXPECT_EQ(in_rows, expected(x, y));
                EXPECT_EQ(in_pages, expected(x, y));
            }
        EXPECT_EQ(rows.front() | rows.back() | pages.front() | pages.back(), 0);
        // The bits past the width in each row, and past the height in the last page, stay clear.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(rows[1 + size_t(y * ((width + 7) / 8) + 1)] & 0x07, 0);
    }
}

} // namespace
