/*
 * Captures a run of one-byte codes from a drawing source into packed bitmap words, and writes each
 * glyph to the output as it goes. For each code capture_font draws, measures, checks the size,
 * samples the pixels and appends the words to font.bits. font.running_offset is the next free word
 * there and ties the glyphs together. A refusal leaves its message in font.error and ends the run,
 * with the earlier glyphs already written.
 */
#include "capture.h"

#include "font_source.h"

// The leftmost pixel of a word is its highest bit.
const uint16_t column_mask[16] = {0x8000, 0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100,
                                  0x0080, 0x0040, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001};

int row_words(int width) {
    // Even a width of 0 takes one word a row; 16 still takes one, 17 takes two.
    return width > 16 ? (width + 15) / 16 : 1;
}

static void sample_glyph(const GlyphSource& source, GlyphRows& rows, int cx, int cy) {
    int words = row_words(cx);
    for (int y = 0; y < cy; ++y) {
        uint16_t* row = rows.words[y];
        // Clears the whole row first, as rows is reused from glyph to glyph and the bits right of
        // cx are not set below.
        for (int i = 0; i < words; ++i) row[i] = 0;
        for (int x = 0; x < cx; ++x) {
            uint16_t mask = column_mask[x % 16];
            uint16_t ink = source.is_ink(source.context, x, y) ? mask : 0;
            row[x / 16] = uint16_t((row[x / 16] & ~mask) | ink);
        }
    }
}

int32_t widest_glyph(const GlyphSource& source, int first, int end) {
    int32_t widest = 0;
    for (int code = first; code < end; ++code) {
        char text[2] = {char(code), 0};
        GlyphExtent extent = source.extent(source.context, text);
        if (extent.cx > widest) widest = extent.cx;
    }
    return widest;
}

bool capture_font(const GlyphSource& source, CapturedFont& font) {
    GlyphRows rows;
    for (int code = font.first; code < font.end; ++code) {
        char text[2] = {char(code), 0};
        source.draw(source.context, text);
        GlyphExtent extent = source.extent(source.context, text);
        if (extent.cx < 0 || extent.cx > max_glyph_extent || extent.cy < 0 ||
            extent.cy > max_glyph_extent) {
            // Only a glyph too wide can be left out; every glyph is as high as the font.
            bool wide = extent.cy >= 0 && extent.cy <= max_glyph_extent;
            snprintf(font.error, sizeof font.error,
                     "glyph 0x%02x measures %dx%d pixels; glyphs may measure 0 to %d: choose a "
                     "smaller size%s",
                     code, int(extent.cx), int(extent.cy), max_glyph_extent,
                     wide ? ", or leave the glyph out with --range" : "");
            return false;
        }
        // Pixels are read from what the source shows, so a glyph larger than that could not be
        // sampled whole.
        if (extent.cx > source.width || extent.cy > source.height) {
            snprintf(font.error, sizeof font.error,
                     "glyph 0x%02x measures %dx%d pixels, more than the %dx%d pixels the "
                     "capture window shows: choose a smaller size",
                     code, int(extent.cx), int(extent.cy), source.width, source.height);
            return false;
        }
        int32_t words = extent.cy * row_words(extent.cx);
        // Measured against the room left: a glyph 17 wide and 14 high needs 14 * 2 = 28 words and
        // may fill the last of them exactly.
        if (words > max_bits_words - font.running_offset) {
            snprintf(font.error, sizeof font.error,
                     "glyph 0x%02x takes the glyph data past %d words, more than an unsigned "
                     "short offset can index: capture fewer codes with --range, or a smaller "
                     "size",
                     code, int(max_bits_words));
            return false;
        }
        sample_glyph(source, rows, extent.cx, extent.cy);
        for (int y = 0, i = font.running_offset; y < extent.cy; ++y)
            for (int w = 0; w < row_words(extent.cx); ++w) font.bits[i++] = rows.words[y][w];
        // Still the glyph's first word, since running_offset moves on only after both writers are
        // done.
        font.offsets[code] = font.running_offset;
        font.widths[code] = extent.cx;
        write_glyph_picture(font.out, code, rows, extent.cx, extent.cy);
        write_glyph_rows(font.out, rows, extent.cx, extent.cy);
        font.running_offset += words;
        fprintf(font.out, "\n");
    }
    return true;
}
