#include "ink_check.h"

#include "capture.h"

#include <algorithm>

// GetGlyphOutline wants a matrix even for the glyph as drawn.
static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The glyph's ink box (GGO_METRICS) against the cell, asked for as the glyph is drawn: by its
// one-byte code through the code page, or by code point with the wide call. A face without
// outlines (a .fon bitmap font) has no such box on Windows, and its glyphs are as high as its
// cell anyway.
static bool leaves_cell(HDC dc, uint32_t code, bool by_point, const TEXTMETRICA& metrics) {
    GLYPHMETRICS glyph;
    DWORD result = by_point
                       ? GetGlyphOutlineW(dc, code, GGO_METRICS, &glyph, 0, nullptr, &identity)
                       : GetGlyphOutlineA(dc, code, GGO_METRICS, &glyph, 0, nullptr, &identity);
    if (result == GDI_ERROR) return false;
    LONG top = glyph.gmptGlyphOrigin.y;
    LONG bottom = top - LONG(glyph.gmBlackBoxY);
    return top > metrics.tmAscent || -bottom > metrics.tmDescent;
}

// The codes that were cut at the size asked for come first, since a cell too small most
// likely cuts them again.
static bool cuts_none(HDC dc, const std::vector<uint32_t>& codes, bool by_point,
                      const std::vector<bool>& cut) {
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return false;
    for (uint32_t code : codes)
        if (cut[code] && leaves_cell(dc, code, by_point, metrics)) return false;
    for (uint32_t code : codes)
        if (!cut[code] && leaves_cell(dc, code, by_point, metrics)) return false;
    return true;
}

// --cell N asks for lfHeight = N, so each candidate is the font asked for with that height.
static LONG smallest_whole_cell(HDC dc, HFONT asked, const std::vector<uint32_t>& codes,
                                bool by_point, const std::vector<bool>& cut) {
    LOGFONTA description;
    if (GetObjectA(asked, sizeof description, &description) != sizeof description) return 0;
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return 0;
    for (LONG cell = metrics.tmHeight; cell <= max_glyph_extent; ++cell) {
        description.lfHeight = cell;
        HFONT trial = CreateFontIndirectA(&description);
        if (!trial) continue;
        SelectObject(dc, trial);
        bool whole = cuts_none(dc, codes, by_point, cut);
        SelectObject(dc, asked);
        DeleteObject(trial);
        if (whole) return cell;
    }
    return 0;
}

InkLoss find_ink_loss(HDC dc, HFONT font, const std::vector<uint32_t>& codes, bool by_point,
                      std::vector<bool>& cut) {
    InkLoss loss = {0, 0};
    cut.assign(codes.empty() ? 0 : size_t(*std::max_element(codes.begin(), codes.end())) + 1,
               false);
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return loss;
    for (uint32_t code : codes) {
        cut[code] = leaves_cell(dc, code, by_point, metrics);
        if (cut[code]) ++loss.glyphs;
    }
    if (loss.glyphs) loss.whole_cell = smallest_whole_cell(dc, font, codes, by_point, cut);
    return loss;
}
