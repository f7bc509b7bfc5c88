/*
 * Turns the parsed options into a GDI font. The tail's number decides the path: 0 builds a font
 * from the named face, while a number in the stock range copies a Windows stock font. Face sizes
 * in pixels, cells or points are all reduced to one signed lfHeight, and both paths turn smoothing
 * off. The size check repeats the point-to-pixel arithmetic without making a font, so the two
 * calculations must change together.
 */
#include "font_choice.h"

#include "capture.h"
#include "failure.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A font of the height LOGFONT asks for: below 0 the em, above 0 the whole cell, in pixels.
static HFONT make_font_of_height(const char* face, LONG height, int flags, BYTE charset) {
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = height;
    // A null face leaves the name empty, so GDI picks a face by the other fields. A name longer
    // than 31 characters is cut to fit, still with its terminator.
    if (face) snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    description.lfWeight = flags & font_bold ? FW_BOLD : FW_NORMAL;
    if (flags & font_italic) description.lfItalic = 1;
    description.lfCharSet = charset;
    // Only pure black counts as ink, so a smoothed edge would leave stray grey pixels behind.
    description.lfQuality = NONANTIALIASED_QUALITY;
    return CreateFontIndirectA(&description);
}

HFONT make_font(HDC dc, const char* face, int size, int flags, BYTE charset) {
    HDC desktop = nullptr;
    // Only a point size needs a resolution, so a negative size never touches a DC. The variable
    // desktop stays null when the caller supplied dc, which keeps the caller's DC from being
    // released below.
    if (size >= 0 && !dc) dc = desktop = GetDC(GetDesktopWindow());
    // MulDiv rounds to nearest: 8 points at 96 dpi is 10.67, giving -11, an em of 11 pixels. A
    // size of -16 gives +16, a cell of 16 pixels.
    LONG height = size < 0 ? -size : -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    if (desktop) ReleaseDC(GetDesktopWindow(), desktop);
    return make_font_of_height(face, height, flags, charset);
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
    // Changing only the quality keeps the stock font's own face, height and weight; the options'
    // size and style play no part here.
    description.lfQuality = NONANTIALIASED_QUALITY;
    return CreateFontIndirectA(&description);
}

// The face font of the options: 8 points on the screen unless they ask for another size.
static HFONT make_face_font(HDC screen, const char* face, const CaptureOptions& options) {
    int flags = (options.bold ? font_bold : 0) | (options.italic ? font_italic : 0);
    BYTE charset = BYTE(options.charset);
    switch (options.size_unit) {
    case SizeUnit::pixels:
        return make_font_of_height(face, -options.size, flags, charset);
    case SizeUnit::cell:
        return make_font_of_height(face, options.size, flags, charset);
    case SizeUnit::points:
        break;
    }
    // A dpi of 0 means the screen's own resolution, which make_font reads from the DC.
    if (options.dpi)
        return make_font_of_height(face, -MulDiv(options.size, options.dpi, 72), flags, charset);
    return make_font(screen, face, options.size, flags, charset);
}

bool check_font_size(const CaptureOptions& options, std::string& error) {
    int pixels = options.size;
    const char* what = options.size_unit == SizeUnit::cell ? "a cell" : "an em";
    char asked[96];
    if (options.size_unit == SizeUnit::points) {
        int dpi = options.dpi;
        if (!dpi) {
            HDC screen = GetDC(nullptr);
            dpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        }
        // This must round as the font's creation does: 1 point at 30 dpi is 0.42, which becomes 0
        // and is refused below.
        pixels = MulDiv(options.size, dpi, 72);
        snprintf(asked, sizeof asked, "%d point%s at %d dpi", options.size,
                 options.size == 1 ? "" : "s", dpi);
    } else {
        snprintf(asked, sizeof asked, "%s %d",
                 options.size_unit == SizeUnit::cell ? "--cell" : "--pixels", options.size);
    }
    if (pixels < 1)
        return refuse(error, "%s rounds to %s of 0 pixels: give a larger size", asked, what);
    if (pixels > max_glyph_extent)
        return refuse(error,
                      "%s is %s of %d pixels, more than the %d rows a glyph can have: give a "
                      "smaller size",
                      asked, what, pixels, max_glyph_extent);
    return true;
}

HFONT choose_font(const char* tail) {
    CaptureOptions options;
    std::string error;
    parse_options("", options, error);
    // Set after the parse, so that parsing the empty tail cannot replace it.
    options.face_tail = tail;
    return choose_font(options);
}

HFONT choose_font(const CaptureOptions& options) {
    static const int stock_fonts[highest_font_number] = {DEFAULT_GUI_FONT, SYSTEM_FONT,
                                                         OEM_FIXED_FONT, ANSI_VAR_FONT};
    const char* tail = options.face_tail;
    int number = font_number(tail);
    HDC screen = GetDC(nullptr);
    HFONT font = nullptr;
    if (number == 0) {
        font = make_face_font(screen, face_from_tail(tail).c_str(), options);
    } else if (number >= 1 && number <= highest_font_number) {
        // Numbers start at 1, so 1 picks DEFAULT_GUI_FONT. Any number outside the range leaves
        // font null. The result is a newly created font on either path, so the caller may delete
        // it.
        font = non_antialiased_stock_font(stock_fonts[number - 1]);
    }
    ReleaseDC(nullptr, screen);
    return font;
}
