/* Prints what the firmware sees of each generated font: its descriptor and the glyph of A;
   and draws a UTF-8 string with the font made of this file's own strings, and with the font
   that holds Latin-1 and Cyrillic by code point. */
#include <stdio.h>

#include "device.h"

extern FONT font_dejavu;
extern FONT font_tiny;
extern FONT font_DejaVu_Sans_14px_unicode;
extern FONT font_strings;

static void show(const FONT* font) {
    int index = 'A' - font->firstchar;
    int width = font->width[index];
    int words = width > 16 ? (width + 15) / 16 : 1;
    const IMAGEBITS* bits = font->bits + font->offset[index];
    printf("%s height %d first %d count %d\n", font->name, font->height, font->firstchar,
           font->size);
    for (int y = 0; y < font->height; ++y) {
        for (int x = 0; x < width; ++x)
            putchar(bits[y * words + x / 16] & (0x8000 >> (x % 16)) ? '#' : '.');
        putchar('\n');
    }
}

/* The next code point of valid UTF-8 text; *text moves past it. */
static int next_code_point(const char** text) {
    const unsigned char* c = (const unsigned char*)*text;
    int length = c[0] < 0x80 ? 1 : c[0] < 0xE0 ? 2 : c[0] < 0xF0 ? 3 : 4;
    int point = length == 1 ? c[0] : c[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) point = (point << 6) | (c[i] & 0x3F);
    *text += length;
    return point;
}

/* Draws the string into rows of '#' and '.', glyph beside glyph, as a display driver would. */
static void draw_utf8(const FONT* font, const char* text) {
    printf("%s height %d first %d count %d\n", font->name, font->height, font->firstchar,
           font->size);
    for (int y = 0; y < font->height; ++y) {
        int missing = 0;
        for (const char* rest = text; *rest;) {
            int index = next_code_point(&rest) - font->firstchar;
            if (index < 0 || index >= font->size || font->width[index] == 0) {
                missing = 1;
                continue;
            }
            int width = font->width[index];
            int words = width > 16 ? (width + 15) / 16 : 1;
            const IMAGEBITS* bits = font->bits + font->offset[index];
            for (int x = 0; x < width; ++x)
                putchar(bits[y * words + x / 16] & (0x8000 >> (x % 16)) ? '#' : '.');
        }
        printf(missing ? " missing\n" : "\n");
    }
}

int main(void) {
    show(&font_tiny);
    show(&font_dejavu);
    draw_utf8(&font_strings,
              "W\xc3\xb6rld \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd3\xb1");
    draw_utf8(&font_DejaVu_Sans_14px_unicode,
              "W\xc3\xb6rld \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd3\xb1");
    return 0;
}
