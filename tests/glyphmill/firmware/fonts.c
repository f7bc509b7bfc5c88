/* The firmware's font list: every symbol is known from glyphmill_add_font's arguments. */
#include "device.h"

extern FONT font_DejaVu_Sans_12px;
extern FONT font_DejaVu_Sans_16px_bold_1251;
extern FONT font_dejavu_in_ram;
extern FONT font_tiny_8pt;

FONT* const fonts[] = {&font_DejaVu_Sans_12px, &font_DejaVu_Sans_16px_bold_1251,
                       &font_dejavu_in_ram, &font_tiny_8pt};
