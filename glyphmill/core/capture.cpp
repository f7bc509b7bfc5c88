/*
 * Captures glyphs into three tables: packed words in font.bits, and a start and a width for each
 * code in font.offsets and font.widths. It takes either the codes from font.first up to font.end
 * or, when font.chosen is not empty, those code points, which must be in ascending order without
 * duplicates. A chosen set is measured as a whole before the first glyph is drawn, and the codes
 * in its gaps share one empty glyph. glyph_rows later finds a glyph's height from where the next
 * stored glyph begins, so the storing order matters.
 */
#include "capture.h"

#include "code_set.h"
#include "failure.h"

#include <algorithm>

const uint16_t column_mask[16] = {0x8000, 0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100,
                                  0x0080, 0x0040, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001};

// At least 1, even for width 0, so an empty glyph still has a word for each row and glyph_rows can
// divide by the result.
int row_words(int width) {
    return width > 16 ? (width + 15) / 16 : 1;
}

// Each word is made up in a register and stored once: a large capture samples most of a
// million pixels.
static void pack_glyph(const unsigned char* ink, GlyphRows& rows, int cx, int cy) {
    int words = row_words(cx);
    // ink holds the rows end to end, cx bytes each with no padding between them.
    for (int y = 0; y < cy; ++y, ink += cx) {
        for (int i = 0; i < words; ++i) {
            uint16_t word = 0;
            // The last word stops at cx and leaves its other bits 0: at width 17 the second word
            // takes only x = 16, as 0x8000.
            for (int x = i * 16; x < cx && x < i * 16 + 16; ++x)
                if (ink[x]) word |= column_mask[x % 16];
            rows.words[y][i] = word;
        }
    }
}

// Draws, reads back and stores the glyph of one code; label names it in a refusal. ink holds
// the pixels read, max_glyph_extent squared.
static bool capture_glyph(const GlyphSource& source, CapturedFont& font, int code, const char* text,
                          const char* label, GlyphRows& rows, unsigned char* ink,
                          std::string& error) {
    // The glyph must be drawn before source.read below fetches its pixels. The tables are touched
    // only after every check and the reading have passed, so a refused glyph leaves no entry
    // behind.
    source.draw(source.context, text);
    GlyphExtent extent = source.extent(source.context, text);
    // Has to come before the reading, as ink has room for max_glyph_extent squared pixels and no
    // more.
    if (extent.cx < 0 || extent.cx > max_glyph_extent || extent.cy < 0 ||
        extent.cy > max_glyph_extent) {
        // Only a glyph too wide can be left out; every glyph is as high as the font.
        bool wide = extent.cy >= 0 && extent.cy <= max_glyph_extent;
        return refuse(error,
                      "glyph %s measures %dx%d pixels; glyphs may measure 0 to %d: choose a "
                      "smaller size%s",
                      label, int(extent.cx), int(extent.cy), max_glyph_extent,
                      wide ? font.chosen.empty() ? ", or leave the glyph out with --range"
                                                 : ", or leave the character out"
                           : "");
    }
    if (extent.cx > source.width || extent.cy > source.height)
        return refuse(error,
                      "glyph %s measures %dx%d pixels, more than the %dx%d pixels the "
                      "capture window shows: choose a smaller size",
                      label, int(extent.cx), int(extent.cy), source.width, source.height);
    int32_t words = extent.cy * row_words(extent.cx);
    // Subtracting from the limit gives the room left; a glyph that fills it exactly is accepted.
    if (words > max_bits_words - font.running_offset)
        return refuse(error,
                      "glyph %s takes the glyph data past %d words, more than an unsigned "
                      "short offset can index: capture fewer codes with --range, or a smaller "
                      "size",
                      label, int(max_bits_words));
    if (!source.read(source.context, extent.cx, extent.cy, ink))
        return refuse(error, "glyph %s cannot be read back from the window", label);
    pack_glyph(ink, rows, extent.cx, extent.cy);
    for (int y = 0, i = font.running_offset; y < extent.cy; ++y)
        for (int w = 0; w < row_words(extent.cx); ++w) font.bits[i++] = rows.words[y][w];
    font.offsets[size_t(code)] = font.running_offset;
    font.widths[size_t(code)] = extent.cx;
    font.running_offset += words;
    return true;
}

// Heights are not stored, so the rows are worked out from the distance to the next glyph's first
// word, or to running_offset for the last one. In a chosen set, code must be a chosen one, because
// the offset of a gap code is that of the shared empty glyph.
int glyph_rows(const CapturedFont& font, int code) {
    int end = code + 1 < font.end ? font.offsets[size_t(code) + 1] : font.running_offset;
    if (!font.chosen.empty()) {
        // The entry at code + 1 may belong to a gap and point back at the shared glyph, so the
        // next chosen code is looked up instead.
        auto next = std::upper_bound(font.chosen.begin(), font.chosen.end(), uint32_t(code));
        end = next != font.chosen.end() ? font.offsets[*next] : font.running_offset;
        // The empty glyph may lie between the two. With 0x41 and 0x43 chosen, 14 rows high and one
        // word wide, they start at 0 and 28 and the empty one at 14; without this step 0x41 would
        // count 28 rows.
        if (font.shared_offset > font.offsets[size_t(code)] && font.shared_offset < end)
            end = font.shared_offset;
    }
    return (end - font.offsets[size_t(code)]) / row_words(font.widths[size_t(code)]);
}

// Sets font.first and font.end from the ends of the list, which must not be empty, then adds up
// the words by measuring alone. A set too large is thus refused with its full total before
// anything is drawn.
bool chosen_set_fits(const GlyphSource& source, CapturedFont& font, std::string& error) {
    font.first = int32_t(font.chosen.front());
    font.end = int32_t(font.chosen.back()) + 1;
    // Fewer characters than codes spanned means there is a gap, which costs one empty glyph of
    // font.height words: 0x41 and 0x43 are 2 characters across 3 codes.
    long long words =
        int64_t(font.chosen.size()) < int64_t(font.end) - font.first ? font.height : 0;
    for (uint32_t point : font.chosen) {
        GlyphExtent extent = source.extent(source.context, utf8_text(point).c_str());
        // A glyph that fits no table is refused, by its code, when it is captured.
        if (extent.cx < 0 || extent.cx > max_glyph_extent || extent.cy < 0 ||
            extent.cy > max_glyph_extent)
            return true;
        words += (long long)extent.cy * row_words(extent.cx);
    }
    if (words <= max_bits_words) return true;
    return refuse(error,
                  "the %zu characters chosen need %lld words of glyph data, more than the %d an "
                  "unsigned short offset can index: choose fewer characters, or a smaller size",
                  font.chosen.size(), words, int(max_bits_words));
}

// Only measures, and draws nothing. With a chosen list it does not use font.first or font.end, so
// it can run before they are set from the list; the result is 0 when there is nothing to measure.
int32_t widest_glyph(const GlyphSource& source, const CapturedFont& font) {
    int32_t widest = 0;
    auto measure = [&](const char* text) {
        GlyphExtent extent = source.extent(source.context, text);
        if (extent.cx > widest) widest = extent.cx;
    };
    if (!font.chosen.empty()) {
        for (uint32_t point : font.chosen) measure(utf8_text(point).c_str());
        return widest;
    }
    for (int code = font.first; code < font.end; ++code) {
        char text[2] = {char(code), 0};
        measure(text);
    }
    return widest;
}

// The codes between the chosen ones point at one empty glyph, stored where the first of them
// stands: width 0 and one empty word per row, so that each costs a table entry and no rows.
static bool share_empty_glyph(CapturedFont& font, int code, std::string& error) {
    // A negative offset means that no empty glyph is stored yet; later gaps skip this block and
    // add no words.
    if (font.shared_offset < 0) {
        if (font.height < 0 || font.height > max_bits_words - font.running_offset)
            return refuse(error,
                          "the empty glyph of U+%04X takes the glyph data past %d words, more "
                          "than an unsigned short offset can index: choose fewer characters, or "
                          "a smaller size",
                          code, int(max_bits_words));
        font.shared_offset = font.running_offset;
        for (int y = 0; y < font.height; ++y) font.bits[font.running_offset++] = 0;
    }
    font.offsets[size_t(code)] = font.shared_offset;
    font.widths[size_t(code)] = 0;
    return true;
}

// On failure error holds the reason, and the tables keep the glyphs stored up to then.
bool capture_font(const GlyphSource& source, CapturedFont& font, std::string& error) {
    GlyphRows rows;
    std::vector<unsigned char> ink(size_t(max_glyph_extent) * max_glyph_extent);
    font.shared_offset = -1;
    font.running_offset = 0;
    // Must run before the tables are sized, because it sets the font.end they are sized by.
    if (!font.chosen.empty() && !chosen_set_fits(source, font, error)) return false;
    // The tables are indexed by the code itself, not from font.first: codes 0x20 to 0x7E make 127
    // entries, of which the first 32 stay 0.
    size_t codes = font.end > 0 ? size_t(font.end) : 0;
    font.offsets.assign(codes, 0);
    font.widths.assign(codes, 0);
    if (font.chosen.empty()) {
        for (int code = font.first; code < font.end; ++code) {
            char text[2] = {char(code), 0};
            char label[16];
            snprintf(label, sizeof label, "0x%02x", code);
            if (!capture_glyph(source, font, code, text, label, rows, ink.data(), error))
                return false;
        }
        return true;
    }
    size_t next = 0;
    for (int code = font.first; code < font.end; ++code) {
        // next stays on the first chosen code not yet reached. The loop ends at the last chosen
        // code, so next is not read past the list; a duplicate would hold it back and turn all
        // later codes into gaps.
        if (font.chosen[next] != uint32_t(code)) {
            if (!share_empty_glyph(font, code, error)) return false;
            continue;
        }
        ++next;
        char label[16];
        snprintf(label, sizeof label, "U+%04X", code);
        if (!capture_glyph(source, font, code, utf8_text(uint32_t(code)).c_str(), label, rows,
                           ink.data(), error))
            return false;
    }
    return true;
}
