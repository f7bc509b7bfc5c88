/* The host side: draws the same screen and writes it to the file named. */
#include "screen.h"

#include <stdio.h>

int main(int argc, char** argv) {
    static unsigned char pixels[SCREEN_BYTES];
    if (argc != 2) return 2;
    draw_screen(pixels);
    FILE* out = fopen(argv[1], "wb");
    if (!out) return 1;
    size_t written = fwrite(pixels, 1, sizeof pixels, out);
    return fclose(out) == 0 && written == sizeof pixels ? 0 : 1;
}
