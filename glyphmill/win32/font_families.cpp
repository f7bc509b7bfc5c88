// Enumerating font families: the installed ones as fontconfig lists them, then those that only
// private font files bring. Like Windows, the layer names each family once, so a private file
// of an installed family adds no name.
#include "objects.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static void add_family(const char* family, void* context) {
    std::vector<std::string>& families = *static_cast<std::vector<std::string>*>(context);
    for (const std::string& known : families)
        if (same_family(known.c_str(), family)) return;
    families.push_back(family);
}

// Every name a font goes by counts, since Windows finds a font by any of them.
static void add_installed_families(std::vector<std::string>& families) {
    FcConfig* config = FcInitLoadConfigAndFonts();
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
    FcConfigDestroy(config);
}

// One call per family, or one for the family that the description's name finds; the
// enumeration ends early when the procedure returns 0, and returns what it returned last.
int WINAPI EnumFontFamiliesExA(HDC, LOGFONTA* description, FONTENUMPROCA procedure, LPARAM data,
                               DWORD) {
    std::vector<std::string> families;
    std::string named;
    // A name finds its family as the font mapper does: by family or full name, among the faces
    // with the character set asked for.
    if (description && *description->lfFaceName) {
        if (family_named(*description, named)) families.push_back(named);
    } else {
        add_installed_families(families);
        each_private_family(add_family, &families);
    }
    int result = 1;
    for (const std::string& family : families) {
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
