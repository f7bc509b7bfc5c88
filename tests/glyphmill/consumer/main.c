/* Prints what the firmware sees of each generated font: its descriptor and the glyph of A. */
#include <stdio.h>

#include "device.h"

extern FONT font_dejavu;
extern FONT font_tiny;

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

int main(void) {
    show(&font_tiny);
    show(&font_dejavu);
    return 0;
}
