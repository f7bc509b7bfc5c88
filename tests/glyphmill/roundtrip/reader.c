/* Walks a generated FONT the way the graphics library does and prints every glyph as rows of
   '#' (ink) and '.', each glyph headed by its code and width. */
#include <stdio.h>

#include "device.h"

extern FONT FONT_SYMBOL;

int main(void) {
    const FONT* font = &FONT_SYMBOL;
    printf("%s %d %d %d %d\n", font->name, font->maxwidth, font->height, font->firstchar,
           font->size);
    for (int i = 0; i < font->size; ++i) {
        int width = font->width[i];
        int words = width > 16 ? (width + 15) / 16 : 1;
        const IMAGEBITS* bits = font->bits + font->offset[i];
        printf("%d %d\n", font->firstchar + i, width);
        for (int y = 0; y < font->height; ++y) {
            for (int x = 0; x < width; ++x)
                putchar(bits[y * words + x / 16] & (0x8000 >> (x % 16)) ? '#' : '.');
            putchar('\n');
        }
    }
    return ferror(stdout) ? 1 : 0;
}
