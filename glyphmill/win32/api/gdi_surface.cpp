// Drawing surfaces: selecting a font, measuring and drawing text, copying pixels into a bitmap.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static int logpixelsy = 96;

void layer_set_logpixelsy(int dots_per_inch) {
    logpixelsy = dots_per_inch;
}

HDC new_surface(HWND window) {
    return new HDC__{window, nullptr, false, nullptr};
}

// A memory surface starts with a bitmap of one black pixel, as on Windows, and hands it back
// when another is selected.
static GdiObject* first_bitmap() {
    static uint32_t pixel = black;
    static GdiObject bitmap = {GdiKind::bitmap, 0, {}, nullptr, false, nullptr, &pixel, 1, 1};
    return &bitmap;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    return new HDC__{nullptr, nullptr, false, first_bitmap()};
}

BOOL WINAPI DeleteDC(HDC dc) {
    if (!dc || dc->window || dc->from_get_dc) return 0;
    delete dc;
    return 1;
}

// Fonts go into any surface, bitmaps into memory surfaces only.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    GdiObject* gdi = gdi_object(object);
    if (!dc || !gdi) return nullptr;
    if (gdi->kind == GdiKind::bitmap) {
        if (!dc->bitmap) return nullptr;
        GdiObject* previous = dc->bitmap;
        dc->bitmap = gdi;
        return previous;
    }
    if (gdi->kind != GdiKind::font) return nullptr;
    GdiObject* previous = dc->font ? dc->font : gdi_object(GetStockObject(SYSTEM_FONT));
    dc->font = gdi;
    return previous;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (!dc || index != LOGPIXELSY) return 0;
    return logpixelsy;
}

BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    FontFace* face = surface_face(dc);
    if (!face || !metrics) return 0;
    *metrics = face_metrics(face);
    return 1;
}

// Windows gives at most LF_FACESIZE - 1 characters of the name, and counts them without the
// terminating zero; asked for the size alone, it counts the zero too.
int WINAPI GetTextFaceA(HDC dc, int size, LPSTR name) {
    FontFace* face = surface_face(dc);
    if (!face) return 0;
    std::string text = reported_face_name(dc->font->description, face_freetype(face));
    if (text.size() > LF_FACESIZE - 1) text.resize(LF_FACESIZE - 1);
    if (!name) return int(text.size()) + 1;
    if (size <= 0) return 0;
    snprintf(name, size_t(size), "%s", text.c_str());
    return int(strlen(name));
}

// A table of the selected TrueType or OpenType face, by its tag packed first character lowest
// as Windows packs it, or the whole font file for tag 0, from offset on. Without a buffer, its
// size from offset; with one, the bytes copied. GDI_ERROR for a face of another format, a table
// the face lacks, or an offset past its end.
DWORD WINAPI GetFontData(HDC dc, DWORD table, DWORD offset, LPVOID buffer, DWORD size) {
    FontFace* face = surface_face(dc);
    if (!face || !FT_IS_SFNT(face_freetype(face))) return GDI_ERROR;
    FT_ULong tag = FT_ULong((table & 0xFF) << 24 | (table & 0xFF00) << 8 | (table >> 8 & 0xFF00) |
                            table >> 24);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_freetype(face), tag, 0, nullptr, &length) != 0 || offset > length)
        return GDI_ERROR;
    if (!buffer) return DWORD(length - offset);
    FT_ULong wanted = std::min(FT_ULong(size), length - offset);
    if (wanted > 0 && FT_Load_Sfnt_Table(face_freetype(face), tag, FT_Long(offset),
                                         static_cast<FT_Byte*>(buffer), &wanted) != 0)
        return GDI_ERROR;
    return DWORD(wanted);
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    FontFace* face = surface_face(dc);
    if (!face || !text || length < 0 || !size) return 0;
    LONG width = 0;
    for (int i = 0; i < length; ++i) width += face_advance(face, (unsigned char)text[i]);
    size->cx = width;
    size->cy = face_metrics(face).tmHeight;
    return 1;
}

// The code points of UTF-16 text; a lone surrogate stands for itself, which no font draws.
static std::vector<uint32_t> code_points(LPCWSTR text, int length) {
    std::vector<uint32_t> points;
    for (int i = 0; i < length; ++i) {
        uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
    FontFace* face = surface_face(dc);
    if (!face || !text || length < 0 || !size) return 0;
    LONG width = 0;
    for (uint32_t point : code_points(text, length)) width += face_point_advance(face, point);
    size->cx = width;
    size->cy = face_metrics(face).tmHeight;
    return 1;
}

static void fill(HWND window, int left, int top, int right, int bottom, COLORREF color) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > window->width) right = window->width;
    if (bottom > window->height) bottom = window->height;
    for (int y = top; y < bottom; ++y) {
        COLORREF* line = window->pixels + y * window->width;
        std::fill(line + left, line + std::max(left, right), color);
    }
}

// The columns that fall on the window are found once for all rows.
static void draw_image(HWND window, const GlyphImage& image, int left, int top) {
    int first = std::max(0, -left);
    int end = std::min(image.width, window->width - left);
    for (int row = 0; row < image.rows; ++row) {
        int y = top + row;
        if (y < 0 || y >= window->height) continue;
        const unsigned char* bits = image.buffer + row * image.pitch;
        COLORREF* line = window->pixels + y * window->width;
        for (int column = first; column < end; ++column) {
            // Most of a large glyph's box is blank: the rest of a byte without ink is passed.
            if (!image.gray && bits[column / 8] == 0) {
                column |= 7;
                continue;
            }
            bool ink =
                image.gray ? bits[column] >= 128 : (bits[column / 8] >> (7 - column % 8)) & 1;
            if (ink) line[left + column] = black;
        }
    }
}

// The default opaque mode: each character's cell, its advance wide and tmHeight tall, turns
// white, then the glyph goes on in black with its baseline tmAscent below the top. The codes are
// one-byte codes of the face's code page, or code points where by_point.
static BOOL draw_text(HDC dc, int x, int y, const std::vector<uint32_t>& codes, bool by_point) {
    FontFace* face = surface_face(dc);
    if (!face) return 0;
    HWND window = dc->window;
    if (!window || !window->pixels) return 1;
    const TEXTMETRICA& metrics = face_metrics(face);
    for (uint32_t code : codes) {
        int advance = by_point ? face_point_advance(face, code) : face_advance(face, int(code));
        // A character that the complex-script path draws as other glyphs paints only their
        // advances: the rest of its cell keeps what was drawn there before.
        unsigned glyphs[most_complex_glyphs];
        int count = by_point ? face_point_complex_run(face, code, glyphs)
                             : face_complex_run(face, int(code), glyphs);
        GlyphImage image;
        if (count == 0) {
            fill(window, x, y, x + advance, y + metrics.tmHeight, white);
            bool drawn = by_point ? face_point_glyph_image(face, code, &image)
                                  : face_glyph_image(face, int(code), &image);
            if (drawn) draw_image(window, image, x + image.left, y + metrics.tmAscent - image.top);
        } else {
            int painted = 0;
            for (int i = 0; i < count; ++i) painted += face_glyph_index_advance(face, glyphs[i]);
            fill(window, x, y, x + painted, y + metrics.tmHeight, white);
            for (int i = 0, pen = x; i < count; ++i) {
                if (face_glyph_index_image(face, glyphs[i], &image))
                    draw_image(window, image, pen + image.left, y + metrics.tmAscent - image.top);
                pen += face_glyph_index_advance(face, glyphs[i]);
            }
        }
        x += advance;
    }
    return 1;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!text || length < 0) return 0;
    std::vector<uint32_t> codes(text, text + length);
    for (uint32_t& code : codes) code &= 0xFF;
    return draw_text(dc, x, y, codes, false);
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
    if (!text || length < 0) return 0;
    return draw_text(dc, x, y, code_points(text, length), true);
}

// A copy from a window's surface into a memory surface's bitmap, of the part that falls on
// both. A COLORREF is 0x00BBGGRR; a bitmap's pixel 0x00RRGGBB.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x,
                   int source_y, DWORD operation) {
    if (!target || !target->bitmap || !source || !source->window || !source->window->pixels ||
        operation != SRCCOPY || width < 0 || height < 0)
        return 0;
    const GdiObject& bitmap = *target->bitmap;
    HWND window = source->window;
    // The span of the box that lies on both, as offsets into the box.
    int first_column = std::max({0, -x, -source_x});
    int end_column = std::min({width, bitmap.width - x, window->width - source_x});
    int first_row = std::max({0, -y, -source_y});
    int end_row = std::min({height, bitmap.height - y, window->height - source_y});
    for (int row = first_row; row < end_row; ++row) {
        const COLORREF* from = window->pixels + (source_y + row) * window->width + source_x;
        uint32_t* to = bitmap.pixels + (y + row) * bitmap.width + x;
        for (int column = first_column; column < end_column; ++column) {
            COLORREF color = from[column];
            to[column] = (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
        }
    }
    return 1;
}

// Drawing here is done at once; nothing waits in a batch.
BOOL WINAPI GdiFlush(void) {
    return 1;
}
