#include "missing_glyphs.h"

#include "code_set.h"
#include "failure.h"
#include "options.h"

#include <cstdint>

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

static void count(HDC dc, uint32_t point, const char* code, MissingGlyphs& missing) {
    ++missing.characters;
    if (has_glyph(dc, point)) return;
    if (++missing.missing > named_at_most) return;
    if (!missing.named.empty()) missing.named += ", ";
    // A character that does not show as itself is named by its code point alone.
    std::string shown = shows_as_itself(point) ? utf8_text(point) + " (" : "(";
    missing.named += shown + format_text("U+%04X%s)", unsigned(point), code);
}

// The code page of the character set the face is drawn in (TranslateCharsetInfo reads the
// character set's own code page; the OEM set has the system's OEM code page); 0 for a
// character set that has none.
static UINT drawn_code_page(HDC dc) {
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return 0;
    CHARSETINFO info;
    DWORD* charset = reinterpret_cast<DWORD*>(uintptr_t(metrics.tmCharSet));
    if (TranslateCharsetInfo(charset, &info, TCI_SRCCHARSET)) return info.ciACP;
    return metrics.tmCharSet == OEM_CHARSET ? CP_OEMCP : 0;
}

// A face of outlines has a character map that GetGlyphIndicesW reads. A bitmap face (FON, and
// BDF or PCF where the system reads them) has none: it draws each code of its range, and under
// Wine GetGlyphIndicesW marks nearly all its characters missing although it draws them.
static bool has_character_map(HDC dc) {
    TEXTMETRICA metrics;
    return GetTextMetricsA(dc, &metrics) &&
           (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
}

MissingGlyphs find_missing_glyphs(HDC dc, const CapturedFont& captured) {
    MissingGlyphs missing = {0, 0, ""};
    if (!has_character_map(dc)) return missing;
    if (!captured.chosen.empty()) {
        for (uint32_t point : captured.chosen)
            if (!is_control_character(point)) count(dc, point, "", missing);
        return missing;
    }
    UINT code_page = drawn_code_page(dc);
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
        count(dc, point, format_text(", 0x%02x", code).c_str(), missing);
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
