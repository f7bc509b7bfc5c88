/* glyphmill/text.h: draws UTF-8 text in fonts that glyphmill wrote in its compact format.

   What it is
   ----------
   A small C99 library for firmware: no allocation, no libc beyond <stdint.h> and <stddef.h>,
   nothing written but through the caller's plot function. A font is one const
   glyphmill_font, all of it in read-only memory (flash), 0 bytes of RAM. glyphmill writes it:

       glyphmill --format compact --pixels 12 --unicode U+0020-U+00FF,U+0400-U+045F \
                 --name dejavu "DejaVu Sans"

   writes dejavu.c, which includes this header and defines
       const glyphmill_font font_dejavu;
   Without --name the tag is named as for the classic format: win, the face, the widest
   advance, x and the height.
   In CMake, link glyphmill::text and capture with glyphmill_add_font(... FORMAT compact).

   How to call it
   --------------
   glyphmill_draw_text calls plot(context, x, y) once for every ink pixel of the string and
   returns the pen's x after the last advance. (x, y) is the top left corner of the first
   character's cell: y is the cell's top row (row 0 of the classic format's glyph); the
   baseline lies font->ascent rows below it, the next line font->height rows below it.
   glyphmill_text_width returns the sum of the advances, what glyphmill_draw_text adds to x.

   - A code point the font lacks draws nothing and advances by nothing.
   - Bytes that are not UTF-8 (a stray continuation byte, a sequence cut short, an overlong
     form, a surrogate, a code above U+10FFFF) draw U+FFFD, where the font has it, once for
     each maximal part of an ill-formed sequence, as Unicode recommends; nothing is read past
     the terminating NUL.
   - Two ready plot functions draw into a 1-bit buffer of your display: glyphmill_plot_rows
     (row-major: (width + 7) / 8 bytes a row, the most significant bit leftmost, 1 is ink) and
     glyphmill_plot_pages (SSD1306-style: 8-row pages of width bytes, bit 0 the top row of
     the page). Each clips to the buffer and to its clip rectangle.
   - Every read of a font stays inside its data[0 .. size): a font that does not hold
     together (tables longer than data, field widths out of range) draws nothing and
     measures 0; a glyph whose rows would run past data draws no ink. So a font from an
     untrusted source can be drawn safely, if not meaningfully.

   A complete small program (compile with the generated file and text.c):

       #include <stdio.h>
       #include <glyphmill/text.h>

       extern const glyphmill_font font_dejavu;

       int main(void) {
           unsigned char pixels[16 * 64 / 8] = {0};
           glyphmill_buffer screen;
           glyphmill_buffer_init(&screen, pixels, 64, 16);
           glyphmill_draw_text(&font_dejavu, "Hé, мир", 0, 0, glyphmill_plot_rows, &screen);
           for (int y = 0; y < 16; ++y, putchar('\n'))
               for (int x = 0; x < 64; ++x)
                   putchar(pixels[y * 8 + x / 8] & 0x80 >> x % 8 ? '#' : '.');
           return 0;
       }

   The format
   ----------
   data is one bit string, read from the most significant bit of each byte down, with no
   padding anywhere: four tables one after another. Every field is an unsigned number of the
   width the font gives for it (0 bits reads as 0), most significant bit first.

     1. ranges entries, each (code_bits) first code - code_base, (count_bits) count - 1:
        runs of consecutive code points. Glyph indexes follow the runs in order: the first
        run's codes take glyphs 0 .. count-1, the next run's the following ones.
     2. singles entries, each (code_bits) code - code_base, strictly ascending: the code
        points outside every run, which take the glyphs after the runs', in order.
     3. glyphs records, one per glyph index, each
            (offset_bits)  where the glyph's rows start, in bits from the start of table 4
            (advance_bits) advance  - advance_base   the pen moves right by this much
            (left_bits)    left     - left_base      the ink box's first column in the cell
            (top_bits)     top      - top_base       the ink box's first row in the cell
            (width_bits)   width    - width_base     the ink box's columns
            (rows_bits)    rows     - rows_base      the ink box's rows
     4. the ink boxes' pixels, each glyph's rows one after another, width bits a row, 1 ink,
        the leftmost column first.

   The glyph of code point c at pen (x, y) has ink at (x + left + i, y + top + j) for every
   set bit i of row j of its box. Outside the box a glyph has no ink. glyphmill chooses runs
   and singles by what costs fewer bits, and each field's base and width from the font's
   smallest and largest value, so a field all glyphs share costs no bits at all.
*/
#ifndef GLYPHMILL_TEXT_H
#define GLYPHMILL_TEXT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct glyphmill_font {
    const unsigned char* data; /* the four tables above */
    uint32_t size;             /* bytes of data */
    uint32_t code_base;        /* added to every code the code map stores */
    uint16_t ranges;           /* entries of table 1 */
    uint16_t singles;          /* entries of table 2 */
    uint16_t glyphs;           /* records of table 3 */
    uint8_t height;            /* the cell: rows from one line's top to the next's */
    uint8_t ascent;            /* rows from the cell's top to the baseline */
    uint8_t code_bits, count_bits, offset_bits;
    uint8_t advance_bits, left_bits, top_bits, width_bits, rows_bits;
    uint8_t advance_base, left_base, top_base, width_base, rows_base;
} glyphmill_font;

/* The pixels' advance the string takes: the x glyphmill_draw_text returns, less the x given. */
int glyphmill_text_width(const glyphmill_font* font, const char* utf8);

/* Draws the string with its first cell's top left corner at (x, y); see above. */
int glyphmill_draw_text(const glyphmill_font* font, const char* utf8, int x, int y,
                        void (*plot)(void* context, int x, int y), void* context);

/* A 1-bit display buffer and the rectangle drawing may touch, right and bottom exclusive. */
typedef struct glyphmill_buffer {
    unsigned char* pixels;
    int width, height;
    int clip_left, clip_top, clip_right, clip_bottom;
} glyphmill_buffer;

/* Sets the buffer up with its clip rectangle the whole buffer. */
void glyphmill_buffer_init(glyphmill_buffer* buffer, unsigned char* pixels, int width, int height);

/* Plot functions for glyphmill_draw_text, the context a glyphmill_buffer: they set the pixel
   (to 1) when it lies inside the buffer and its clip rectangle, and do nothing otherwise. */
void glyphmill_plot_rows(void* buffer, int x, int y);
void glyphmill_plot_pages(void* buffer, int x, int y);

#ifdef __cplusplus
}
#endif

#endif
