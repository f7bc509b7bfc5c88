#include "font_source.h"

#include "code_set.h"

#include <array>
#include <cstring>
#include <string>

static int display_character(int code) {
    return code >= 32 ? code : ' ';
}

// Each line of the picture and of the row words is made in memory and written at once: at
// large sizes a formatted write per pixel, or per word, was most of the capture's time.
static void write_frame(FILE* out, int width, const char* closing) {
    std::string line = "   +";
    line.append(size_t(width), '-');
    line += closing;
    fwrite(line.data(), 1, line.size(), out);
}

// The picture of each byte of a row word: its eight columns, the leftmost first, '*' for ink.
static constexpr std::array<std::array<char, 8>, 256> byte_pictures = [] {
    std::array<std::array<char, 8>, 256> pictures{};
    for (int byte = 0; byte < 256; ++byte)
        for (int x = 0; x < 8; ++x)
            pictures[size_t(byte)][size_t(x)] = byte & (0x80 >> x) ? '*' : ' ';
    return pictures;
}();

static void write_picture(FILE* out, const GlyphRows& rows, int width, int height) {
    fprintf(out, "   ht=%d, width=%d\n", height, width);
    write_frame(out, width, "+\n");
    // Each byte's eight columns are copied whole, a fixed-size copy that is one move; the last
    // may run past the width, and the frame's edge is put back over it.
    char line[4 + max_glyph_extent + 8] = "   |";
    char* columns = line + 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 8) {
            uint16_t word = rows.words[y][x / 16];
            int byte = x % 16 == 0 ? word >> 8 : word & 0xFF;
            memcpy(columns + x, byte_pictures[size_t(byte)].data(), 8);
        }
        columns[width] = '|';
        columns[width + 1] = '\n';
        fwrite(line, 1, size_t(width) + 6, out);
    }
    write_frame(out, width, "+ */\n");
}

void write_glyph_picture(FILE* out, int code, const GlyphRows& rows, int width, int height) {
    fprintf(out, "/* Character %c (0x%02x):\n", display_character(code), code);
    write_picture(out, rows, width, height);
}

// Unicode's Bidi_Control characters. Written raw they reorder how the lines around them read
// in an editor, and GCC's -Wbidi-chars fails a -Werror build on them.
static bool is_bidi_control(uint32_t point) {
    return point == 0x061C || point == 0x200E || point == 0x200F ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// Controls show as a blank, as the one-byte codes below 32 do, and so do the bidirectional
// controls: every other character in a comment compiles cleanly with GCC and Clang.
static std::string display_text(uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || is_bidi_control(point)
               ? std::string(" ")
               : utf8_text(point);
}

void write_code_point_picture(FILE* out, uint32_t point, const GlyphRows& rows, int width,
                              int height) {
    fprintf(out, "/* Character %s (U+%04X):\n", display_text(point).c_str(), unsigned(point));
    write_picture(out, rows, width, height);
}

void write_shared_empty_glyph(FILE* out, int height) {
    static const GlyphRows rows = {};
    fprintf(out, "/* Every code not chosen (empty):\n");
    write_picture(out, rows, 0, height);
    write_glyph_rows(out, rows, 0, height);
}

// Columns beyond the width hold no ink, so each word's four digits with leading zeros are
// exactly the row's columns followed by the "0" fill. Each word reads as "0x%04x," would
// write it.
void write_glyph_rows(FILE* out, const GlyphRows& rows, int width, int height) {
    static const char hex_digits[] = "0123456789abcdef";
    int words = row_words(width);
    char line[7 * max_row_words + 1];
    for (int y = 0; y < height; ++y) {
        char* end = line;
        for (int i = 0; i < words; ++i) {
            uint16_t word = rows.words[y][i];
            *end++ = '0';
            *end++ = 'x';
            for (int shift = 12; shift >= 0; shift -= 4) *end++ = hex_digits[word >> shift & 15];
            *end++ = ',';
        }
        *end++ = '\n';
        fwrite(line, 1, size_t(end - line), out);
    }
}

static void write_table(FILE* out, const CapturedFont& font, const std::vector<int32_t>& entries) {
    if (!font.chosen.empty()) {
        size_t next = 0;
        for (int code = font.first; code < font.end; ++code) {
            bool chosen = font.chosen[next] == uint32_t(code);
            if (chosen) ++next;
            std::string shown = chosen ? display_text(uint32_t(code)) : std::string(" ");
            fprintf(out, "  %d,\t /* %s (U+%04X) */\n", int(entries[size_t(code)]), shown.c_str(),
                    unsigned(code));
        }
        return;
    }
    for (int code = font.first; code < font.end; ++code)
        fprintf(out, "  %d,\t /* %c (0x%02x) */\n", int(entries[size_t(code)]),
                display_character(code), code);
}

void make_font_tag(CapturedFont& font) {
    snprintf(font.tag, sizeof font.tag, "win%s%dx%d", font.face, int(font.max_width),
             int(font.height));
}

bool write_font_source(const GlyphSource& source, CapturedFont& font) {
    FILE* out = font.out;
    const char* face = font.face;
    const char* tag = font.tag;
    int w = font.max_width;
    int h = font.height;

    if (!font.chosen.empty() && !chosen_set_fits(source, font)) return false;
    fprintf(out, "/* Generated by glyphmill.exe*/\n");
    fprintf(out, "#include \"device.h\"\n\n");
    fprintf(out, "/* Windows %s %dx%d Font */\n\n", face, w, h);
    // A const array goes to read-only memory (flash, on a microcontroller). The FONT of the
    // graphics library points at its tables without const, so the descriptor casts it away;
    // the library only ever reads through those pointers.
    const char* qualifier = font.const_tables ? "const " : "";
    fprintf(out, "static %sIMAGEBITS %s_bits[] = {\n\n", qualifier, tag);
    if (!capture_font(source, font)) return false;
    fprintf(out, "};\n\n");
    fprintf(out, "/* Character->glyph data. */\n");
    fprintf(out, "static %sunsigned short %s_offset[] = {\n", qualifier, tag);
    write_table(out, font, font.offsets);
    fprintf(out, "};\n\n");
    fprintf(out, "/* Character width data. */\n");
    fprintf(out, "static %sunsigned char %s_width[] = {\n", qualifier, tag);
    write_table(out, font, font.widths);
    fprintf(out, "};\n\n");
    fprintf(out, "/* Exported structure definition. */\nFONT font_%s = {\n", tag);
    fprintf(out, "\t\"%s\",\n", tag);
    fprintf(out, "\t%d,\n", w);
    fprintf(out, "\t%d,\n", h);
    fprintf(out, "\t%d,\n\t%d,\n", int(font.first), int(font.end - font.first));
    if (font.const_tables) {
        fprintf(out, "\t(IMAGEBITS*)%s_bits,\n", tag);
        fprintf(out, "\t(unsigned short*)%s_offset,\n", tag);
        fprintf(out, "\t(unsigned char*)%s_width,\n", tag);
    } else {
        fprintf(out, "\t%s_bits,\n", tag);
        fprintf(out, "\t%s_offset,\n", tag);
        fprintf(out, "\t%s_width,\n", tag);
    }
    fprintf(out, "};\n");
    return true;
}
