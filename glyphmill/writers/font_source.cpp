#include "font_source.h"

#include "code_set.h"
#include "failure.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

static void append_format(std::string& text, const char* format, ...) PRINTF_FORMAT(2, 3);

// Most pieces are a line of a table, well within the buffer; a longer one is made again at its
// length.
static void append_format(std::string& text, const char* format, ...) {
    char piece[256];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    if (length >= 0 && size_t(length) < sizeof piece) {
        text.append(piece, size_t(length));
    } else if (length > 0) {
        size_t at = text.size();
        text.resize(at + size_t(length) + 1);
        vsnprintf(text.data() + at, size_t(length) + 1, format, again);
        text.pop_back();
    }
    va_end(again);
}

static int display_character(int code) {
    return code >= 32 ? code : ' ';
}

// Each line of the picture and of the row words is made whole and appended at once: at large
// sizes a formatted write per pixel, or per word, was most of the capture's time.
static void write_frame(std::string& text, int width, const char* closing) {
    text += "   +";
    text.append(size_t(width), '-');
    text += closing;
}

// The picture of each byte of a row word: its eight columns, the leftmost first, '*' for ink.
static constexpr std::array<std::array<char, 8>, 256> byte_pictures = [] {
    std::array<std::array<char, 8>, 256> pictures{};
    for (int byte = 0; byte < 256; ++byte)
        for (int x = 0; x < 8; ++x)
            pictures[size_t(byte)][size_t(x)] = byte & (0x80 >> x) ? '*' : ' ';
    return pictures;
}();

static void write_picture(std::string& text, const uint16_t* words, int width, int height) {
    append_format(text, "   ht=%d, width=%d\n", height, width);
    write_frame(text, width, "+\n");
    int stride = row_words(width);
    // Each byte's eight columns are copied whole, a fixed-size copy that is one move; the last
    // may run past the width, and the frame's edge is put back over it.
    char line[4 + max_glyph_extent + 8] = "   |";
    char* columns = line + 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 8) {
            uint16_t word = words[y * stride + x / 16];
            int byte = x % 16 == 0 ? word >> 8 : word & 0xFF;
            memcpy(columns + x, byte_pictures[size_t(byte)].data(), 8);
        }
        columns[width] = '|';
        columns[width + 1] = '\n';
        text.append(line, size_t(width) + 6);
    }
    write_frame(text, width, "+ */\n");
}

void write_glyph_picture(std::string& text, int code, const uint16_t* words, int width,
                         int height) {
    append_format(text, "/* Character %c (0x%02x):\n", display_character(code), code);
    write_picture(text, words, width, height);
}

// Controls show as a blank, as the one-byte codes below 32 do, and so do the bidirectional
// controls: every other character in a comment compiles cleanly with GCC and Clang.
std::string display_text(uint32_t point) {
    return is_control_character(point) || is_bidi_control(point) ? std::string(" ")
                                                                 : utf8_text(point);
}

// A Unicode capture's glyph comment shows the character in UTF-8 and its code as U+XXXX.
static void write_code_point_picture(std::string& text, uint32_t point, const uint16_t* words,
                                     int width, int height) {
    append_format(text, "/* Character %s (U+%04X):\n", display_text(point).c_str(),
                  unsigned(point));
    write_picture(text, words, width, height);
}

// Columns beyond the width hold no ink, so each word's four digits with leading zeros are
// exactly the row's columns followed by the "0" fill. Each word reads as "0x%04x," would
// write it.
void write_glyph_rows(std::string& text, const uint16_t* words, int width, int height) {
    static const char hex_digits[] = "0123456789abcdef";
    int stride = row_words(width);
    char line[7 * max_row_words + 1];
    for (int y = 0; y < height; ++y) {
        char* end = line;
        for (int i = 0; i < stride; ++i) {
            uint16_t word = words[y * stride + i];
            *end++ = '0';
            *end++ = 'x';
            for (int shift = 12; shift >= 0; shift -= 4) *end++ = hex_digits[word >> shift & 15];
            *end++ = ',';
        }
        *end++ = '\n';
        text.append(line, size_t(end - line));
    }
}

// The glyphs in code order, as capture stored them; in a Unicode capture the codes not chosen
// show once, as the empty glyph they share, where the first of them stands.
static void write_glyphs(std::string& text, const CapturedFont& font) {
    size_t next = 0;
    bool shared_written = false;
    for (int code = font.first; code < font.end; ++code) {
        int32_t width = font.widths[size_t(code)];
        const uint16_t* words = font.bits + font.offsets[size_t(code)];
        int height = glyph_rows(font, code);
        if (font.chosen.empty()) {
            write_glyph_picture(text, code, words, width, height);
        } else if (font.chosen[next] == uint32_t(code)) {
            ++next;
            write_code_point_picture(text, uint32_t(code), words, width, height);
        } else if (!shared_written) {
            shared_written = true;
            height = font.height;
            text += "/* Every code not chosen (empty):\n";
            write_picture(text, words, 0, height);
        } else {
            continue;
        }
        write_glyph_rows(text, words, width, height);
        text += "\n";
    }
}

static void write_table(std::string& text, const CapturedFont& font,
                        const std::vector<int32_t>& entries) {
    if (!font.chosen.empty()) {
        size_t next = 0;
        for (int code = font.first; code < font.end; ++code) {
            bool chosen = font.chosen[next] == uint32_t(code);
            if (chosen) ++next;
            std::string shown = chosen ? display_text(uint32_t(code)) : std::string(" ");
            append_format(text, "  %d,\t /* %s (U+%04X) */\n", int(entries[size_t(code)]),
                          shown.c_str(), unsigned(code));
        }
        return;
    }
    for (int code = font.first; code < font.end; ++code)
        append_format(text, "  %d,\t /* %c (0x%02x) */\n", int(entries[size_t(code)]),
                      display_character(code), code);
}

void make_font_tag(CapturedFont& font) {
    snprintf(font.tag, sizeof font.tag, "win%s%dx%d", font.face, int(font.max_width),
             int(font.height));
}

void write_font_source(const CapturedFont& font, bool const_tables, std::string& text) {
    const char* face = font.face;
    const char* tag = font.tag;
    int w = font.max_width;
    int h = font.height;

    // Each word of glyph data takes 7 bytes and its 16 pixels of picture about as many more.
    text.reserve(text.size() + 1024 + size_t(font.running_offset) * 24 +
                 size_t(font.end - font.first) * 60);
    append_format(text, "/* Generated by glyphmill.exe*/\n");
    append_format(text, "#include \"device.h\"\n\n");
    append_format(text, "/* Windows %s %dx%d Font */\n\n", face, w, h);
    // A const array goes to read-only memory (flash, on a microcontroller). The FONT of the
    // graphics library points at its tables without const, so the descriptor casts it away;
    // the library only ever reads through those pointers.
    const char* qualifier = const_tables ? "const " : "";
    append_format(text, "static %sIMAGEBITS %s_bits[] = {\n\n", qualifier, tag);
    write_glyphs(text, font);
    append_format(text, "};\n\n");
    append_format(text, "/* Character->glyph data. */\n");
    append_format(text, "static %sunsigned short %s_offset[] = {\n", qualifier, tag);
    write_table(text, font, font.offsets);
    append_format(text, "};\n\n");
    append_format(text, "/* Character width data. */\n");
    append_format(text, "static %sunsigned char %s_width[] = {\n", qualifier, tag);
    write_table(text, font, font.widths);
    append_format(text, "};\n\n");
    append_format(text, "/* Exported structure definition. */\nFONT font_%s = {\n", tag);
    append_format(text, "\t\"%s\",\n", tag);
    append_format(text, "\t%d,\n", w);
    append_format(text, "\t%d,\n", h);
    append_format(text, "\t%d,\n\t%d,\n", int(font.first), int(font.end - font.first));
    if (const_tables) {
        append_format(text, "\t(IMAGEBITS*)%s_bits,\n", tag);
        append_format(text, "\t(unsigned short*)%s_offset,\n", tag);
        append_format(text, "\t(unsigned char*)%s_width,\n", tag);
    } else {
        append_format(text, "\t%s_bits,\n", tag);
        append_format(text, "\t%s_offset,\n", tag);
        append_format(text, "\t%s_width,\n", tag);
    }
    text += "};\n";
}
