#include "missing_glyphs.h"

#include "code_set.h"
#include "failure.h"
#include "options.h"

#include <cstdint>
#include <vector>

constexpr int named_at_most = 10;

// Whether the face has a glyph of its own for the character; a character above U+FFFF goes
// as its surrogate pair, and lacks a glyph where either unit is marked.
static bool has_glyph(HDC dc, uint32_t point) {
    uint16_t units[2] = {0, 0};
    int length = utf16_units(point, units);
    WCHAR wide[2] = {WCHAR(units[0]), WCHAR(units[1])};
    WORD indices[2] = {0, 0};
    if (GetGlyphIndicesW(dc, wide, length, indices, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return true;
    for (int i = 0; i < length; ++i)
        if (indices[i] == 0xFFFF) return false;
    return true;
}

static void count(bool drawn, uint32_t point, const char* code, MissingGlyphs& missing) {
    ++missing.characters;
    if (drawn) return;
    if (++missing.missing > named_at_most) return;
    if (!missing.named.empty()) missing.named += ", ";
    // A character that does not show as itself is named by its code point alone.
    std::string shown = shows_as_itself(point) ? utf8_text(point) + " (" : "(";
    missing.named += shown + format_text("U+%04X%s)", unsigned(point), code);
}

// The code page of the character set the face is drawn in (TranslateCharsetInfo reads the
// character set's own code page; the OEM set has the system's OEM code page); 0 for a
// character set that has none.
static UINT drawn_code_page(const TEXTMETRICA& metrics) {
    CHARSETINFO info;
    DWORD* charset = reinterpret_cast<DWORD*>(uintptr_t(metrics.tmCharSet));
    if (TranslateCharsetInfo(charset, &info, TCI_SRCCHARSET)) return info.ciACP;
    return metrics.tmCharSet == OEM_CHARSET ? CP_OEMCP : 0;
}

// Whether Windows finds the face's characters in a Unicode character map, as GetGlyphIndicesW
// reads it: a face of outlines (tmPitchAndFamily's TMPF_VECTOR or TMPF_TRUETYPE) has one, and
// so has any face whose map GetFontUnicodeRanges lists (on Linux, a BDF or PCF font of Unicode
// encoding). Windows' bitmap faces (FON) list no range: their characters are bytes of their
// character set.
static bool has_character_map(HDC dc, const TEXTMETRICA& metrics) {
    if (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) return true;
    DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (size < sizeof(GLYPHSET)) return false;
    std::vector<unsigned char> list(size);
    GLYPHSET* ranges = reinterpret_cast<GLYPHSET*>(list.data());
    return GetFontUnicodeRanges(dc, ranges) == size && ranges->cRanges > 0;
}

// A bitmap face draws code c's own glyph when c lies in its range (tmFirstChar to tmLastChar)
// and its default glyph, the box, for any other code.
static bool in_range(const TEXTMETRICA& metrics, unsigned code) {
    return code >= metrics.tmFirstChar && code <= metrics.tmLastChar;
}

// By code point, a bitmap face draws the byte that its character set's code page gives the
// character, converted without best fit: a character the code page lacks (WideCharToMultiByte
// says it used the default character), or one above U+FFFF, is drawn as the box, and so is a
// byte outside the face's range. U+0100 is drawn as the box, not as the A that a best-fit
// conversion would give.
static bool bitmap_has_point(const TEXTMETRICA& metrics, UINT code_page, uint32_t point) {
    if (point > 0xFFFF) return false;
    WCHAR wide = WCHAR(point);
    char byte = 0;
    BOOL used_default = 0;
    return WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, nullptr,
                               &used_default) == 1 &&
           !used_default && in_range(metrics, (unsigned char)byte);
}

MissingGlyphs find_missing_glyphs(HDC dc, const CapturedFont& captured) {
    MissingGlyphs missing = {0, 0, ""};
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return missing;
    bool mapped = has_character_map(dc, metrics);
    UINT code_page = drawn_code_page(metrics);
    if (!captured.chosen.empty()) {
        // A bitmap face of the symbol set is not checked by code point: its code page takes
        // no used-default question.
        if (!mapped && (!code_page || code_page == CP_SYMBOL)) return missing;
        for (uint32_t point : captured.chosen) {
            if (is_control_character(point)) continue;
            bool drawn =
                mapped ? has_glyph(dc, point) : bitmap_has_point(metrics, code_page, point);
            count(drawn, point, "", missing);
        }
        return missing;
    }
    if (!code_page) return missing;
    // Every byte of the symbol code page is a character (U+F000 plus the byte); in any other
    // a byte without a character fails the conversion.
    DWORD flags = code_page == CP_SYMBOL ? 0 : MB_ERR_INVALID_CHARS;
    for (int code = captured.first; code < captured.end; ++code) {
        char byte = char(code);
        WCHAR point = 0;
        if (MultiByteToWideChar(code_page, flags, &byte, 1, &point, 1) != 1 ||
            is_control_character(point))
            continue;
        bool drawn = mapped ? has_glyph(dc, point) : in_range(metrics, unsigned(code));
        count(drawn, point, format_text(", 0x%02x", code).c_str(), missing);
    }
    return missing;
}

std::string missing_glyphs_line(HDC dc, const MissingGlyphs& missing, bool refused) {
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    const char* them = missing.missing == 1 ? "it" : "them";
    std::string more = missing.missing > named_at_most
                           ? format_text(" and %d more", missing.missing - named_at_most)
                           : "";
    std::string end = refused ? format_text("; --strict refuses to draw %s as its box", them)
                      : missing.missing == 1 ? "; it is drawn as its box"
                                             : "; they are drawn as its box";
    return escape_text(format_text("%s has no glyph for %d of %d character%s: ", face,
                                   missing.missing, missing.characters,
                                   missing.characters == 1 ? "" : "s")) +
           missing.named + more + end;
}
