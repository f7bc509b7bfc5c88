// A logical font made real: its face opened with FreeType at the size asked for, its metrics
// as Windows reports them, and its glyphs' advances and images.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

// The em height for a logical font that asks for no height.
constexpr int default_em_pixels = 12;

struct FontFace {
    FT_Face face;
    TEXTMETRICA metrics;
    BYTE charset;
    std::vector<FT_Byte> device_widths; // the font's own advance per glyph at this size, if any
    bool measured;
    int advances[256];                // per code, once measured
    std::vector<unsigned char> image; // the last outline rendered
};

// Bilevel, as Windows draws with NONANTIALIASED_QUALITY: the native hinter aimed at a
// monochrome target snaps stems and edges to whole pixels the way a bilevel rasteriser needs,
// and a monochrome render then decides each pixel in or out, so nothing is left grey.
// The auto-hinter stays off because Windows draws a face without instructions unhinted.
constexpr FT_Int32 load_flags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT;

static FT_Library library() {
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) return static_cast<FT_Library>(nullptr);
        return created;
    }();
    return instance;
}

// units * pixels / units_per_em, rounded half away from zero.
static LONG scale(long units, int pixels, int units_per_em) {
    long long scaled = (long long)units * pixels;
    long long half = units_per_em / 2;
    return LONG(scaled >= 0 ? (scaled + half) / units_per_em : -((-scaled + half) / units_per_em));
}

static FT_UInt glyph_index(const FontFace* font, int code) {
    // A code the face lacks gets index 0, the face's default glyph.
    return FT_Get_Char_Index(font->face, code_point(font->charset, code));
}

static bool covers(const FontFace* font, int code) {
    return glyph_index(font, code) != 0;
}

// hdmx: for each listed size, one byte per glyph holding its advance in whole pixels.
static void load_device_widths(FontFace* font, int ppem) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(font->face, TTAG_hdmx, 0, nullptr, &length) != 0 || length < 8) return;
    std::vector<FT_Byte> table(length);
    if (FT_Load_Sfnt_Table(font->face, TTAG_hdmx, 0, table.data(), &length) != 0) return;
    int records = (table[2] << 8) | table[3];
    unsigned long record_size =
        ((unsigned long)table[4] << 24) | (table[5] << 16) | (table[6] << 8) | table[7];
    unsigned long glyphs = font->face->num_glyphs;
    if (record_size < glyphs + 2) return;
    for (int r = 0; r < records; ++r) {
        unsigned long start = 8 + r * record_size;
        if (start + glyphs + 2 > length) return;
        if (table[start] == ppem) {
            font->device_widths.assign(table.begin() + start + 2,
                                       table.begin() + start + 2 + glyphs);
            return;
        }
    }
}

// Scalable faces follow Windows' conventions for TrueType: the em is the height asked for, or
// what makes the cell (usWinAscent plus usWinDescent) exactly as tall as asked; ascent and
// descent are those two scaled and rounded; the widest character is the face's bounding box;
// the range starts two codes below the first character the face lists.
static bool set_scalable_size(FontFace* font, const LOGFONTA& description) {
    FT_Face face = font->face;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool windows_metrics = os2 && os2->version != 0xFFFF;
    long ascent_units = windows_metrics ? os2->usWinAscent : face->ascender;
    long descent_units = windows_metrics ? os2->usWinDescent : -face->descender;
    long cell_units = ascent_units + descent_units;
    if (cell_units <= 0) return false;
    // Font units scale by pixels / units.
    int units = face->units_per_EM;
    int pixels = default_em_pixels;
    if (description.lfHeight > 0) {
        if (description.lfHeight > 0xFFFF) return false;
        units = int(cell_units);
        pixels = int(description.lfHeight);
    } else if (description.lfHeight < 0) {
        if (description.lfHeight < -0xFFFF) return false;
        pixels = int(-description.lfHeight);
    }
    long em = (long(face->units_per_EM) * pixels * 64 + units / 2) / units;
    if (FT_Set_Char_Size(face, 0, em > 64 ? em : 64, 72, 72) != 0) return false;

    TEXTMETRICA& m = font->metrics;
    m.tmAscent = scale(ascent_units, pixels, units);
    m.tmDescent =
        description.lfHeight > 0 ? pixels - m.tmAscent : scale(descent_units, pixels, units);
    m.tmMaxCharWidth = scale(face->bbox.xMax - face->bbox.xMin, pixels, units);
    m.tmAveCharWidth = os2 ? scale(os2->xAvgCharWidth, pixels, units) : m.tmMaxCharWidth;
    if (windows_metrics) {
        int first = os2->usFirstCharIndex >= 2 ? os2->usFirstCharIndex - 2 : 0;
        m.tmFirstChar = BYTE(first < 255 ? first : 255);
        m.tmLastChar = BYTE(os2->usLastCharIndex < 255 ? os2->usLastCharIndex : 255);
    }
    if (FT_IS_SFNT(face)) load_device_widths(font, face->size->metrics.y_ppem);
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
    m.tmMaxCharWidth = LONG((face->size->metrics.max_advance + 32) >> 6);
    m.tmAveCharWidth = m.tmMaxCharWidth;
    return true;
}

// Faces without an OS/2 table tell their range by the codes they cover.
static void find_covered_range(FontFace* font) {
    int first = 0;
    while (first < 255 && !covers(font, first)) ++first;
    int last = 255;
    while (last > first && !covers(font, last)) --last;
    font->metrics.tmFirstChar = BYTE(first);
    font->metrics.tmLastChar = BYTE(last);
}

FontFace* open_font_face(const LOGFONTA& description) {
    char path[4096];
    int index = 0;
    if (!find_font_file(description, path, sizeof path, &index)) return nullptr;
    return open_font_file(path, index, description);
}

FontFace* open_font_file(const char* path, int index, const LOGFONTA& description) {
    if (!library()) return nullptr;
    FontFace* font = new FontFace{};
    font->charset = description.lfCharSet;
    TEXTMETRICA& m = font->metrics;
    m.tmFirstChar = 0;
    m.tmLastChar = 0;
    if (FT_New_Face(library(), path, index, &font->face) != 0) {
        delete font;
        return nullptr;
    }
    FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
    bool sized = FT_IS_SCALABLE(font->face) ? set_scalable_size(font, description)
                                            : select_strike(font, description);
    if (!sized) {
        FT_Done_Face(font->face);
        delete font;
        return nullptr;
    }
    if (m.tmFirstChar == 0 && m.tmLastChar == 0) find_covered_range(font);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = m.tmHeight - LONG(font->face->size->metrics.y_ppem);
    m.tmWeight = description.lfWeight ? description.lfWeight : FW_NORMAL;
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    m.tmDefaultChar = BYTE(m.tmFirstChar < 255 ? m.tmFirstChar + 1 : 255);
    m.tmBreakChar = ' ';
    m.tmItalic = description.lfItalic;
    m.tmCharSet = description.lfCharSet;
    return font;
}

void close_font_face(FontFace* font) {
    FT_Done_Face(font->face);
    delete font;
}

const TEXTMETRICA& face_metrics(const FontFace* font) {
    return font->metrics;
}

// Where a TrueType face carries device widths for this size, Windows advances by them.
// Otherwise the advance is the one that hinting for ordinary (smoothed) output leaves: the
// hinter aimed at monochrome output also rounds advances to fit the stems, which Windows' does
// not, so its outline is only used for drawing. All 256 are measured at once because FreeType
// prepares the hinter anew each time the target changes.
static void measure_advances(FontFace* font) {
    for (int code = 0; code < 256; ++code) {
        FT_UInt glyph = glyph_index(font, code);
        int& advance = font->advances[code];
        if (glyph < font->device_widths.size())
            advance = font->device_widths[glyph];
        else if (FT_Load_Glyph(font->face, glyph, FT_LOAD_NO_AUTOHINT) == 0)
            advance = int((font->face->glyph->advance.x + 32) >> 6);
        else
            advance = 0;
    }
    font->measured = true;
}

int face_advance(FontFace* font, int code) {
    if (!font->measured) measure_advances(font);
    return font->advances[code & 0xFF];
}

// How far from the origin, in pixels, an outline is rendered at most.
constexpr long render_reach = 1024;

// An outline is rendered into a box that encloses all of it. FreeType's own monochrome render
// rounds the box to the nearest pixel edges and so cuts off pixels at the rim that Windows draws.
// Only the top of the box stops at the top of the character cell: Windows renders a glyph that
// reaches above the cell cut off there, and where the outline is cut the dropout control sets
// other pixels in the cell's top row than a whole render would (the tildes over the capitals of
// Liberation Mono at 11 pixels).
static bool render_outline(FontFace* font, FT_Outline* outline, GlyphImage* image) {
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    long left = box.xMin >> 6;
    long bottom = box.yMin >> 6;
    long right = (box.xMax + 63) >> 6;
    long top = (box.yMax + 63) >> 6;
    if (top > font->metrics.tmAscent) top = std::max(long(font->metrics.tmAscent), bottom + 1);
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
    if (FT_Outline_Get_Bitmap(library(), outline, &bitmap) != 0) return false;
    *image = {bitmap.buffer, bitmap.pitch, int(bitmap.width), int(bitmap.rows), int(left),
              int(top),      false};
    return true;
}

bool face_glyph_image(FontFace* font, int code, GlyphImage* image) {
    FT_GlyphSlot slot = font->face->glyph;
    if (FT_Load_Glyph(font->face, glyph_index(font, code), load_flags) != 0) return false;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) return render_outline(font, &slot->outline, image);
    const FT_Bitmap& bitmap = slot->bitmap;
    // A bitmap font may give a glyph its box but no bits: it draws nothing.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || !bitmap.buffer ||
        (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY))
        return false;
    *image = {bitmap.buffer,
              bitmap.pitch,
              int(bitmap.width),
              int(bitmap.rows),
              slot->bitmap_left,
              slot->bitmap_top,
              bitmap.pixel_mode == FT_PIXEL_MODE_GRAY};
    return true;
}
