// GDI objects: the stock brush and fonts, logical fonts, and their descriptions.
#include "layer.h"
#include "objects.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Like Windows' handle table, the list keeps every object until the process ends.
static GdiObject* newest_object;

static GdiObject* new_font(const LOGFONTA& description) {
    GdiObject* font = new GdiObject{};
    font->kind = GdiKind::font;
    font->description = description;
    font->next = newest_object;
    newest_object = font;
    return font;
}

static LOGFONTA stock_description(LONG height, LONG width, LONG weight, BYTE charset, BYTE pitch,
                                  const char* face) {
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = height;
    description.lfWidth = width;
    description.lfWeight = weight;
    description.lfCharSet = charset;
    description.lfPitchAndFamily = pitch;
    strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return description;
}

// The stock fonts keep the descriptions that the Windows program is given under Wine, where
// OEM_FIXED_FONT names no face: its Terminal face (vgaoem.fon) is not among Wine's fonts.
HGDIOBJ WINAPI GetStockObject(int object) {
    constexpr BYTE modern_fixed = FF_MODERN | FIXED_PITCH;
    constexpr BYTE swiss_variable = FF_SWISS | VARIABLE_PITCH;
    static GdiObject light_grey_brush = {GdiKind::brush, 0xC0C0C0, {}, nullptr, false,
                                         nullptr,        nullptr,  0,  0};
    static GdiObject* default_gui_font = new_font(
        stock_description(-11, 0, FW_NORMAL, ANSI_CHARSET, swiss_variable, "MS Shell Dlg"));
    static GdiObject* system_font =
        new_font(stock_description(16, 7, FW_BOLD, ANSI_CHARSET, swiss_variable, "System"));
    static GdiObject* oem_fixed_font =
        new_font(stock_description(12, 0, FW_NORMAL, OEM_CHARSET, modern_fixed, ""));
    static GdiObject* ansi_var_font = new_font(
        stock_description(12, 0, FW_NORMAL, ANSI_CHARSET, swiss_variable, "MS Sans Serif"));
    switch (object) {
    case LTGRAY_BRUSH:
        return &light_grey_brush;
    case DEFAULT_GUI_FONT:
        return default_gui_font;
    case SYSTEM_FONT:
        return system_font;
    case OEM_FIXED_FONT:
        return oem_fixed_font;
    case ANSI_VAR_FONT:
        return ansi_var_font;
    default:
        return nullptr;
    }
}

// Finds the face on first use; a font whose face cannot be opened stays without one.
static FontFace* font_face(GdiObject* font) {
    if (!font->face && !font->face_failed) {
        font->face = open_font_face(font->description);
        font->face_failed = !font->face;
    }
    return font->face;
}

// The face is looked for at once, so that a font that cannot be drawn is refused here.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    if (!description) return nullptr;
    FontFace* face = open_font_face(*description);
    if (!face) return nullptr;
    GdiObject* font = new_font(*description);
    font->face = face;
    return reinterpret_cast<HFONT>(font);
}

// Left out of the list of objects, so that deleting it leaves no trace.
HFONT layer_font_from_file(const char* path, int index, const LOGFONTA& description) {
    FontFace* face = open_font_file(path, index, description);
    if (!face) return nullptr;
    return reinterpret_cast<HFONT>(
        new GdiObject{GdiKind::font, 0, description, face, false, nullptr, nullptr, 0, 0});
}

void layer_delete_font(HFONT font) {
    GdiObject* gdi = gdi_object(font);
    close_font_face(gdi->face);
    delete gdi;
}

// Only what a copy of a window's pixels needs: rows of 32 bits from the top down (a negative
// height), which is how the capture reads them.
HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE,
                                DWORD) {
    if (bits) *bits = nullptr;
    if (!info || !bits || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    long height = -long(header.biHeight);
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        height <= 0 || long(header.biWidth) * height > 1L << 26)
        return nullptr;
    GdiObject* bitmap = new GdiObject{};
    bitmap->kind = GdiKind::bitmap;
    bitmap->width = int(header.biWidth);
    bitmap->height = int(height);
    // Zeroed pages from the system: a page costs only once a copy reaches it.
    bitmap->pixels = static_cast<uint32_t*>(
        calloc(size_t(bitmap->width) * size_t(bitmap->height), sizeof(uint32_t)));
    if (!bitmap->pixels) {
        delete bitmap;
        return nullptr;
    }
    bitmap->next = newest_object;
    newest_object = bitmap;
    *bits = bitmap->pixels;
    return reinterpret_cast<HBITMAP>(bitmap);
}

// The stock objects stay, as on Windows. A font must be deselected before it is deleted: the
// layer does not know which surfaces hold it.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* gdi = gdi_object(object);
    if (!gdi) return 0;
    for (int stock : {LTGRAY_BRUSH, DEFAULT_GUI_FONT, SYSTEM_FONT, OEM_FIXED_FONT, ANSI_VAR_FONT})
        if (object == GetStockObject(stock)) return 1;
    for (GdiObject** link = &newest_object; *link; link = &(*link)->next) {
        if (*link != gdi) continue;
        *link = gdi->next;
        if (gdi->face) close_font_face(gdi->face);
        free(gdi->pixels);
        delete gdi;
        return 1;
    }
    return 0;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    GdiObject* gdi = gdi_object(object);
    if (!gdi || gdi->kind != GdiKind::font || size < 0) return 0;
    if (!buffer) return int(sizeof(LOGFONTA));
    int copied = size < int(sizeof(LOGFONTA)) ? size : int(sizeof(LOGFONTA));
    memcpy(buffer, &gdi->description, size_t(copied));
    return copied;
}

// A surface draws with the system font until another is selected.
FontFace* surface_face(HDC dc) {
    if (!dc) return nullptr;
    if (!dc->font) dc->font = gdi_object(GetStockObject(SYSTEM_FONT));
    return font_face(dc->font);
}
