#include "ink_check.h"

#include "capture.h"

#include <cstring>

// GetGlyphOutlineA wants a matrix even for the glyph as drawn.
static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The glyph's ink box (GGO_METRICS) against the cell. A face without outlines (a .fon bitmap
// font) has no such box on Windows, and its glyphs are as high as its cell anyway.
static bool leaves_cell(HDC dc, int code, const TEXTMETRICA& metrics) {
    GLYPHMETRICS glyph;
    if (GetGlyphOutlineA(dc, UINT(code), GGO_METRICS, &glyph, 0, nullptr, &identity) == GDI_ERROR)
        return false;
    LONG top = glyph.gmptGlyphOrigin.y;
    LONG bottom = top - LONG(glyph.gmBlackBoxY);
    return top > metrics.tmAscent || -bottom > metrics.tmDescent;
}

// The codes that were cut at the size asked for come first, since a cell too small most
// likely cuts them again.
static bool cuts_none(HDC dc, int first, int end, const bool cut[256]) {
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return false;
    for (int code = first; code < end; ++code)
        if (cut[code] && leaves_cell(dc, code, metrics)) return false;
    for (int code = first; code < end; ++code)
        if (!cut[code] && leaves_cell(dc, code, metrics)) return false;
    return true;
}

// --cell N asks for lfHeight = N, so each candidate is the font asked for with that height.
static LONG smallest_whole_cell(HDC dc, HFONT asked, int first, int end, const bool cut[256]) {
    LOGFONTA description;
    if (GetObjectA(asked, sizeof description, &description) != sizeof description) return 0;
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return 0;
    for (LONG cell = metrics.tmHeight; cell <= max_glyph_extent; ++cell) {
        description.lfHeight = cell;
        HFONT trial = CreateFontIndirectA(&description);
        if (!trial) continue;
        SelectObject(dc, trial);
        bool whole = cuts_none(dc, first, end, cut);
        SelectObject(dc, asked);
        DeleteObject(trial);
        if (whole) return cell;
    }
    return 0;
}

InkLoss find_ink_loss(HDC dc, HFONT font, int first, int end, bool cut[256]) {
    InkLoss loss = {0, 0};
    memset(cut, 0, 256 * sizeof *cut);
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return loss;
    for (int code = first; code < end; ++code) {
        cut[code] = leaves_cell(dc, code, metrics);
        if (cut[code]) ++loss.glyphs;
    }
    if (loss.glyphs) loss.whole_cell = smallest_whole_cell(dc, font, first, end, cut);
    return loss;
}
