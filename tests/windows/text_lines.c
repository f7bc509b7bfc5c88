/* The host side of text_out.c: the same lines drawn by glyphmill::text with a compact font,
   printed the same way.
     text_lines LINES OUT */
#include <glyphmill/text.h>

#include <stdio.h>
#include <string.h>

/* The build names the font, as in -DFONT_SYMBOL=font_shown, so this source links with any compact
   capture. */
extern const glyphmill_font FONT_SYMBOL;

enum { width = 480, most_lines = 16 };

/* Static, so every pixel starts as no ink; 16 lines of 255 rows make 4080 rows. */
static unsigned char ink[255 * most_lines][width];

/* Drops ink outside the picture, as GDI does at its bitmap's edges. */
static void plot(void* context, int x, int y) {
    (void)context;
    if (x >= 0 && y >= 0 && x < width && y < 255 * most_lines) ink[y][x] = 1;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    static char text[8192];
    FILE* in = fopen(argv[1], "rb");
    if (!in) return 2;
    size_t length = fread(text, 1, sizeof text - 1, in);
    fclose(in);
    text[length] = 0;

    const glyphmill_font* font = &FONT_SYMBOL;
    int lines = 0;
    /* strtok skips empty lines, so they take no cell; text_out.c splits the same way, which keeps
       rows aligned. */
    for (char* line = strtok(text, "\r\n"); line && lines < most_lines;
         line = strtok(NULL, "\r\n"), ++lines)
        glyphmill_draw_text(font, line, 0, lines * font->height, plot, NULL);

    FILE* out = fopen(argv[2], "wb");
    if (!out) return 2;
    fprintf(out, "%d\n", font->height);
    for (int y = 0; y < lines * font->height; ++y) {
        for (int x = 0; x < width; ++x) fputc(ink[y][x] ? '#' : '.', out);
        fputc('\n', out);
    }
    /* Buffered output may fail only here. */
    return fclose(out) == 0 ? 0 : 1;
}
