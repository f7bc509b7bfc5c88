// Finding the font file for a logical font with fontconfig.
#include "objects.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdio>
#include <vector>

static FcConfig* font_config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

// Family names compare as fontconfig compares them: without regard to case or blanks.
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

static bool has_family(FcPattern* font, const char* face) {
    FcChar8* family;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (same_family(reinterpret_cast<const char*>(family), face)) return true;
    return false;
}

// The best match for the pattern among all installed fonts, including those that the system's
// configuration hides from ordinary matching, as it commonly hides bitmap fonts. The
// directory caches still list them.
static FcPattern* match_among_hidden(FcConfig* config, FcPattern* pattern) {
    FcStrList* dirs = FcConfigGetFontDirs(config);
    if (!dirs) return nullptr;
    std::vector<FcFontSet*> sets;
    for (FcChar8* dir; (dir = FcStrListNext(dirs));) {
        FcCache* cache = FcDirCacheRead(dir, FcFalse, config);
        if (!cache) continue;
        if (FcFontSet* set = FcCacheCopySet(cache)) sets.push_back(set);
        FcDirCacheUnload(cache);
    }
    FcStrListDone(dirs);
    FcResult result;
    FcPattern* font = sets.empty()
                          ? nullptr
                          : FcFontSetMatch(config, sets.data(), int(sets.size()), pattern, &result);
    for (FcFontSet* set : sets) FcFontSetDestroy(set);
    return font;
}

// The face, weight and slant decide the match. The character set does not enter the pattern:
// fontconfig ranks coverage above the family name, so a tiny font asked for by name would lose
// to any large one; codes outside the face's coverage draw its default glyph instead.
bool find_font_file(const LOGFONTA& description, char* path, size_t size, int* index) {
    if (find_private_font(description, path, size, index)) return true;
    FcConfig* config = font_config();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    const char* face = description.lfFaceName;
    if (*face) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    int weight = description.lfWeight ? int(description.lfWeight) : FW_NORMAL;
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcPatternAddInteger(pattern, FC_SLANT, description.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    if (*face && (!font || !has_family(font, face))) {
        FcPattern* hidden = match_among_hidden(config, pattern);
        if (hidden && has_family(hidden, face)) {
            if (font) FcPatternDestroy(font);
            font = hidden;
        } else if (hidden) {
            FcPatternDestroy(hidden);
        }
    }
    FcPatternDestroy(pattern);
    if (!font) return false;

    FcChar8* file;
    bool found = FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        snprintf(path, size, "%s", reinterpret_cast<const char*>(file));
        if (FcPatternGetInteger(font, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    FcPatternDestroy(font);
    return found;
}
