#include "drawn_font_file.h"

#include "file_paths.h"

#include <cstdio>
#include <cstring>
#include <string>

// GetFontData's table tag for the whole collection a face comes from, the bytes "ttcf".
static const DWORD collection_tag = 0x66637474;

bool is_drawn_from_file(HFONT font, const char* path) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ earlier = SelectObject(screen, font);
    DWORD table = collection_tag;
    DWORD size = GetFontData(screen, table, 0, nullptr, 0);
    if (size == GDI_ERROR) {
        table = 0;
        size = GetFontData(screen, table, 0, nullptr, 0);
    }
    // The head of the file tells one font file from another; its whole length is compared too.
    std::string drawn(size == GDI_ERROR ? 0 : size < 65536 ? size : 65536, '\0');
    if (size != GDI_ERROR &&
        GetFontData(screen, table, 0, drawn.data(), DWORD(drawn.size())) == GDI_ERROR)
        size = GDI_ERROR;
    SelectObject(screen, earlier);
    ReleaseDC(nullptr, screen);
    if (size == GDI_ERROR) return true;
    FILE* file = open_read(path);
    if (!file) return true;
    std::string given(drawn.size(), '\0');
    size_t got = fread(given.data(), 1, given.size(), file);
    bool same_length = fseek(file, 0, SEEK_END) == 0 && ftell(file) == long(size);
    fclose(file);
    return same_length && got == given.size() && given == drawn;
}
