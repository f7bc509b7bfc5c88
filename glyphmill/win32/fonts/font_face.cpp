// A logical font made real: its face opened with FreeType at the size asked for, its metrics
// as Windows reports them, and its glyphs' advances and images.
#include "objects.h"
#include "style_synthesis.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_WINFONTS_H
#include FT_ADVANCES_H
#include FT_SIZES_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <vector>

// The em height for a logical font that asks for no height.
constexpr int default_em_pixels = 12;

// How a one-byte code finds its glyph. Unicode faces map the code through the character set's
// code page. A symbol face (a Windows symbol cmap, or a face whose only code page is the
// symbol set) has its characters at U+F000 plus the code. A Windows FNT face is indexed by the
// code itself.
enum class CodeMapping { unicode, symbol, byte };

// Ink in pixels from the pen position, y up; right and top are one past the last pixel.
struct InkBox {
    long left;
    long right;
    long bottom;
    long top;
};

struct FontFace {
    FT_Face face;
    TEXTMETRICA metrics;
    BYTE charset;
    CodeMapping mapping;
    bool monospaced;   // by its PANOSE proportion, whatever its post table says
    LONG full_width;   // twice xAvgCharWidth, scaled: a wide glyph's advance
    int magnify;       // a bitmap face drawn at twice its size: 2, else 1
    bool embolden;     // bold asked for from a face that is not
    bool slant;        // italic asked for from a face that is not
    int advances[256]; // per code, -1 until measured
    // Advances are hinted for ordinary output and glyphs for monochrome: FreeType runs a face's
    // prep program again whenever one size's target changes, so advances have a size of their
    // own, made on first use at the drawing size's em.
    FT_Size advance_size;
    std::unordered_map<uint32_t, int> point_advances; // per code point, as the wide calls ask
    std::vector<unsigned char> image;                 // the last outline rendered
    // The ink boxes of outline glyphs already drawn whole (no part past the cell), by glyph
    // index: GGO_METRICS would render each of them again, uncut, to the same pixels.
    std::unordered_map<FT_UInt, InkBox> ink_boxes;
    // Its GSUB and GDEF tables and the scripts its GSUB shapes, by OpenType tag, read when a
    // character of the complex-script path is first drawn: the ink check makes the font again
    // at many sizes and draws nothing.
    SubstitutionTables substitutions;
    std::vector<uint32_t> gsub_scripts;
    bool substitutions_read;
};

// Bilevel, as Windows draws with NONANTIALIASED_QUALITY: the native hinter aimed at a
// monochrome target snaps stems and edges to whole pixels the way a bilevel rasteriser needs,
// and a monochrome render then decides each pixel in or out, so nothing is left grey. A face
// without hinting instructions goes through FreeType's auto-hinter, and a face with a bitmap
// strike at this size is drawn from that strike, as Windows draws both.
constexpr FT_Int32 load_flags = FT_LOAD_TARGET_MONO;

FT_Library freetype_library() {
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) return static_cast<FT_Library>(nullptr);
        return created;
    }();
    return instance;
}

// Font units scale to pixels through a 16.16 factor of pixels per unit, itself rounded, and
// each product is rounded: at exact halves the factor's rounding decides, as Windows' figures
// show (Comic Neue's descent of 350 units at 10 pixels to the em is 3, not 4).
struct UnitScale {
    long factor;
};

static UnitScale unit_scale(int pixels, int units_per_em) {
    return {long(((long long)pixels * 65536 + units_per_em / 2) / units_per_em)};
}

static LONG scale(UnitScale s, long units) {
    long long product = (long long)(units < 0 ? -units : units) * s.factor;
    LONG pixels = LONG((product + 0x8000) >> 16);
    return units < 0 ? -pixels : pixels;
}

static FT_UInt glyph_index(const FontFace* font, int code) {
    // A code the face lacks gets index 0, the face's default glyph.
    switch (font->mapping) {
    case CodeMapping::symbol:
        return FT_Get_Char_Index(font->face, 0xF000 + code);
    case CodeMapping::byte:
        return FT_Get_Char_Index(font->face, code);
    case CodeMapping::unicode:
        break;
    }
    return FT_Get_Char_Index(font->face, code_point(font->charset, code));
}

// By code point: a Unicode face looks the point up; a symbol face also at U+F000 plus a point
// below 0x100, where its characters are; a Windows FNT face through its character set's code
// page, whose byte for the point it is indexed by.
static FT_UInt point_glyph_index(const FontFace* font, uint32_t point) {
    switch (font->mapping) {
    case CodeMapping::symbol: {
        FT_UInt glyph = FT_Get_Char_Index(font->face, point);
        return glyph || point >= 0x100 ? glyph : FT_Get_Char_Index(font->face, 0xF000 + point);
    }
    case CodeMapping::byte:
        for (int code = 0; code < 256; ++code)
            if (code_point(font->charset, code) == point)
                return FT_Get_Char_Index(font->face, code);
        return 0;
    case CodeMapping::unicode:
        break;
    }
    return FT_Get_Char_Index(font->face, point);
}

static bool covers(const FontFace* font, int code) {
    return glyph_index(font, code) != 0;
}

// VDMX: for each em in pixels, the highest and lowest pixel that any glyph reaches once
// hinted, in groups for ranges of pixel aspect ratios. Windows reads only the groups whose
// bCharSet is 1, those measured over the Windows ANSI glyphs: Gentium's and Ezra SIL's give its
// cell, Tahoma's (bCharSet 0, all glyphs) do not. Square pixels take the first such group whose
// ratio range holds 1:1, or one for any ratio (0:0).
struct VerticalExtents {
    std::vector<int> ems; // yPelHeight, increasing
    std::vector<int> tops;
    std::vector<int> bottoms;
};

static VerticalExtents load_vertical_extents(FT_Face face) {
    VerticalExtents extents;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, nullptr, &length) != 0 || length < 6) return extents;
    std::vector<FT_Byte> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, table.data(), &length) != 0) return extents;
    auto u16 = [&](size_t at) { return at + 2 <= length ? (table[at] << 8) | table[at + 1] : 0; };
    size_t ratios = size_t(u16(4));
    for (size_t r = 0; r < ratios; ++r) {
        size_t at = 6 + 4 * r;
        if (at + 4 > length) return extents;
        int charset = table[at], x = table[at + 1], y_start = table[at + 2], y_end = table[at + 3];
        bool any = x == 0 && y_start == 0 && y_end == 0;
        if (charset != 1 || (!any && (y_start > x || x > y_end))) continue;
        size_t group = size_t(u16(6 + 4 * ratios + 2 * r));
        size_t records = size_t(u16(group));
        for (size_t i = 0; i < records; ++i) {
            size_t record = group + 4 + 6 * i;
            if (record + 6 > length) break;
            extents.ems.push_back(u16(record));
            extents.tops.push_back(int16_t(u16(record + 2)));
            extents.bottoms.push_back(int16_t(u16(record + 4)));
        }
        return extents;
    }
    return extents;
}

// The em in pixels for a height asked for. A negative height is the em itself. A positive one
// is a cell height: the largest em whose cell (usWinAscent plus usWinDescent, scaled) stays
// below the height plus one half, as Windows chooses it.
static int em_pixels(LONG height, long cell_units, int units_per_em) {
    if (height < 0) return int(-height);
    if (height == 0) return default_em_pixels;
    long long limit = (2LL * height + 1) * units_per_em;
    int em = int(limit / (2 * cell_units));
    if (em * 2LL * cell_units == limit) --em;
    return em > 1 ? em : 1;
}

// Scalable faces follow Windows' conventions for TrueType: the em is a whole number of pixels;
// ascent and descent are usWinAscent and usWinDescent scaled, the widest character the face's
// bounding box; the internal leading is what the cell holds beyond the em, the external
// leading the part of hhea's line gap that the cell does not already hold.
static bool set_scalable_size(FontFace* font, const LOGFONTA& description) {
    FT_Face face = font->face;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    bool windows_metrics = os2 && os2->version != 0xFFFF;
    // Windows reads OS/2 usWinDescent as a signed 16-bit value and takes it without its sign, so
    // a descent stored as a negative number (64,697 for -839) is 839 units; usWinAscent stays
    // unsigned, and neither the typo metrics nor hhea count, USE_TYPO_METRICS set or not.
    long ascent_units = windows_metrics ? os2->usWinAscent : face->ascender;
    long descent_units =
        windows_metrics ? std::abs(int(int16_t(os2->usWinDescent))) : -face->descender;
    long cell_units = ascent_units + descent_units;
    if (cell_units <= 0 || description.lfHeight > 0xFFFF || description.lfHeight < -0xFFFF)
        return false;
    int units = face->units_per_EM;
    int pixels = em_pixels(description.lfHeight, cell_units, units);
    VerticalExtents extents = load_vertical_extents(face);
    // A cell height asked for takes the largest em whose VDMX extents fit in it; where none
    // does (Gentium, whose table begins at 8 pixels 10 high, in a cell of 9), the em and the
    // cell both come from OS/2 alone.
    bool by_extents = description.lfHeight <= 0;
    for (size_t i = 0; description.lfHeight > 0 && i < extents.ems.size(); ++i)
        if (extents.tops[i] - extents.bottoms[i] <= description.lfHeight) {
            pixels = extents.ems[i];
            by_extents = true;
        }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return false;

    UnitScale s = unit_scale(pixels, units);
    TEXTMETRICA& m = font->metrics;
    m.tmAscent = scale(s, ascent_units);
    m.tmDescent = scale(s, descent_units);
    m.tmInternalLeading = scale(s, cell_units - units);
    // Where VDMX lists this em, Windows takes the cell from it rather than from OS/2.
    for (size_t i = 0; by_extents && i < extents.ems.size(); ++i)
        if (extents.ems[i] == pixels) {
            m.tmAscent = extents.tops[i];
            m.tmDescent = -extents.bottoms[i];
            m.tmInternalLeading = m.tmAscent + m.tmDescent - pixels;
        }
    if (hhea) {
        long line_units = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
        m.tmExternalLeading = std::max(LONG(0), scale(s, line_units - cell_units));
    }
    m.tmMaxCharWidth = scale(s, face->bbox.xMax - face->bbox.xMin);
    m.tmAveCharWidth = os2 ? scale(s, os2->xAvgCharWidth) : m.tmMaxCharWidth;
    constexpr int panose_proportion = 3, panose_monospaced = 9;
    font->monospaced = os2 && os2->panose[panose_proportion] == panose_monospaced;
    font->full_width = os2 ? scale(s, 2L * os2->xAvgCharWidth) : 0;
    return true;
}

// The range as Windows gives it from the OS/2 table, up to usLastCharIndex. It starts two
// codes below usFirstCharIndex for TrueType outlines (at the index itself when that is below
// 2), at the index for CFF outlines, and at 0x1E for a symbol face. An index past the one-byte
// codes counts as the blank's for TrueType outlines and as the last one-byte code, 0xFF, for
// CFF ones. The default and break characters sit just below and at the index. Windows keeps
// the range as the fields give it, one that ends before it starts and one of the single code 0
// (both indexes 0) alike. False for a face without the table's range.
static bool set_listed_range(FontFace* font) {
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(font->face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF) return false;
    FT_ULong length = 0;
    bool cff = FT_Load_Sfnt_Table(font->face, TTAG_CFF, 0, nullptr, &length) == 0;
    int listed = os2->usFirstCharIndex <= 0xFF ? os2->usFirstCharIndex : cff ? 0xFF : ' ';
    int first = listed, default_char = listed - 1, break_char = listed;
    if (font->mapping == CodeMapping::symbol) {
        first = 0x1E;
    } else if (!cff && listed >= 2) {
        first = listed - 2;
    } else if (!cff) {
        default_char = listed + 1;
        break_char = listed + 2;
    }
    TEXTMETRICA& m = font->metrics;
    m.tmFirstChar = BYTE(first);
    m.tmLastChar = BYTE(std::min(int(os2->usLastCharIndex), 255));
    m.tmDefaultChar = BYTE(default_char);
    m.tmBreakChar = BYTE(break_char);
    return true;
}

// Bitmap faces are drawn from the strike nearest the size asked for, pixel for pixel.
static bool select_strike(FontFace* font, const LOGFONTA& description) {
    FT_Face face = font->face;
    if (face->num_fixed_sizes <= 0) return false;
    long wanted = description.lfHeight;
    int best = 0;
    long best_distance = LONG_MAX;
    for (int i = 0; wanted != 0 && i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        long size = wanted < 0 ? (strike.y_ppem + 32) >> 6 : strike.height;
        long distance = labs(labs(wanted) - size);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    if (FT_Select_Size(face, best) != 0) return false;
    TEXTMETRICA& m = font->metrics;
    m.tmAscent = LONG((face->size->metrics.ascender + 32) >> 6);
    m.tmDescent = LONG((-face->size->metrics.descender + 32) >> 6);
    m.tmInternalLeading = m.tmAscent + m.tmDescent - LONG(face->size->metrics.y_ppem);
    m.tmMaxCharWidth = LONG((face->size->metrics.max_advance + 32) >> 6);
    m.tmAveCharWidth = m.tmMaxCharWidth;
    return true;
}

// A Windows FNT face states its metrics, range and character set in its header.
static void take_fnt_metrics(FontFace* font, const FT_WinFNT_HeaderRec& header) {
    TEXTMETRICA& m = font->metrics;
    m.tmAscent = header.ascent;
    m.tmDescent = LONG(header.pixel_height) - header.ascent;
    m.tmInternalLeading = header.internal_leading;
    m.tmExternalLeading = header.external_leading;
    m.tmAveCharWidth = header.avg_width;
    m.tmMaxCharWidth = header.max_width;
    m.tmFirstChar = header.first_char;
    m.tmLastChar = header.last_char;
    m.tmDefaultChar = BYTE(header.first_char + header.default_char);
    m.tmBreakChar = BYTE(header.first_char + header.break_char);
    m.tmCharSet = header.charset;
}

// Faces without an OS/2 range (or a FNT header's) tell their range by the codes they cover.
static void find_covered_range(FontFace* font) {
    int first = 0;
    while (first < 255 && !covers(font, first)) ++first;
    int last = 255;
    while (last > first && !covers(font, last)) --last;
    TEXTMETRICA& m = font->metrics;
    m.tmFirstChar = BYTE(first);
    m.tmLastChar = BYTE(last);
    m.tmDefaultChar = BYTE(first < 255 ? first + 1 : 255);
    m.tmBreakChar = ' ';
}

// Picks the charmap that Windows would read the face's codes through. A face that offers
// none of them cannot be drawn as Windows draws it and is refused.
static bool choose_mapping(FontFace* font, bool fnt) {
    FT_Face face = font->face;
    if (fnt) {
        font->mapping = CodeMapping::byte;
        return face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0;
    }
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap charmap = face->charmaps[i];
        if (charmap->platform_id == 3 && charmap->encoding_id == 0) {
            font->mapping = CodeMapping::symbol;
            return FT_Set_Charmap(face, charmap) == 0;
        }
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool symbol_only = os2 && os2->version != 0xFFFF && os2->ulCodePageRange1 == 0x80000000u &&
                       os2->ulCodePageRange2 == 0;
    font->mapping = symbol_only ? CodeMapping::symbol : CodeMapping::unicode;
    return true;
}

// The character set a TrueType or OpenType face is drawn in: the one asked for where the
// face's OS/2 code-page bits list it, otherwise the first that they list. Windows counts no
// such face as covering the OEM set, and DEFAULT_CHARSET asks for the ANSI one. Bits 17 to 21
// are the double-byte code pages 932, 936, 949, 950 and 1361, through which a face that lists
// only one of them (a Big5 face: bit 20) is drawn, one byte a character. Faces
// without code-page bits, and other formats, take the set asked for.
static BYTE drawn_charset(FT_Face face, BYTE asked) {
    static const BYTE by_bit[32] = {ANSI_CHARSET,
                                    EASTEUROPE_CHARSET,
                                    RUSSIAN_CHARSET,
                                    GREEK_CHARSET,
                                    TURKISH_CHARSET,
                                    HEBREW_CHARSET,
                                    ARABIC_CHARSET,
                                    BALTIC_CHARSET,
                                    VIETNAMESE_CHARSET,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    THAI_CHARSET,
                                    SHIFTJIS_CHARSET,
                                    GB2312_CHARSET,
                                    HANGUL_CHARSET,
                                    CHINESEBIG5_CHARSET,
                                    JOHAB_CHARSET};
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF || os2->version == 0) return asked;
    FT_ULong pages = os2->ulCodePageRange1;
    if (asked == DEFAULT_CHARSET) asked = ANSI_CHARSET;
    BYTE first_listed = ANSI_CHARSET;
    bool found_first = false;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(pages & (FT_ULong(1) << bit)) || (bit != 0 && by_bit[bit] == 0)) continue;
        if (by_bit[bit] == asked) return asked;
        if (!found_first) first_listed = by_bit[bit];
        found_first = true;
    }
    return first_listed;
}

// The widest advance, for faces whose own figure may fall short of it.
static LONG widest_advance(FontFace* font) {
    LONG widest = 0;
    for (int code = font->metrics.tmFirstChar; code <= font->metrics.tmLastChar; ++code)
        widest = std::max(widest, LONG(face_advance(font, code)));
    return widest;
}

static bool set_up_face(FontFace* font, const LOGFONTA& description) {
    FT_WinFNT_HeaderRec header;
    bool fnt = FT_Get_WinFNT_Header(font->face, &header) == 0;
    if (!choose_mapping(font, fnt)) return false;
    TEXTMETRICA& m = font->metrics;
    font->charset = FT_IS_SFNT(font->face) ? drawn_charset(font->face, description.lfCharSet)
                                           : description.lfCharSet;
    m.tmCharSet = font->mapping == CodeMapping::symbol ? SYMBOL_CHARSET : font->charset;
    bool listed = false;
    if (FT_IS_SCALABLE(font->face)) {
        if (!set_scalable_size(font, description)) return false;
        listed = set_listed_range(font);
    } else {
        if (!select_strike(font, description)) return false;
        if (fnt && FT_Get_WinFNT_Header(font->face, &header) == 0) take_fnt_metrics(font, header);
    }
    if (!listed && m.tmFirstChar == 0 && m.tmLastChar == 0) find_covered_range(font);
    font->embolden = needs_emboldening(font->face, description.lfWeight);
    font->slant = needs_slant(font->face, description.lfItalic);
    if (font->embolden) {
        ++m.tmAveCharWidth;
        ++m.tmMaxCharWidth;
    }
    for (LONG* measure : {&m.tmAscent, &m.tmDescent, &m.tmInternalLeading, &m.tmExternalLeading,
                          &m.tmAveCharWidth, &m.tmMaxCharWidth})
        *measure *= font->magnify;
    if (!FT_IS_SCALABLE(font->face))
        m.tmMaxCharWidth = std::max(m.tmMaxCharWidth, widest_advance(font));
    m.tmHeight = m.tmAscent + m.tmDescent;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(font->face, FT_SFNT_OS2));
    m.tmWeight = font->embolden                                        ? FW_BOLD
                 : os2 && os2->version != 0xFFFF && os2->usWeightClass ? os2->usWeightClass
                 : description.lfWeight                                ? description.lfWeight
                                                                       : FW_NORMAL;
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    // Windows reports a bitmap face's own slant, and its bold one pixel wider, by overhang.
    if (FT_IS_SCALABLE(font->face))
        m.tmItalic = description.lfItalic ? 255 : 0;
    else
        m.tmItalic = font->face->style_flags & FT_STYLE_FLAG_ITALIC ? 255 : 0;
    m.tmOverhang = font->embolden && !FT_IS_SCALABLE(font->face) ? 1 : 0;
    // Of the pitch and family only the kind of face: outlines (TMPF_VECTOR), and TrueType's
    // (TMPF_TRUETYPE) where they are an sfnt's.
    m.tmPitchAndFamily = FT_IS_SCALABLE(font->face)
                             ? BYTE(TMPF_VECTOR | (FT_IS_SFNT(font->face) ? TMPF_TRUETYPE : 0))
                             : 0;
    return true;
}

// A Windows FON file holds one FNT face per size (and per weight and slant). Of those of the
// chosen face's weight and slant, Windows takes the largest whose em (for a negative height) or
// cell (for a positive one) does not pass the height asked for, or the smallest when all do;
// and it draws that one twice as large when the height asked for is twice its size or more.
// This is the one place that chooses a strike: the font mapper names only the face.
static int fnt_strike_index(const char* path, int index, LONG height, int* magnify) {
    FT_Face face;
    *magnify = 1;
    if (FT_New_Face(freetype_library(), path, index, &face) != 0) return index;
    FT_Long faces = face->num_faces;
    FT_WinFNT_HeaderRec chosen;
    bool chosen_fnt = FT_Get_WinFNT_Header(face, &chosen) == 0;
    FT_Done_Face(face);
    if (!chosen_fnt) return index;
    int best = index, smallest = index;
    long best_size = -1, smallest_size = LONG_MAX;
    long wanted = height < 0 ? -long(height) : height > 0 ? height : default_em_pixels;
    for (int i = 0; i < faces; ++i) {
        FT_WinFNT_HeaderRec header;
        if (FT_New_Face(freetype_library(), path, i, &face) != 0) continue;
        bool fnt = FT_Get_WinFNT_Header(face, &header) == 0;
        FT_Done_Face(face);
        if (!fnt || (header.weight > FW_MEDIUM) != (chosen.weight > FW_MEDIUM) ||
            !header.italic != !chosen.italic)
            continue;
        long size = height > 0 ? long(header.pixel_height)
                               : long(header.pixel_height) - header.internal_leading;
        if (size <= wanted && size > best_size) {
            best = i;
            best_size = size;
        }
        if (size < smallest_size) {
            smallest = i;
            smallest_size = size;
        }
    }
    if (best_size > 0 && wanted >= 2 * best_size) *magnify = 2;
    return best_size >= 0 ? best : smallest;
}

FontFace* open_font_face(const LOGFONTA& description) {
    char path[4096];
    int index = 0;
    if (!find_font_file(description, path, sizeof path, &index)) return nullptr;
    return open_font_file(path, index, description);
}

FontFace* open_font_file(const char* path, int index, const LOGFONTA& description) {
    if (!freetype_library()) return nullptr;
    FontFace* font = new FontFace{};
    font->face = open_face_file(path, index);
    if (!font->face) {
        delete font;
        return nullptr;
    }
    font->magnify = 1;
    std::fill(std::begin(font->advances), std::end(font->advances), -1);
    FT_WinFNT_HeaderRec header;
    if (FT_Get_WinFNT_Header(font->face, &header) == 0) {
        int strike = fnt_strike_index(path, index, description.lfHeight, &font->magnify);
        if (strike != index) {
            FT_Done_Face(font->face);
            if (FT_New_Face(freetype_library(), path, strike, &font->face) != 0) {
                delete font;
                return nullptr;
            }
        }
    }
    if (!set_up_face(font, description)) {
        FT_Done_Face(font->face);
        delete font;
        return nullptr;
    }
    return font;
}

FT_Face face_freetype(const FontFace* font) {
    return font->face;
}

void close_font_face(FontFace* font) {
    FT_Done_Face(font->face);
    delete font;
}

const TEXTMETRICA& face_metrics(const FontFace* font) {
    return font->metrics;
}

static bool advance_size_made(FontFace* font) {
    FT_Face face = font->face;
    FT_Size drawing = face->size;
    FT_Size size;
    if (FT_New_Size(face, &size) != 0) return false;
    FT_Activate_Size(size);
    bool made = FT_Set_Pixel_Sizes(face, 0, drawing->metrics.y_ppem) == 0;
    FT_Activate_Size(drawing);
    if (!made) {
        FT_Done_Size(size);
        return false;
    }
    font->advance_size = size;
    return true;
}

// The advance is the one that hinting the outline for ordinary (smoothed) output leaves, even
// where a bitmap strike draws the glyph: the hinter aimed at monochrome output also rounds
// advances to fit the stems, which Windows' does not, so its outline is only used for drawing.
// The device widths of an hdmx table do not count: Windows advances by the hinted outline
// where they differ (PT Sans, PT Serif, Gentium, Jomolhari, Tibetan Machine Uni), and they
// agree everywhere else.
static int glyph_advance(FontFace* font, FT_UInt glyph) {
    int advance = 0;
    FT_Face face = font->face;
    if (!FT_IS_SCALABLE(face)) {
        if (FT_Load_Glyph(face, glyph, 0) == 0) advance = int((face->glyph->advance.x + 32) >> 6);
    } else if (font->advance_size || advance_size_made(font)) {
        FT_Size drawing = face->size;
        FT_Activate_Size(font->advance_size);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP) == 0)
            advance = int((face->glyph->advance.x + 32) >> 6);
        FT_Activate_Size(drawing);
    }
    // A monospaced face (by its PANOSE proportion) has two widths, OS/2 xAvgCharWidth and
    // the double one that its wide (CJK) characters take. Windows gives a glyph that
    // advances by exactly the double, scaled, twice the rounded average instead, so that a
    // wide character is two narrow ones; any other advance stays as hinting leaves it (the
    // ellipsis of AR PL UMing at 16 pixels, 17 wide, and every glyph of Latin Modern Mono,
    // whose 525 units are more than its average of 500 but not double). An emboldened
    // glyph is one pixel wider, one of no width too (the control codes of WenQuanYi Zen Hei
    // and Lohit Devanagari); the double width is the regular face's.
    int average = int(font->metrics.tmAveCharWidth) - (font->embolden ? 1 : 0);
    if (font->monospaced && font->full_width > 0 && advance == font->full_width)
        advance = 2 * average;
    if (font->embolden) ++advance;
    return advance * font->magnify;
}

int face_advance(FontFace* font, int code) {
    int& advance = font->advances[code & 0xFF];
    if (advance < 0) advance = glyph_advance(font, glyph_index(font, code & 0xFF));
    return advance;
}

int face_point_advance(FontFace* font, uint32_t point) {
    auto known = font->point_advances.find(point);
    if (known != font->point_advances.end()) return known->second;
    int advance = glyph_advance(font, point_glyph_index(font, point));
    font->point_advances.emplace(point, advance);
    return advance;
}

// How far from the origin, in pixels, an outline is rendered at most.
constexpr long render_reach = 1024;

// An outline is rendered into a box that encloses all of it. FreeType's own monochrome render
// rounds the box to the nearest pixel edges and so cuts off pixels at the rim that Windows draws.
// The box stops at the character cell's top and bottom: Windows renders a glyph that reaches
// beyond the cell cut off there, and where the outline is cut the dropout control sets other
// pixels in the cell's edge rows than a whole render would (the tildes over the capitals of
// Liberation Mono at 11 pixels, the underscore of Liberation Sans 2 at 6).
// Uncut, it shows the ink that the cell loses.
// box is the one load_drawn_glyph gives; whole, where given, tells whether nothing was cut.
static bool render_outline(FontFace* font, FT_Outline* outline, const FT_BBox& box,
                           GlyphImage* image, bool cut_at_cell, bool* whole = nullptr) {
    long left = box.xMin >> 6;
    long bottom = box.yMin >> 6;
    long right = (box.xMax + 63) >> 6;
    long top = (box.yMax + 63) >> 6;
    if (whole)
        *whole =
            !cut_at_cell || (top <= font->metrics.tmAscent && bottom >= -font->metrics.tmDescent);
    if (cut_at_cell && top > font->metrics.tmAscent)
        top = std::max(long(font->metrics.tmAscent), bottom + 1);
    if (cut_at_cell && bottom < -font->metrics.tmDescent)
        bottom = std::min(long(-font->metrics.tmDescent), top - 1);
    // A corrupt outline may reach millions of pixels away, which would take gigabytes and
    // minutes to render. Nothing that far from the origin can be seen: glyphs measure at most
    // 255 pixels, and the mono rasteriser's cut changes pixels only next to it.
    left = std::clamp(left, -render_reach, render_reach);
    right = std::clamp(right, left, render_reach);
    bottom = std::clamp(bottom, -render_reach, render_reach);
    top = std::clamp(top, bottom, render_reach);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.width = unsigned(right - left);
    bitmap.rows = unsigned(top - bottom);
    bitmap.pitch = int((bitmap.width + 7) / 8);
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    bitmap.num_grays = 2;
    font->image.assign(size_t(bitmap.pitch) * bitmap.rows, 0);
    bitmap.buffer = font->image.data();
    FT_Outline_Translate(outline, -left * 64, -bottom * 64);
    if (FT_Outline_Get_Bitmap(freetype_library(), outline, &bitmap) != 0) return false;
    *image = {bitmap.buffer, bitmap.pitch, int(bitmap.width), int(bitmap.rows), int(left),
              int(top),      false};
    return true;
}

// Each pixel of a bitmap glyph becomes a square of magnify pixels a side.
static void magnify_image(FontFace* font, GlyphImage* image) {
    int n = font->magnify;
    std::vector<unsigned char> source;
    for (int row = 0; row < image->rows; ++row)
        for (int x = 0; x < image->width; ++x) {
            const unsigned char* bits = image->buffer + row * image->pitch;
            source.push_back(image->gray ? bits[x] >= 128 : (bits[x / 8] >> (7 - x % 8)) & 1);
        }
    int width = image->width * n, rows = image->rows * n, pitch = (width + 7) / 8;
    font->image.assign(size_t(pitch) * rows, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            if (source[size_t(y / n) * image->width + x / n])
                font->image[size_t(y) * pitch + x / 8] |= 0x80 >> (x % 8);
    *image = {font->image.data(), pitch, width, rows, image->left * n, image->top * n, false};
}

// Loads the glyph as it is drawn: an outline already emboldened and slanted where the style
// asks for it, with the box it is rendered into (its own, or for a slanted one the slant of
// the upright box), or a bitmap from a strike.
static bool load_drawn_glyph(FontFace* font, FT_UInt glyph, FT_BBox* box) {
    FT_GlyphSlot slot = font->face->glyph;
    // Italic is made from the outline, never from a bitmap strike (EBLC/EBDT). Bold is made
    // from the strike where the face has one at this size, thickened by one pixel as Windows
    // thickens it, and from the outline only where it has none.
    bool outline = FT_IS_SCALABLE(font->face) && font->slant;
    FT_Int32 flags = load_flags | (outline ? FT_LOAD_NO_BITMAP : 0);
    if (FT_Load_Glyph(font->face, glyph, flags) != 0) return false;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (font->embolden) embolden_outline(font->face, &slot->outline);
        if (font->slant)
            *box = slant_outline(&slot->outline);
        else
            FT_Outline_Get_CBox(&slot->outline, box);
    }
    return true;
}

// The ink an image holds. Every glyph drawn is measured, so a monochrome image is read a
// byte at a time: its rows with ink give the top and bottom, the bytes of all rows ORed
// together the left and right.
static InkBox find_ink_box(const GlyphImage& image) {
    InkBox box = {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN};
    std::vector<unsigned char> columns(image.gray ? 0 : size_t(image.pitch), 0);
    for (int row = 0; row < image.rows; ++row) {
        const unsigned char* bits = image.buffer + row * image.pitch;
        bool ink = false;
        if (image.gray) {
            for (int x = 0; x < image.width; ++x)
                if (bits[x] >= 128) {
                    ink = true;
                    box.left = std::min(box.left, long(image.left + x));
                    box.right = std::max(box.right, long(image.left + x + 1));
                }
        } else {
            for (int i = 0; i < image.pitch; ++i) {
                columns[size_t(i)] |= bits[i];
                ink = ink || bits[i];
            }
        }
        if (!ink) continue;
        box.top = std::max(box.top, long(image.top - row));
        box.bottom = std::min(box.bottom, long(image.top - row - 1));
    }
    for (int x = 0; !image.gray && x < image.width; ++x)
        if ((columns[size_t(x / 8)] >> (7 - x % 8)) & 1) {
            box.left = std::min(box.left, long(image.left + x));
            box.right = long(image.left + x + 1);
        }
    if (box.left == LONG_MAX || box.top == LONG_MIN) box = {0, 0, 0, 0};
    return box;
}

// An outline's box is the ink of its render without the cut at the cell; a bitmap's is the
// strike's image, placed and grown as face_glyph_image draws it. A glyph without ink has a box
// of one pixel at the origin, as Windows gives it.
static bool glyph_metrics(FontFace* font, FT_UInt glyph, int advance, GLYPHMETRICS* metrics) {
    auto drawn = font->ink_boxes.find(glyph);
    InkBox box = {0, 0, 0, 0};
    FT_BBox raster_box;
    FT_GlyphSlot slot = font->face->glyph;
    if (drawn != font->ink_boxes.end()) {
        box = drawn->second;
    } else if (!load_drawn_glyph(font, glyph, &raster_box)) {
        return false;
    } else if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        GlyphImage image;
        if (!render_outline(font, &slot->outline, raster_box, &image, false)) return false;
        box = find_ink_box(image);
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        box.left = (slot->bitmap_left - (font->slant ? 1 : 0)) * font->magnify;
        box.right =
            box.left + (long(slot->bitmap.width) + (font->embolden ? 1 : 0)) * font->magnify;
        box.top = slot->bitmap_top * font->magnify;
        box.bottom = box.top - long(slot->bitmap.rows) * font->magnify;
    }
    if (box.right <= box.left || box.top <= box.bottom) {
        box.right = box.left + 1;
        box.bottom = box.top - 1;
    }
    metrics->gmBlackBoxX = UINT(box.right - box.left);
    metrics->gmBlackBoxY = UINT(box.top - box.bottom);
    metrics->gmptGlyphOrigin = {LONG(box.left), LONG(box.top)};
    metrics->gmCellIncX = short(advance);
    metrics->gmCellIncY = 0;
    return true;
}

bool face_glyph_metrics(FontFace* font, int code, GLYPHMETRICS* metrics) {
    return glyph_metrics(font, glyph_index(font, code), face_advance(font, code), metrics);
}

bool face_point_glyph_metrics(FontFace* font, uint32_t point, GLYPHMETRICS* metrics) {
    return glyph_metrics(font, point_glyph_index(font, point), face_point_advance(font, point),
                         metrics);
}

bool face_has_point(const FontFace* font, uint32_t point) {
    return point_glyph_index(font, point) != 0;
}

std::vector<uint32_t> face_unicode_points(const FontFace* font) {
    std::vector<uint32_t> points;
    if (font->mapping == CodeMapping::byte) return points;
    FT_UInt glyph = 0;
    for (FT_ULong point = FT_Get_First_Char(font->face, &glyph); glyph != 0;
         point = FT_Get_Next_Char(font->face, point, &glyph))
        points.push_back(uint32_t(point));
    return points;
}

static bool glyph_image(FontFace* font, FT_UInt glyph, GlyphImage* image) {
    FT_BBox raster_box;
    if (!load_drawn_glyph(font, glyph, &raster_box)) return false;
    FT_GlyphSlot slot = font->face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        bool whole;
        if (!render_outline(font, &slot->outline, raster_box, image, true, &whole)) return false;
        if (whole) font->ink_boxes[glyph] = find_ink_box(*image);
        return true;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    // A bitmap font may give a glyph its box but no bits: it draws nothing.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || !bitmap.buffer ||
        (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY))
        return false;
    *image = {bitmap.buffer,
              bitmap.pitch,
              int(bitmap.width),
              int(bitmap.rows),
              slot->bitmap_left - (font->slant ? 1 : 0),
              slot->bitmap_top,
              bitmap.pixel_mode == FT_PIXEL_MODE_GRAY};
    if (font->embolden) {
        image->pitch = embolden_bitmap(bitmap, font->image);
        image->buffer = font->image.data();
        image->width = int(bitmap.width) + 1;
        image->gray = false;
    }
    if (font->magnify > 1) magnify_image(font, image);
    return true;
}

bool face_glyph_image(FontFace* font, int code, GlyphImage* image) {
    return glyph_image(font, glyph_index(font, code), image);
}

bool face_point_glyph_image(FontFace* font, uint32_t point, GlyphImage* image) {
    return glyph_image(font, point_glyph_index(font, point), image);
}

static void read_substitutions(FontFace* font) {
    if (font->substitutions_read) return;
    font->substitutions = substitution_tables(font->face);
    font->gsub_scripts = gsub_script_tags(font->substitutions);
    font->substitutions_read = true;
}

// Only faces reached through Unicode take the complex-script path; a symbol face's or a FNT
// face's codes do not.
static int complex_glyphs(FontFace* font, uint32_t point, FT_UInt glyph,
                          unsigned glyphs[most_complex_glyphs]) {
    if (font->mapping != CodeMapping::unicode || (glyph != 0 && !complex_point(point))) return 0;
    read_substitutions(font);
    return complex_run({font->face, font->substitutions, font->gsub_scripts}, point, glyph, glyphs);
}

int face_complex_run(FontFace* font, int code, unsigned glyphs[most_complex_glyphs]) {
    if (font->mapping != CodeMapping::unicode) return 0;
    return complex_glyphs(font, code_point(font->charset, code & 0xFF),
                          glyph_index(font, code & 0xFF), glyphs);
}

int face_point_complex_run(FontFace* font, uint32_t point, unsigned glyphs[most_complex_glyphs]) {
    return complex_glyphs(font, point, point_glyph_index(font, point), glyphs);
}

int face_glyph_index_advance(FontFace* font, unsigned glyph) {
    return glyph_advance(font, glyph);
}

bool face_glyph_index_image(FontFace* font, unsigned glyph, GlyphImage* image) {
    return glyph_image(font, glyph, image);
}
