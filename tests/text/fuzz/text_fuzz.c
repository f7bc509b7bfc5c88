/* libFuzzer target: the drawing library on fonts and text made of arbitrary bytes. The input
   is a font's fields, a string and the font's data (see make_seeds.cpp, which writes real
   fonts in this form):
     0-3 code_base (little-endian), 4-5 ranges, 6-7 singles, 8-9 glyphs, 10 height,
     11 ascent, 12-19 the bit widths in the order of glyphmill_font, 20-24 the bases,
     25 the string's length n, 26 x, 27 y (signed), 28-31 the clip rectangle (signed),
     then n bytes of string, then the data, as long as the rest of the input.
   The data and the string each sit in a block of their own size, so that the sanitizers catch
   any read past them; the string gets its terminating NUL. The library must neither crash
   nor read outside them, the width must agree with where drawing ends, and the buffer targets
   must write only inside their buffers. */
#include <glyphmill/text.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum { header_bytes = 32, buffer_width = 37, buffer_height = 21 };

typedef struct count {
    long pixels;
} count;

static void count_pixel(void* context, int x, int y) {
    (void)x;
    (void)y;
    ++((count*)context)->pixels;
}

static unsigned read16(const uint8_t* at) {
    return (unsigned)at[0] | (unsigned)at[1] << 8;
}

int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < header_bytes) return 0;
    size_t text_length = input[25];
    if (size - header_bytes < text_length) return 0;
    glyphmill_font font;
    font.code_base = (uint32_t)input[0] | (uint32_t)input[1] << 8 | (uint32_t)input[2] << 16 |
                     (uint32_t)input[3] << 24;
    font.ranges = (uint16_t)read16(input + 4);
    font.singles = (uint16_t)read16(input + 6);
    font.glyphs = (uint16_t)read16(input + 8);
    font.height = input[10];
    font.ascent = input[11];
    font.code_bits = input[12];
    font.count_bits = input[13];
    font.offset_bits = input[14];
    font.advance_bits = input[15];
    font.left_bits = input[16];
    font.top_bits = input[17];
    font.width_bits = input[18];
    font.rows_bits = input[19];
    font.advance_base = input[20];
    font.left_base = input[21];
    font.top_base = input[22];
    font.width_base = input[23];
    font.rows_base = input[24];
    int x = (int8_t)input[26];
    int y = (int8_t)input[27];

    char* text = malloc(text_length + 1);
    memcpy(text, input + header_bytes, text_length);
    text[text_length] = 0;
    size_t data_size = size - header_bytes - text_length;
    /* malloc(0) may give no block; a one-byte block then stands for the empty data. */
    unsigned char* data = malloc(data_size ? data_size : 1);
    memcpy(data, input + header_bytes + text_length, data_size);
    font.data = data;
    font.size = (uint32_t)data_size;

    count counted = {0};
    int width = glyphmill_text_width(&font, text);
    int end = glyphmill_draw_text(&font, text, x, y, count_pixel, &counted);
    if ((unsigned)end - (unsigned)x != (unsigned)width) abort();

    unsigned char* rows = malloc((buffer_width + 7) / 8 * buffer_height);
    unsigned char* pages = malloc(buffer_width * ((buffer_height + 7) / 8));
    memset(rows, 0, (buffer_width + 7) / 8 * buffer_height);
    memset(pages, 0, buffer_width * ((buffer_height + 7) / 8));
    glyphmill_buffer row_buffer, page_buffer;
    glyphmill_buffer_init(&row_buffer, rows, buffer_width, buffer_height);
    glyphmill_buffer_init(&page_buffer, pages, buffer_width, buffer_height);
    row_buffer.clip_left = page_buffer.clip_left = (int8_t)input[28];
    row_buffer.clip_top = page_buffer.clip_top = (int8_t)input[29];
    row_buffer.clip_right = page_buffer.clip_right = (int8_t)input[30];
    row_buffer.clip_bottom = page_buffer.clip_bottom = (int8_t)input[31];
    glyphmill_draw_text(&font, text, x, y, glyphmill_plot_rows, &row_buffer);
    glyphmill_draw_text(&font, text, x, y, glyphmill_plot_pages, &page_buffer);

    free(pages);
    free(rows);
    free(data);
    free(text);
    return 0;
}
