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

static void add_family(FamilyList& families, const char* family) {
    if (families.keys.insert(family_key(family)).second) families.names.push_back(family);
}

// Every name a font goes by counts, since Windows finds a font by any of them. The installed
// fonts stay as they are for the run, so they are listed once.
static const FamilyList& installed_families() {
    static const FamilyList families = [] {
        FamilyList listed;
        FcConfig* config = font_config();
        FcFontSet* fonts = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* family;
            for (int n = 0;
                 FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                add_family(listed, reinterpret_cast<const char*>(family));
        }
        return listed;
    }();
    return families;
}

// The families of the private files that are not installed as well.
struct PrivateFamilies {
    const FamilyList& installed;
    FamilyList added;
};

static void add_private_family(const char* family, void* context) {
    PrivateFamilies& families = *static_cast<PrivateFamilies*>(context);
    if (families.installed.keys.count(family_key(family)) == 0) add_family(families.added, family);
}

static bool call_procedure(const std::string& family, FONTENUMPROCA procedure, LPARAM data,
                           int& result) {
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", family.c_str());
    font.lfCharSet = ANSI_CHARSET;
    font.lfWeight = FW_NORMAL;
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);
    result = procedure(&font, &metrics, 0, data);
    return result != 0;
}

// One call per family, or one for the family that the description's name finds; the
// enumeration ends early when the procedure returns 0, and returns what it returned last.
int WINAPI EnumFontFamiliesExA(HDC, LOGFONTA* description, FONTENUMPROCA procedure, LPARAM data,
                               DWORD) {
    int result = 1;
    // A name finds its family as the font mapper does: by family or full name, among the faces
    // with the character set asked for.
    if (description && *description->lfFaceName) {
        std::string named;
        if (family_named(*description, named)) call_procedure(named, procedure, data, result);
        return result;
    }
    PrivateFamilies families = {installed_families(), {}};
    each_private_family(add_private_family, &families);
    for (const std::string& family : families.installed.names)
        if (!call_procedure(family, procedure, data, result)) return result;
    for (const std::string& family : families.added.names)
        if (!call_procedure(family, procedure, data, result)) return result;
    return result;
}
