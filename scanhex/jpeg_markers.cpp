/*
 * Names a marker code by trying the single codes first, then four numbered ranges, then a
 * catch-all.
 */
#include "jpeg_markers.h"

#include <cstdio>
#include <cstring>

namespace {

// Codes with a name of their own; the numbered families are formed below.
const char* fixed_name(int code) {
    switch (code) {
    case 0x01:
        return "TEM";
    case 0xC4:
        return "DHT";
    case 0xC8:
        return "JPG";
    case 0xCC:
        return "DAC";
    case 0xD8:
        return "SOI";
    case 0xD9:
        return "EOI";
    case 0xDA:
        return "SOS";
    case 0xDB:
        return "DQT";
    case 0xDC:
        return "DNL";
    case 0xDD:
        return "DRI";
    case 0xDE:
        return "DHP";
    case 0xDF:
        return "EXP";
    case 0xFE:
        return "COM";
    }
    return nullptr;
}

} // namespace

void marker_name(int code, char name[8]) {
    // This lookup must come first: 0xC4, 0xC8 and 0xCC lie inside the range below and would
    // otherwise become SOF4, SOF8 and SOF12.
    if (const char* fixed = fixed_name(code)) {
        strcpy(name, fixed);
    } else if (code >= 0xC0 && code <= 0xCF) {
        snprintf(name, 8, "SOF%d", code - 0xC0);
    } else if (code >= 0xD0 && code <= 0xD7) {
        snprintf(name, 8, "RST%d", code - 0xD0);
    } else if (code >= 0xE0 && code <= 0xEF) {
        snprintf(name, 8, "APP%d", code - 0xE0);
    } else if (code >= 0xF0 && code <= 0xFD) {
        // 0xFD gives JPG13; five characters and the terminator are the most any name takes of the
        // eight bytes.
        snprintf(name, 8, "JPG%d", code - 0xF0);
    } else {
        // Of the byte values, 0x00, 0x02 to 0xBF and 0xFF end here.
        strcpy(name, "RES");
    }
}
