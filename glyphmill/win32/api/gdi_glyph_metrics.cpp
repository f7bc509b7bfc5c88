// A glyph's measurements apart from drawing it: only the box and advance of GGO_METRICS, the
// form in which the capture learns what ink reaches past the character cell; whether the face
// has a glyph for a character at all; and which characters its Unicode character map holds.
#include "objects.h"

// The matrix must be given, as Windows requires, but only the identity is ever passed: a
// transformed glyph is not drawn by anything the layer serves.
DWORD WINAPI GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD,
                              LPVOID, const MAT2* matrix) {
    FontFace* face = surface_face(dc);
    if (!face || format != GGO_METRICS || !metrics || !matrix || character > 0xFF) return GDI_ERROR;
    if (!face_glyph_metrics(face, int(character), metrics)) return GDI_ERROR;
    return 0;
}

// By code point, the glyph TextOutW draws for it.
DWORD WINAPI GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD,
                              LPVOID, const MAT2* matrix) {
    FontFace* face = surface_face(dc);
    if (!face || format != GGO_METRICS || !metrics || !matrix) return GDI_ERROR;
    if (!face_point_glyph_metrics(face, character, metrics)) return GDI_ERROR;
    return 0;
}

// Only the question the program asks: whether each character has a glyph of its own. A glyph
// found gets the index 1 here, since nothing the layer serves draws by index; a character the
// face lacks gets 0xFFFF with GGI_MARK_NONEXISTING_GLYPHS and the default glyph's 0 without.
// A surrogate pair is read as the character it stands for, as the layer's TextOutW draws it,
// and both its units get that character's answer.
DWORD WINAPI GetGlyphIndicesW(HDC dc, LPCWSTR text, int length, WORD* indices, DWORD flags) {
    FontFace* face = surface_face(dc);
    if (!face || !text || length < 0 || !indices) return GDI_ERROR;
    WORD missing = (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
    for (int i = 0; i < length; ++i) {
        uint32_t point = text[i];
        bool pair = point >= 0xD800 && point <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        if (pair) point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        WORD index = face_has_point(face, point) ? 1 : missing;
        indices[i] = index;
        if (pair) indices[++i] = index;
    }
    return DWORD(length);
}

// The runs of the face's character map below U+10000, which a WCHAR can name, as Windows lists
// them; the size of the whole list, which is written where ranges is given. A face without a
// Unicode character map (a Windows FNT face) lists no run, as Windows lists none for its bitmap
// faces.
DWORD WINAPI GetFontUnicodeRanges(HDC dc, GLYPHSET* ranges) {
    FontFace* face = surface_face(dc);
    if (!face) return 0;
    std::vector<WCRANGE> runs;
    DWORD characters = 0;
    for (uint32_t point : face_unicode_points(face)) {
        if (point > 0xFFFF) break;
        ++characters;
        if (!runs.empty() && runs.back().wcLow + runs.back().cGlyphs == point &&
            runs.back().cGlyphs < 0xFFFF)
            ++runs.back().cGlyphs;
        else
            runs.push_back({WCHAR(point), 1});
    }
    DWORD size = DWORD(offsetof(GLYPHSET, ranges) + runs.size() * sizeof(WCRANGE));
    if (!ranges) return size;
    ranges->cbThis = size;
    ranges->flAccel = 0;
    ranges->cGlyphsSupported = characters;
    ranges->cRanges = DWORD(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) ranges->ranges[i] = runs[i];
    return size;
}
