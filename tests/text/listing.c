/* Draws the code points FIRST to FIRST+COUNT-1 through glyphmill::text, each at the top left of
   a cell as wide as its advance and as high as the font, and prints them as the classic
   format's reader does: the code and width, then rows of '#' (ink) and '.'. The first line is
   the font's height; a pixel drawn outside its cell fails the run. */
#include <glyphmill/text.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern const glyphmill_font FONT_SYMBOL;

typedef struct cell {
    int width, height;
    unsigned char ink[255 * 255];
    int outside;
} cell;

static void plot(void* context, int x, int y) {
    cell* c = (cell*)context;
    if (x < 0 || y < 0 || x >= c->width || y >= c->height)
        c->outside = 1;
    else
        c->ink[y * c->width + x] = 1;
}

static void encode(unsigned long point, char* text) {
    if (point < 0x80) {
        text[0] = (char)point;
        text[1] = 0;
    } else if (point < 0x800) {
        text[0] = (char)(0xC0 | point >> 6);
        text[1] = (char)(0x80 | (point & 0x3F));
        text[2] = 0;
    } else if (point < 0x10000) {
        text[0] = (char)(0xE0 | point >> 12);
        text[1] = (char)(0x80 | (point >> 6 & 0x3F));
        text[2] = (char)(0x80 | (point & 0x3F));
        text[3] = 0;
    } else {
        text[0] = (char)(0xF0 | point >> 18);
        text[1] = (char)(0x80 | (point >> 12 & 0x3F));
        text[2] = (char)(0x80 | (point >> 6 & 0x3F));
        text[3] = (char)(0x80 | (point & 0x3F));
        text[4] = 0;
    }
}

int main(int argc, char** argv) {
    static cell c;
    if (argc != 3) return 2;
    unsigned long first = strtoul(argv[1], NULL, 10);
    unsigned long count = strtoul(argv[2], NULL, 10);
    const glyphmill_font* font = &FONT_SYMBOL;
    printf("%d\n", font->height);
    for (unsigned long point = first; point < first + count; ++point) {
        char text[5] = "";
        /* A surrogate is no character: the classic tables give it nothing. */
        if (point < 0xD800 || point > 0xDFFF) encode(point, text);
        c.width = glyphmill_text_width(font, text);
        c.height = font->height;
        memset(c.ink, 0, sizeof c.ink);
        if (glyphmill_draw_text(font, text, 0, 0, plot, &c) != c.width || c.outside) {
            printf("U+%04lX draws outside its cell or disagrees with its width\n", point);
            return 1;
        }
        printf("%lu %d\n", point, c.width);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) putchar(c.ink[y * c.width + x] ? '#' : '.');
            putchar('\n');
        }
    }
    return ferror(stdout) ? 1 : 0;
}
