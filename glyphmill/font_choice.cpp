/*
 * Turns the command-line tail into a GDI font: its leading number selects a stock font, and 0,
 * which is also what a tail without a number gives, makes the tail itself the face name. Both ways
 * end in a newly created unsmoothed font that the caller owns and deletes, the stock ones
 * included.
 */
#include "font_choice.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int font_number(const char* tail) {
    long long number = strtoll(tail, nullptr, 10);
    // Without the limits, 4294967297 would wrap to 1 in the conversion and choose a stock font.
    if (number < INT_MIN) return INT_MIN;
    if (number > INT_MAX) return INT_MAX;
    return int(number);
}

HFONT make_font(HDC dc, const char* face, int size, int flags, BYTE charset) {
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    HDC desktop = nullptr;
    if (size >= 0 && !dc) dc = desktop = GetDC(GetDesktopWindow());
    // A positive lfHeight means cell height, a negative one character height: size -20 gives 20,
    // while 8 points at 96 dots per inch gives -11.
    if (size < 0)
        description.lfHeight = -size;
    else
        description.lfHeight = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    if (face) snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    description.lfWeight = flags & font_bold ? FW_BOLD : FW_NORMAL;
    if (flags & font_italic) description.lfItalic = 1;
    description.lfCharSet = charset;
    // Only pure black counts as ink, so a smoothed edge would leave stray grey pixels behind.
    description.lfQuality = NONANTIALIASED_QUALITY;
    // Only a surface taken here is released; one the caller passed stays the caller's.
    if (desktop) ReleaseDC(GetDesktopWindow(), desktop);
    return CreateFontIndirectA(&description);
}

HFONT make_font_ansi(HDC dc, const char* face, int size, int flags) {
    return make_font(dc, face, size, flags, ANSI_CHARSET);
}

// A stock font as Windows describes it, made again without font smoothing.
static HFONT non_antialiased_stock_font(int stock) {
    LOGFONTA description;
    if (GetObjectA(GetStockObject(stock), sizeof description, &description) !=
        int(sizeof description))
        return nullptr;
    description.lfQuality = NONANTIALIASED_QUALITY;
    return CreateFontIndirectA(&description);
}

// The whole tail with its quote characters dropped, cut to fit the buffer.
static void face_from_tail(char* face, size_t size, const char* tail) {
    size_t length = 0;
    // The spare place is for the ending zero, so size must be at least 1.
    for (const char* c = tail; *c && length + 1 < size; ++c)
        if (*c != '"' && *c != '\'') face[length++] = *c;
    face[length] = 0;
}

HFONT choose_font(const char* tail) {
    static const int stock_fonts[highest_font_number] = {DEFAULT_GUI_FONT, SYSTEM_FONT,
                                                         OEM_FIXED_FONT, ANSI_VAR_FONT};
    int number = font_number(tail);
    HDC screen = GetDC(nullptr);
    HFONT font = nullptr;
    if (number == 0) {
        char face[80];
        if (*tail)
            face_from_tail(face, sizeof face, tail);
        else
            snprintf(face, sizeof face, "MS Sans Serif");
        font = make_font_ansi(screen, face, 8, 0);
    } else if (number >= 1 && number <= highest_font_number) {
        // Numbers start at 1 and the table at 0, so 3 takes OEM_FIXED_FONT; other nonzero numbers
        // leave font null.
        font = non_antialiased_stock_font(stock_fonts[number - 1]);
    }
    ReleaseDC(nullptr, screen);
    return font;
}
