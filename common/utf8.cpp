/*
 * Splits a code point into UTF-8 bytes: the lead byte takes the top bits, each byte after it the
 * next six.
 */
#include "utf8.h"

void append_utf8(std::string& text, uint32_t point) {
    if (point < 0x80) {
        text += char(point);
    } else if (point < 0x800) {
        // U+00E9 becomes 0xC3 0xA9, from 3 above and 0x29 below.
        text += char(0xC0 | (point >> 6));
        text += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += char(0xE0 | (point >> 12));
        text += char(0x80 | ((point >> 6) & 0x3F));
        text += char(0x80 | (point & 0x3F));
    } else {
        text += char(0xF0 | (point >> 18));
        text += char(0x80 | ((point >> 12) & 0x3F));
        text += char(0x80 | ((point >> 6) & 0x3F));
        text += char(0x80 | (point & 0x3F));
    }
}
