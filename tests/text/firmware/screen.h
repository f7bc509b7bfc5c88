/* The screen that the firmware and the host program both draw, byte for byte the same. */
#ifndef SCREEN_H
#define SCREEN_H

/* A row-major 1-bit framebuffer of three lines, then an SSD1306's 128 x 64 pages. */
#define SCREEN_WIDTH 200
#define SCREEN_HEIGHT 54
#define SCREEN_ROW_BYTES ((SCREEN_WIDTH + 7) / 8 * SCREEN_HEIGHT)
#define SCREEN_PAGE_BYTES (128 * 64 / 8)
#define SCREEN_BYTES (SCREEN_ROW_BYTES + SCREEN_PAGE_BYTES)

void draw_screen(unsigned char pixels[SCREEN_BYTES]);

#endif
