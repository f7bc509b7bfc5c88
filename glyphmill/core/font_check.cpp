#include "font_check.h"

#include "failure.h"

// A reader of the generated tables takes the font's height in rows from each glyph's offset,
// each row as many words as the glyph's width needs; that is what must stay inside the array.
bool check_captured_font(const CapturedFont& font, std::string& error) {
    // A code page has 256 codes; a Unicode capture's codes are code points.
    int32_t code_limit = font.chosen.empty() ? 256 : 0x110000;
    if (font.first < 0 || font.end > code_limit || font.first >= font.end ||
        font.offsets.size() < size_t(font.end) || font.widths.size() < size_t(font.end))
        return refuse(error, "the font lists no characters to capture (first %d, last %d)",
                      int(font.first), int(font.end - 1));
    if (font.height < 1 || font.height > max_glyph_extent)
        return refuse(error, "the font is %d pixels high; the tables allow 1 to %d",
                      int(font.height), max_glyph_extent);
    if (font.max_width < 0)
        return refuse(error, "the font's maximum width is %d pixels", int(font.max_width));
    if (font.running_offset > max_bits_words)
        return refuse(error, "the glyph data takes %d words; unsigned short offsets index %d",
                      int(font.running_offset), int(max_bits_words));
    for (int code = font.first; code < font.end; ++code) {
        int32_t width = font.widths[size_t(code)];
        if (width < 0 || width > font.max_width)
            return refuse(error, "glyph 0x%02x is %d pixels wide; the font's maximum width is %d",
                          code, int(width), int(font.max_width));
        int32_t offset = font.offsets[size_t(code)];
        if (offset < 0 || offset > font.running_offset ||
            font.height * row_words(width) > font.running_offset - offset)
            return refuse(error, "glyph 0x%02x's rows lie outside the glyph data", code);
    }
    return true;
}
