// Enumerating font families: the installed ones as fontconfig lists them, then those that only
// private font files bring. Like Windows, the layer names each family once, so a private file
// of an installed family adds no name.
#include "objects.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// The families in the order first named, and each one's key: a machine may have thousands, so
// a name is looked up by its key rather than compared with every family before it.
struct FamilyList {
    std::vector<std::string> names;
    std::unordered_set<std::string> keys;
};

// Two names have the same key exactly when same_family holds them the same family.
static std::string family_key(const char* family) {
    std::string key;
    for (; *family; ++family)
        if (*family != ' ') key += char(tolower((unsigned char)*family));
    return key;
}

static void add_family(const char* family, void* context) {
    FamilyList& families = *static_cast<FamilyList*>(context);
    if (families.keys.insert(family_key(family)).second) families.names.push_back(family);
}

// Every name a font goes by counts, since Windows finds a font by any of them.
static void add_installed_families(FamilyList& families) {
    FcConfig* config = font_config();
    if (!config) return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n)
            add_family(reinterpret_cast<const char*>(family), &families);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
}

// One call per family, or per family of that name when the description names one; the
// enumeration ends early when the procedure returns 0, and returns what it returned last.
int WINAPI EnumFontFamiliesExA(HDC, LOGFONTA* description, FONTENUMPROCA procedure, LPARAM data,
                               DWORD) {
    FamilyList families;
    add_installed_families(families);
    each_private_family(add_family, &families);
    int result = 1;
    for (const std::string& family : families.names) {
        if (description && *description->lfFaceName &&
            !same_family(description->lfFaceName, family.c_str()))
            continue;
        LOGFONTA font;
        memset(&font, 0, sizeof font);
        snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", family.c_str());
        font.lfCharSet = ANSI_CHARSET;
        font.lfWeight = FW_NORMAL;
        TEXTMETRICA metrics;
        memset(&metrics, 0, sizeof metrics);
        result = procedure(&font, &metrics, 0, data);
        if (result == 0) break;
    }
    return result;
}
