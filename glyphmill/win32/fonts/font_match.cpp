// Finding the font file for a logical font the way Windows' font mapper does: by a face's
// family name (name ID 1) or full name (name ID 4), among the faces that carry the character set
// asked for, the style nearest the weight and slant asked for, and Windows' substitutions and
// fallback faces. fontconfig lists the installed fonts; Windows' own come from fonts-wine.
#include "objects.h"
#include "style_synthesis.h"
#include "utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

FcConfig* font_config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

// A face as the font mapper sees it.
struct MappedFace {
    std::string path;
    int index;
    std::string family;    // name ID 1
    std::string full_name; // name ID 4
    bool bold;
    bool italic;
    bool bitmap;            // a Windows .fon strike
    BYTE fnt_charset;       // of a bitmap strike
    uint32_t code_pages[2]; // OS/2 ulCodePageRange1 and 2
    bool unicode;           // has a Unicode character map
    bool sfnt;              // a TrueType or OpenType face
    FT_Fixed revision;      // head.fontRevision
};

// Windows keeps a face name in LF_FACESIZE UTF-16 units, less the terminating zero, both in the
// names of its fonts and in a logical font: a longer name is known by its first 31.
constexpr int kept_name_units = LF_FACESIZE - 1;

static size_t utf8_length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

static std::string kept_name(const std::string& name) {
    size_t end = 0;
    for (int units = 0; end < name.size();) {
        size_t length = utf8_length((unsigned char)name[end]);
        units += length == 4 ? 2 : 1;
        if (units > kept_name_units) break;
        end += length;
    }
    return name.substr(0, end);
}

// Names compare as Windows compares them: without regard to case, as far as Windows keeps them.
static bool same_name(const std::string& a, const char* b) {
    return strcasecmp(kept_name(a).c_str(), kept_name(b).c_str()) == 0;
}

// Family names compare as fontconfig compares them: without regard to case or blanks. The font
// mapper only picks with it the candidates whose names are then read from the font itself.
bool same_family(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
        if (!*a) return true;
        ++a;
        ++b;
    }
}

// The face's name with this ID from its Windows (UTF-16) names, US English first; Mac Roman
// names only where it has no Windows one.
static std::string sfnt_name(FT_Face face, FT_UShort id) {
    std::string found;
    int rank = 0; // 3: Windows US English, 2: other Windows, 1: Mac
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
        int this_rank = name.platform_id == TT_PLATFORM_MICROSOFT
                            ? (name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 3 : 2)
                        : name.platform_id == TT_PLATFORM_MACINTOSH ? 1
                                                                    : 0;
        if (this_rank <= rank) continue;
        std::string text;
        if (this_rank == 1) {
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        } else {
            for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
                append_utf8(text, uint32_t(name.string[j] << 8 | name.string[j + 1]));
        }
        found = text;
        rank = this_rank;
    }
    return found;
}

static bool read_face(const std::string& path, int index, MappedFace& mapped) {
    FT_Face face;
    if (!freetype_library() || FT_New_Face(freetype_library(), path.c_str(), index, &face) != 0)
        return false;
    mapped = MappedFace{path, index, "", "", false, false, false, 0, {0, 0}, false, false, 0};
    mapped.sfnt = FT_IS_SFNT(face);
    mapped.family = sfnt_name(face, TT_NAME_ID_FONT_FAMILY);
    mapped.full_name = sfnt_name(face, TT_NAME_ID_FULL_NAME);
    if (mapped.family.empty() && face->family_name) mapped.family = face->family_name;
    mapped.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    mapped.italic = face_is_italic(face);
    FT_WinFNT_HeaderRec header;
    if (FT_Get_WinFNT_Header(face, &header) == 0) {
        mapped.bitmap = true;
        mapped.fnt_charset = header.charset;
        mapped.bold = header.weight > FW_MEDIUM;
        mapped.italic = header.italic;
    }
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool code_page_fields = os2 && os2->version != 0xFFFF && os2->version >= 1;
    if (code_page_fields) {
        mapped.code_pages[0] = uint32_t(os2->ulCodePageRange1);
        mapped.code_pages[1] = uint32_t(os2->ulCodePageRange2);
    }
    for (int i = 0; i < face->num_charmaps; ++i)
        mapped.unicode |= face->charmaps[i]->encoding == FT_ENCODING_UNICODE;
    if (!mapped.bitmap && !code_page_fields) {
        // OS/2 ulCodePageRange1 and 2 came with version 1. A face older than that, or without
        // an OS/2 table, is a symbol font where it has a symbol character map and Latin 1
        // otherwise. A face of version 1 or later whose bits are all clear carries no code
        // page at all: Windows draws another face for any character set asked for by name.
        bool symbol = false;
        for (int i = 0; i < face->num_charmaps; ++i)
            symbol |= face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
        mapped.code_pages[0] = symbol ? 0x80000000u : 1u;
    }
    if (const TT_Header* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        mapped.revision = head->Font_Revision;
    FT_Done_Face(face);
    return true;
}

// The OS/2 code page bit that stands for each character set.
static int code_page_bit(BYTE charset) {
    switch (charset) {
    case ANSI_CHARSET:
        return 0;
    case EASTEUROPE_CHARSET:
        return 1;
    case RUSSIAN_CHARSET:
        return 2;
    case GREEK_CHARSET:
        return 3;
    case TURKISH_CHARSET:
        return 4;
    case HEBREW_CHARSET:
        return 5;
    case ARABIC_CHARSET:
        return 6;
    case BALTIC_CHARSET:
        return 7;
    case VIETNAMESE_CHARSET:
        return 8;
    case THAI_CHARSET:
        return 16;
    case SHIFTJIS_CHARSET:
        return 17;
    case GB2312_CHARSET:
        return 18;
    case HANGUL_CHARSET:
        return 19;
    case CHINESEBIG5_CHARSET:
        return 20;
    case JOHAB_CHARSET:
        return 21;
    case MAC_CHARSET:
        return 29;
    case SYMBOL_CHARSET:
        return 31;
    default:
        return -1;
    }
}

static bool has_code_page(const MappedFace& face, int bit) {
    return bit >= 0 && (face.code_pages[bit / 32] >> (bit % 32) & 1);
}

// DEFAULT_CHARSET takes any face. So does the OEM character set where the face is TrueType or
// OpenType, whatever its OS/2 code-page bits list, none included: Windows draws code page 437
// from the face asked for.
static bool has_charset(const MappedFace& face, BYTE charset) {
    if (charset == DEFAULT_CHARSET) return true;
    if (face.bitmap)
        return face.fnt_charset == charset ||
               (charset == OEM_CHARSET && face.fnt_charset == ANSI_CHARSET);
    if (charset == OEM_CHARSET) return true;
    // A symbol font reached through Unicode, as Windows' own Symbol is, also serves Latin 1;
    // Wingdings, Webdings and Marlett, with only a symbol character map, do not.
    if (charset == ANSI_CHARSET && face.unicode && has_code_page(face, 31)) return true;
    return has_code_page(face, code_page_bit(charset));
}

// A private font file's face is chosen by the same rule. BDF and PCF faces, which Windows
// itself cannot open, are drawn in the set asked for, as the Linux build has drawn them.
bool file_face_has_charset(const char* path, int index, BYTE charset) {
    MappedFace mapped;
    if (!read_face(path, index, mapped)) return false;
    return (!mapped.sfnt && !mapped.bitmap) || has_charset(mapped, charset);
}

// The installed fonts that Windows would see: scalable TrueType and OpenType faces. Type 1
// fonts and bitmap fonts are not among them.
static bool windows_can_open(FcPattern* font) {
    FcBool scalable = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
        strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
        return false;
    return scalable;
}

// Every installed font's names pass through here for each name looked up; a name of no more
// bytes than Windows keeps units is kept whole and needs no copy.
static bool names_loosely(FcPattern* font, const char* object, const char* face) {
    FcChar8* value;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        const char* name = reinterpret_cast<const char*>(value);
        if (strnlen(name, kept_name_units + 1) <= size_t(kept_name_units)
                ? same_family(name, face)
                : same_family(kept_name(name).c_str(), face))
            return true;
    }
    return false;
}

static std::string pattern_file(FcPattern* font, int* index) {
    FcChar8* file;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return "";
    if (FcPatternGetInteger(font, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    return reinterpret_cast<const char*>(file);
}

// Every face Windows would see that may carry the name as its family or full name, read from
// the font files themselves.
static std::vector<MappedFace> read_faces_named(const char* face) {
    std::vector<MappedFace> faces;
    MappedFace mapped;
    for (int i = 0; i < windows_font_file_count; ++i) {
        if (!same_family(windows_font_files[i].family, face)) continue;
        std::string path = std::string(windows_font_folder) + "/" + windows_font_files[i].file;
        for (int index = 0; read_face(path, index, mapped); ++index) {
            faces.push_back(mapped);
            if (!mapped.bitmap) break;
        }
    }
    FcConfig* config = font_config();
    FcFontSet* set = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (!windows_can_open(font) ||
            !(names_loosely(font, FC_FAMILY, face) || names_loosely(font, FC_FULLNAME, face) ||
              names_loosely(font, FC_POSTSCRIPT_NAME, face)))
            continue;
        int index = 0;
        std::string path = pattern_file(font, &index);
        if (!path.empty() && read_face(path, index, mapped)) faces.push_back(mapped);
    }
    // Windows takes fonts in the order of their files, folder by folder as fontconfig scans
    // them (a/x before a-b/x), and of two copies of the same face keeps the later revision.
    // Copies carry the same names whole: faces whose long names only begin alike (Junicode's
    // SemiExpanded Medium and Bold Italic) are all kept.
    std::stable_sort(faces.begin(), faces.end(), [](const MappedFace& a, const MappedFace& b) {
        if (a.path == b.path) return a.index < b.index;
        return std::lexicographical_compare(
            a.path.begin(), a.path.end(), b.path.begin(), b.path.end(),
            [](char x, char y) { return (x == '/' ? '\0' : x) < (y == '/' ? '\0' : y); });
    });
    std::vector<MappedFace> kept;
    for (const MappedFace& candidate : faces) {
        auto twin = std::find_if(kept.begin(), kept.end(), [&](const MappedFace& k) {
            return !k.bitmap && !candidate.bitmap &&
                   strcasecmp(k.family.c_str(), candidate.family.c_str()) == 0 &&
                   strcasecmp(k.full_name.c_str(), candidate.full_name.c_str()) == 0;
        });
        if (twin == kept.end())
            kept.push_back(candidate);
        else if (candidate.revision > twin->revision)
            *twin = candidate;
    }
    return kept;
}

// The fonts stay as they were for the whole run, and one name is looked up several times: for
// the font, for the family behind it, and for each trial cell of the ink check. Each lookup
// reads the names of every installed font.
static const std::vector<MappedFace>& faces_named(const char* face) {
    static std::unordered_map<std::string, std::vector<MappedFace>> known;
    auto found = known.find(face);
    if (found == known.end()) found = known.emplace(face, read_faces_named(face)).first;
    return found->second;
}

// The face a family gives for the weight and slant asked for: the first in file order of the
// same boldness and slant; failing that, the last of the same boldness, of the same slant, or
// of all (a bold URW Bookman is its Light face, made bold). Of a .fon file's strikes the one
// for the size is chosen where the face is opened, for installed and private files alike.
static const MappedFace* styled_face(const std::vector<const MappedFace*>& family,
                                     const LOGFONTA& description) {
    bool bold = description.lfWeight > FW_MEDIUM;
    bool italic = description.lfItalic != 0;
    const MappedFace* choice = nullptr;
    for (const MappedFace* face : family)
        if (!choice && face->bold == bold && face->italic == italic) choice = face;
    for (int pass = 1; pass < 4 && !choice; ++pass)
        for (const MappedFace* face : family)
            if (pass == 1 ? face->bold == bold : pass == 2 ? face->italic == italic : true)
                choice = face;
    return choice;
}

// A face of that family, or with that full name, that carries the character set.
static bool find_named(const char* face, const LOGFONTA& description, MappedFace& found) {
    if (!*face) return false;
    const std::vector<MappedFace>& faces = faces_named(face);
    std::vector<const MappedFace*> family;
    const MappedFace* full = nullptr;
    for (const MappedFace& candidate : faces) {
        if (!has_charset(candidate, description.lfCharSet)) continue;
        if (same_name(candidate.family, face))
            family.push_back(&candidate);
        else if (!full && same_name(candidate.full_name, face))
            full = &candidate;
    }
    const MappedFace* choice = family.empty() ? full : styled_face(family, description);
    if (!choice) return false;
    found = *choice;
    return true;
}

// The first face of the alphabetically first installed family that carries the character set
// (or any, when none does), where even Windows' fallback faces are missing. Windows would go on
// to its own fonts (Tahoma) even with no font installed at all; here that case stays an error.
static bool find_any(const LOGFONTA& description, MappedFace& found) {
    FcConfig* config = font_config();
    FcFontSet* set = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    std::vector<std::pair<std::string, FcPattern*>> fonts;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family;
        if (windows_can_open(set->fonts[i]) &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            fonts.emplace_back(reinterpret_cast<const char*>(family), set->fonts[i]);
    }
    std::stable_sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    for (int pass = 0; pass < 2; ++pass) {
        LOGFONTA any = description;
        if (pass == 1) any.lfCharSet = DEFAULT_CHARSET;
        for (const auto& entry : fonts) {
            MappedFace mapped;
            int index = 0;
            std::string path = pattern_file(entry.second, &index);
            if (path.empty() || !read_face(path, index, mapped) ||
                !has_charset(mapped, any.lfCharSet))
                continue;
            if (find_named(mapped.family.c_str(), any, found)) return true;
        }
    }
    return false;
}

// Whether a bitmap font carries the code page: the characters it places at 0xC0 to 0xFF, its
// letters in every code page glyphmill asks for. Any bitmap font serves Latin 1, the code page
// these fonts are drawn in where no other is asked for.
static bool carries_code_page(FcPattern* font, BYTE charset) {
    if (charset == DEFAULT_CHARSET || charset == ANSI_CHARSET) return true;
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    for (int code = 0xC0; code <= 0xFF; ++code) {
        uint32_t point = code_point(charset, code);
        if (point != 0xFFFF && !FcCharSetHasChar(characters, point)) return false;
    }
    return true;
}

// How far a bitmap font is from the weight and slant asked for: 0 when both agree.
static int style_distance(FcPattern* font, const LOGFONTA& description) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    bool bold = weight > FC_WEIGHT_MEDIUM;
    bool italic = slant != FC_SLANT_ROMAN;
    return (bold != (description.lfWeight > FW_MEDIUM)) + (italic != (description.lfItalic != 0));
}

// Among the bitmap fonts (BDF, PCF) of the family, which Windows cannot draw and the system's
// configuration commonly hides from ordinary matching, one that carries the code page: of the
// weight and slant asked for where the family has it, and of those the one nearest the size
// asked for. The directory caches still list them.
static bool find_hidden_bitmap(FcConfig* config, const char* face, const LOGFONTA& description,
                               std::string& path, int* index) {
    FcStrList* dirs = FcConfigGetFontDirs(config);
    if (!dirs) return false;
    LONG height = description.lfHeight;
    double wanted = height < 0 ? -height : height;
    double best_distance = -1;
    int best_style = 0;
    for (FcChar8* dir; (dir = FcStrListNext(dirs));) {
        FcCache* cache = FcDirCacheRead(dir, FcFalse, config);
        if (!cache) continue;
        FcFontSet* set = FcCacheCopySet(cache);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* format = nullptr;
            FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
            if (!format ||
                (strcmp(reinterpret_cast<const char*>(format), "PCF") != 0 &&
                 strcmp(reinterpret_cast<const char*>(format), "BDF") != 0) ||
                !names_loosely(font, FC_FAMILY, face) ||
                !carries_code_page(font, description.lfCharSet))
                continue;
            double pixels = 0;
            FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixels);
            double distance = pixels > wanted ? pixels - wanted : wanted - pixels;
            int style = style_distance(font, description);
            if (best_distance >= 0 &&
                (style > best_style || (style == best_style && distance >= best_distance)))
                continue;
            int font_index = 0;
            std::string file = pattern_file(font, &font_index);
            if (file.empty()) continue;
            path = file;
            *index = font_index;
            best_distance = distance;
            best_style = style;
        }
        if (set) FcFontSetDestroy(set);
        FcDirCacheUnload(cache);
    }
    FcStrListDone(dirs);
    return best_distance >= 0;
}

// A LOGFONTA's face name is in the ANSI code page, as Windows hands a program its command line;
// the fonts' names are read in UTF-8.
bool find_font_file(const LOGFONTA& description, char* path, size_t size, int* index) {
    std::string name = utf8_from_ansi(description.lfFaceName);
    LOGFONTA in_utf8 = description;
    snprintf(in_utf8.lfFaceName, sizeof in_utf8.lfFaceName, "%s", name.c_str());
    if (find_private_font(in_utf8, path, size, index)) return true;
    const char* face = substitute_face(name.c_str(), description.lfCharSet);
    MappedFace found;
    std::string file;
    // The bitmap fonts only the Linux build draws stand in only for a name that no face Windows
    // sees goes by, in any character set: Courier in Cyrillic is Windows' fallback face, not
    // an X11 Courier.
    if (find_named(face, description, found) ||
        (*face && font_config() && faces_named(face).empty() &&
         find_hidden_bitmap(font_config(), face, description, file, index)) ||
        find_named(fallback_face(description.lfPitchAndFamily), description, found) ||
        find_any(description, found)) {
        if (file.empty()) {
            file = found.path;
            *index = found.index;
        }
        snprintf(path, size, "%s", file.c_str());
        return true;
    }
    return false;
}

std::string reported_face_name(const LOGFONTA& description, FT_Face face) {
    std::string family = sfnt_name(face, TT_NAME_ID_FONT_FAMILY);
    if (family.empty() && face->family_name) family = face->family_name;
    const char* substitute = substitute_face(description.lfFaceName, description.lfCharSet);
    if (substitute != description.lfFaceName && same_name(family, substitute))
        return description.lfFaceName;
    return family;
}

bool family_named(const LOGFONTA& description, std::string& family) {
    struct Search {
        const char* name;
        std::string* family;
        bool found;
    } search = {description.lfFaceName, &family, false};
    each_private_family(
        [](const char* private_family, void* context) {
            Search& search = *static_cast<Search*>(context);
            if (!search.found && same_family(private_family, search.name)) {
                *search.family = private_family;
                search.found = true;
            }
        },
        &search);
    char path[4096];
    int index = 0;
    if (search.found && find_private_font(description, path, sizeof path, &index)) return true;
    MappedFace found;
    if (!find_named(description.lfFaceName, description, found)) return false;
    family = found.family;
    return true;
}
