/*
 * Backs a GlyphSource with a 300 by 300 pixel array held in the FakeFont. A draw notes its code
 * and paints the surface, an extent looks the glyph up without touching the surface, and a read
 * turns pixels into ink flags. A read returns whatever the earlier draws left, so the draw has to
 * come first. The source keeps the address of the FakeFont, which must therefore outlive it.
 */
#include "fake_font.h"

#include "code_set.h"

constexpr uint32_t light_grey = 0xC0C0C0;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t dark_grey = 0x010101;
constexpr int surface_size = 300;

void reset_fake_font(FakeFont& font) {
    for (FakeGlyph& glyph : font.glyphs) glyph = FakeGlyph{{}, 0, 0};
    for (auto& row : font.surface)
        for (uint32_t& pixel : row) pixel = light_grey;
    font.drawn = -1;
    font.unreadable = -1;
}

void set_fake_glyph(FakeFont& font, int code, std::vector<std::string> rows) {
    FakeGlyph& glyph = font.glyphs[code];
    glyph.height = int(rows.size());
    glyph.width = rows.empty() ? 0 : int(rows[0].size());
    glyph.rows = std::move(rows);
}

// The glyph of a one-byte code, or of a code point below 256 given in UTF-8; a lone byte from
// 0x80 up is never UTF-8, so the two cannot be mistaken.
static int glyph_code(const char* text) {
    uint32_t point = first_code_point(text);
    return point >= 0x80 && point < 0x100 ? int(point) : static_cast<unsigned char>(text[0]);
}

static void draw(void* context, const char* text) {
    FakeFont& font = *static_cast<FakeFont*>(context);
    font.drawn = glyph_code(text);
    const FakeGlyph& glyph = font.glyphs[font.drawn];
    for (int y = 0; y < glyph.height && y < surface_size; ++y) {
        for (int x = 0; x < glyph.width && x < surface_size; ++x) {
            // The reported extent may be larger than the rows given; cells beyond them are painted
            // white instead of being read out of range.
            bool stored = y < int(glyph.rows.size()) && x < int(glyph.rows[y].size());
            char c = stored ? glyph.rows[y][x] : '.';
            font.surface[y][x] = c == '#' ? 0 : c == '+' ? dark_grey : white;
        }
    }
}

static GlyphExtent extent(void* context, const char* text) {
    const FakeFont& font = *static_cast<FakeFont*>(context);
    const FakeGlyph& glyph = font.glyphs[glyph_code(text)];
    return {glyph.width, glyph.height};
}

static bool read(void* context, int width, int height, unsigned char* ink) {
    const FakeFont& font = *static_cast<FakeFont*>(context);
    // Both codes are -1 after a reset, so a read before any draw fails as well.
    if (width > surface_size || height > surface_size || font.drawn == font.unreadable)
        return false;
    // Pure black alone is ink: dark grey, white and the grey of the reset surface all read as 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *ink++ = font.surface[y][x] == 0;
    return true;
}

GlyphSource fake_glyph_source(FakeFont& font) {
    return {&font, draw, extent, read, surface_size, surface_size};
}
