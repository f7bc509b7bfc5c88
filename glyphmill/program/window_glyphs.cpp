/*
 * Draws single characters with GDI and turns them into one byte per pixel. window_glyph_source
 * hands out three callbacks that share one WindowGlyphs as context: draw puts the character on the
 * window's surface, extent measures it, and read copies the box into a memory bitmap and scans
 * that. Open comes before making the source, which copies the size, and close after the source's
 * last use.
 */
#include "window_glyphs.h"

#include "code_set.h"

bool open_window_glyphs(WindowGlyphs& glyphs, HDC window, bool by_point, int width, int height) {
    glyphs = WindowGlyphs{window, by_point, nullptr, nullptr, nullptr, width, height};
    // Without a size no bitmap is made: draw and extent still work, while read fails for a box
    // that is not empty.
    if (width <= 0 || height <= 0) return true;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so read finds row y at y * width.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    glyphs.memory = CreateCompatibleDC(window);
    if (!glyphs.memory) return false;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(glyphs.memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !SelectObject(glyphs.memory, bitmap)) {
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(glyphs.memory);
        glyphs.memory = nullptr;
        return false;
    }
    glyphs.bitmap = bitmap;
    glyphs.pixels = static_cast<const uint32_t*>(bits);
    return true;
}

void close_window_glyphs(WindowGlyphs& glyphs) {
    // The DC goes first, since GDI does not delete a bitmap still selected into one.
    if (glyphs.memory) DeleteDC(glyphs.memory);
    if (glyphs.bitmap) DeleteObject(glyphs.bitmap);
    glyphs = WindowGlyphs{};
}

// The code point of UTF-8 text as the wide calls take it: one or two UTF-16 units.
static int wide_text(const char* text, WCHAR wide[2]) {
    uint16_t units[2] = {0, 0};
    int length = utf16_units(first_code_point(text), units);
    wide[0] = WCHAR(units[0]);
    wide[1] = WCHAR(units[1]);
    return length;
}

static void draw(void* context, const char* text) {
    const WindowGlyphs& glyphs = *static_cast<const WindowGlyphs*>(context);
    if (!glyphs.by_point) {
        TextOutA(glyphs.window, 0, 0, text, 1);
        return;
    }
    WCHAR wide[2];
    int length = wide_text(text, wide);
    TextOutW(glyphs.window, 0, 0, wide, length);
}

static GlyphExtent extent(void* context, const char* text) {
    const WindowGlyphs& glyphs = *static_cast<const WindowGlyphs*>(context);
    SIZE size = {0, 0};
    if (!glyphs.by_point) {
        GetTextExtentPoint32A(glyphs.window, text, 1, &size);
    } else {
        WCHAR wide[2];
        int length = wide_text(text, wide);
        GetTextExtentPoint32W(glyphs.window, wide, length, &size);
    }
    return {int32_t(size.cx), int32_t(size.cy)};
}

// Ink is pure black. GDI may still hold the copy in its batch until GdiFlush.
static bool read(void* context, int width, int height, unsigned char* ink) {
    const WindowGlyphs& glyphs = *static_cast<const WindowGlyphs*>(context);
    if (width <= 0 || height <= 0) return true;
    if (!glyphs.memory || width > glyphs.width || height > glyphs.height ||
        !BitBlt(glyphs.memory, 0, 0, width, height, glyphs.window, 0, 0, SRCCOPY))
        return false;
    GdiFlush();
    for (int y = 0; y < height; ++y) {
        // The step is the bitmap's width, not the box's: with a 32-pixel bitmap and a 10-pixel
        // box, row 2 starts at pixel 64.
        const uint32_t* row = glyphs.pixels + size_t(y) * size_t(glyphs.width);
        // The mask drops the high byte, which carries no colour in a 32-bit BI_RGB pixel.
        for (int x = 0; x < width; ++x) *ink++ = (row[x] & 0xFFFFFF) == 0;
    }
    return true;
}

GlyphSource window_glyph_source(WindowGlyphs& glyphs) {
    return {&glyphs, draw, extent, read, glyphs.width, glyphs.height};
}
