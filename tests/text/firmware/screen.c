/* Three strings, Latin with accents, Cyrillic and ideographs, through glyphmill::text into a
   row-major framebuffer, and the first two again into an SSD1306 page buffer, clipped to a box
   that cuts them. The fonts' characters are chosen in CMakeLists.txt to match. */
#include "screen.h"

#include <glyphmill/text.h>

extern const glyphmill_font font_latin_cyrillic;
extern const glyphmill_font font_ideographs;

static const char latin[] = "Ça déjà vu? Größe ½, Ærø, €5";
static const char cyrillic[] = "Съешь же ещё этих мягких булок";
static const char ideographs[] = "温度 湿度 設定 確定 你好世界";

void draw_screen(unsigned char pixels[SCREEN_BYTES]) {
    for (int i = 0; i < SCREEN_BYTES; ++i) pixels[i] = 0;
    glyphmill_buffer rows;
    glyphmill_buffer_init(&rows, pixels, SCREEN_WIDTH, SCREEN_HEIGHT);
    int line = font_latin_cyrillic.height;
    glyphmill_draw_text(&font_latin_cyrillic, latin, 1, 0, glyphmill_plot_rows, &rows);
    glyphmill_draw_text(&font_latin_cyrillic, cyrillic, 1, line, glyphmill_plot_rows, &rows);
    glyphmill_draw_text(&font_ideographs, ideographs, 1, 2 * line, glyphmill_plot_rows, &rows);

    glyphmill_buffer pages;
    glyphmill_buffer_init(&pages, pixels + SCREEN_ROW_BYTES, 128, 64);
    pages.clip_left = 3;
    pages.clip_right = 120;
    pages.clip_top = 5;
    glyphmill_draw_text(&font_latin_cyrillic, latin, -10, 2, glyphmill_plot_pages, &pages);
    glyphmill_draw_text(&font_ideographs, ideographs, 0, 50, glyphmill_plot_pages, &pages);
}
