#include "font_outlines.h"

#include <cstdint>
#include <initializer_list>

// A table's tag as GetFontData takes it: its first character in the lowest byte.
static DWORD table_tag(const char* name) {
    return DWORD(uint8_t(name[0])) | DWORD(uint8_t(name[1])) << 8 | DWORD(uint8_t(name[2])) << 16 |
           DWORD(uint8_t(name[3])) << 24;
}

bool has_outlines(HFONT font, char* face, int face_size) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ earlier = SelectObject(screen, font);
    GetTextFaceA(screen, face_size, face);
    // Only TrueType and OpenType faces have a head table to give.
    bool outlines = GetFontData(screen, table_tag("head"), 0, nullptr, 0) == GDI_ERROR;
    for (const char* table : {"glyf", "CFF ", "CFF2"}) {
        DWORD size = GetFontData(screen, table_tag(table), 0, nullptr, 0);
        outlines = outlines || (size != GDI_ERROR && size > 0);
    }
    SelectObject(screen, earlier);
    ReleaseDC(nullptr, screen);
    return outlines;
}
