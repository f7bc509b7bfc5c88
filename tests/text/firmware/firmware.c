/* The Cortex-M4 side: draws the screen and writes it to screen-firmware.bin on the host through
   semihosting, which picolibc's stdio speaks. */
#include "screen.h"

#include <stdio.h>

static unsigned char pixels[SCREEN_BYTES];

int main(void) {
    draw_screen(pixels);
    FILE* out = fopen("screen-firmware.bin", "wb");
    if (!out) return 1;
    size_t written = fwrite(pixels, 1, sizeof pixels, out);
    return fclose(out) == 0 && written == sizeof pixels ? 0 : 1;
}
