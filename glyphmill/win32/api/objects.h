// The records behind the layer's handles and the functions its files share. Nothing outside
// glyphmill/win32 includes this.
#pragma once

#include "layer.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FontFace;

enum class GdiKind { brush, font, bitmap };

// A brush, a logical font or a bitmap. A font keeps its description exactly as given and finds
// the face behind it on first use. A bitmap holds 32-bit pixels, 0x00RRGGBB, top row first.
struct GdiObject {
    GdiKind kind;
    COLORREF color;
    LOGFONTA description;
    FontFace* face;
    bool face_failed;
    GdiObject* next; // the object made before this one
    uint32_t* pixels;
    int width;
    int height;
};

struct HWND__ {
    WNDPROC procedure;
    COLORREF background;
    bool needs_paint;
    bool destroyed;
    int width;
    int height;
    COLORREF* pixels; // the client area, row by row; none for the desktop
    HWND next;        // the window created before this one
    HDC paint_dc;     // the surface BeginPaint hands out, made on first paint
};

// A window's surface, or a memory surface (no window) that holds a bitmap.
struct HDC__ {
    HWND window;
    GdiObject* font;
    bool from_get_dc;
    GdiObject* bitmap;
};

constexpr COLORREF white = 0xFFFFFF;
constexpr COLORREF black = 0x000000;

inline GdiObject* gdi_object(HGDIOBJ handle) {
    return static_cast<GdiObject*>(handle);
}

// The surface's font with its face opened, or none when no face can be had.
FontFace* surface_face(HDC dc);
HDC new_surface(HWND window);

// Fonts: fontconfig finds the file, FreeType opens and draws it.
struct GlyphImage {
    const unsigned char* buffer;
    int pitch;
    int width;
    int rows;
    int left; // from the pen position to the image's first column
    int top;  // from the baseline up to the image's first row
    bool gray;
};

// The one FreeType instance of the layer, made on first use; none when FreeType cannot start.
struct FT_LibraryRec_;
FT_LibraryRec_* freetype_library();

// The run's one fontconfig configuration, loaded on first use and kept to the end: loading it
// reads every font cache, which costs more than anything else the font choice does.
struct _FcConfig;
_FcConfig* font_config();

FontFace* open_font_face(const LOGFONTA& description);
// The face at index in the file at path, as open_font_face makes it once the file is found.
FontFace* open_font_file(const char* path, int index, const LOGFONTA& description);
void close_font_face(FontFace* face);
const TEXTMETRICA& face_metrics(const FontFace* face);
int face_advance(FontFace* face, int code);
bool face_glyph_image(FontFace* face, int code, GlyphImage* image);
// The same by Unicode code point, as the wide calls draw.
int face_point_advance(FontFace* face, uint32_t point);
bool face_point_glyph_image(FontFace* face, uint32_t point, GlyphImage* image);
// The box that the glyph's ink would fill were it not cut at the cell, in the form of
// GetGlyphOutlineA's GGO_METRICS, with its advance.
bool face_glyph_metrics(FontFace* face, int code, GLYPHMETRICS* metrics);
bool face_point_glyph_metrics(FontFace* face, uint32_t point, GLYPHMETRICS* metrics);
// The glyphs that Windows' complex-script path (complex_scripts.cpp) draws for a character in
// place of its own, left to right from the pen, each at its own advance and painting those
// advances of the cell, which stays as wide as the plain path measures it: 0 where the plain
// path draws the character's own glyph.
constexpr int most_complex_glyphs = 8;
int face_complex_run(FontFace* face, int code, unsigned glyphs[most_complex_glyphs]);
int face_point_complex_run(FontFace* face, uint32_t point, unsigned glyphs[most_complex_glyphs]);
// A glyph by its index in the face.
int face_glyph_index_advance(FontFace* face, unsigned glyph);
bool face_glyph_index_image(FontFace* face, unsigned glyph, GlyphImage* image);
// Whether the face has a glyph of its own for the code point, found as the wide calls find the
// glyph they draw.
bool face_has_point(const FontFace* face, uint32_t point);
// The code points of the face's Unicode (or symbol) character map, increasing; none for a
// Windows FNT face, whose codes are bytes of its character set.
std::vector<uint32_t> face_unicode_points(const FontFace* face);

// The face at index in the file at path as FreeType opens it, handed over to the caller; none
// where it cannot be opened. A private file's first face comes as its adding opened it.
struct FT_FaceRec_;
FT_FaceRec_* open_face_file(const char* path, int index);

// The path and face index of the font that Windows' font mapper would choose for the
// description: a face of a private font file of the family asked for, or else an installed one.
bool find_font_file(const LOGFONTA& description, char* path, size_t size, int* index);
bool find_private_font(const LOGFONTA& description, char* path, size_t size, int* index);
// Whether the font mapper takes the face at index in the file for the character set: by its
// OS/2 code-page bits, as it takes installed faces.
bool file_face_has_charset(const char* path, int index, BYTE charset);
bool same_family(const char* a, const char* b);

// Hands every family of the private font files, one call per face, to take.
void each_private_family(void (*take)(const char* family, void* context), void* context);

// The name GetTextFaceA gives for the face drawn for the description: the name asked for where
// one of Windows' substitutions gave the face, else the face's family name (name ID 1).
struct FT_FaceRec_;
FT_FaceRec_* face_freetype(const FontFace* face);
std::string reported_face_name(const LOGFONTA& description, FT_FaceRec_* face);

// The family of an installed or private face that goes by the description's name, as family
// or full name, and carries its character set: what EnumFontFamiliesExA finds by a name.
bool family_named(const LOGFONTA& description, std::string& family);

// Windows' face substitutions: the face looked for in place of the one asked for.
const char* substitute_face(const char* face, BYTE charset);

// Windows' own fonts: the files in windows_font_folder, each with its family name.
struct WindowsFontFile {
    const char* file;
    const char* family;
};
extern const char* const windows_font_folder;
extern const WindowsFontFile windows_font_files[];
extern const int windows_font_file_count;

// The face Windows falls back to for a face it cannot give.
const char* fallback_face(BYTE pitch_and_family);

// The Unicode code point that a one-byte code stands for in the character set. A lead byte of
// a double-byte code page stands alone for that code page's default character.
uint32_t code_point(BYTE charset, int code);

// Whether the code is a lead byte of the character set's double-byte code page, no character
// by itself.
bool is_lead_byte(BYTE charset, int code);
// A face's GSUB and GDEF tables as their bytes, each empty where the face has none, and the
// substitutions of a GSUB feature in a short run of glyphs (gsub_lookups.cpp): a feature of the
// script's default language system, its lookups applied in turn: each over the whole run, or
// where by_glyph all of them at one glyph before the next. The run holds at most capacity
// glyphs, and its new count is returned.
struct SubstitutionTables {
    std::vector<unsigned char> gsub;
    std::vector<unsigned char> gdef;
};
SubstitutionTables substitution_tables(FT_FaceRec_* face);
bool gsub_lists_feature(const SubstitutionTables& tables, uint32_t script, uint32_t feature);
int gsub_apply_feature(const SubstitutionTables& tables, uint32_t script, uint32_t feature,
                       bool by_glyph, unsigned* glyphs, int count, int capacity);
// The script tags of the face's GSUB ScriptList.
std::vector<uint32_t> gsub_scripts(const SubstitutionTables& tables);
// Those of them that the complex-script path shapes with: an Indic script's only where its
// default language system lists a feature that the path shapes it with.
std::vector<uint32_t> gsub_script_tags(const SubstitutionTables& tables);

// What Windows' complex-script path draws for a code point whose glyph in the face is glyph
// (0 where the face lacks it): a run of glyphs, left to right, or 0 where the plain path draws.
// scripts are the face's gsub_script_tags.
struct ComplexFace {
    FT_FaceRec_* face;
    const SubstitutionTables& tables;
    const std::vector<uint32_t>& scripts;
};
int complex_run(const ComplexFace& face, uint32_t point, unsigned glyph,
                unsigned glyphs[most_complex_glyphs]);
// Whether the path may draw the code point as other than its own glyph, where the face has it:
// the face's tables need not be read for any other.
bool complex_point(uint32_t point);

// Text as Windows converts it back from its ANSI code page, 1252: see ansi_names.cpp.
std::string utf8_from_ansi(const char* text);
