#include "private_font.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// The families in the order listed, each under its name in lower case: Windows finds a family
// by its name in any case and names it once for each character set, and a machine may have
// thousands, so a name is looked up rather than compared with every one before it.
struct FamilyList {
    std::vector<std::string> names;
    std::unordered_set<std::string> keys;
};

static std::string family_key(const char* family) {
    std::string key;
    for (; *family; ++family) key += char(tolower((unsigned char)*family));
    return key;
}

static void add_name(FamilyList& families, const std::string& family) {
    if (families.keys.insert(family_key(family.c_str())).second) families.names.push_back(family);
}

static int CALLBACK take_family(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    add_name(*reinterpret_cast<FamilyList*>(data), font->lfFaceName);
    return 1;
}

static FamilyList font_families() {
    FamilyList families;
    HDC screen = GetDC(nullptr);
    LOGFONTA all;
    memset(&all, 0, sizeof all);
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &all, take_family, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, screen);
    return families;
}

static bool is_among(const FamilyList& families, const char* family) {
    return families.keys.count(family_key(family)) != 0;
}

// Windows names a file's faces nowhere but in the list of families, so the file's families are
// those the list gains by adding it. A family that is installed already is listed before, and
// cannot be told from the installed one by name.
bool add_private_font(const char* path, char* face, size_t face_size, char* error,
                      size_t error_size) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        snprintf(error, error_size, "cannot open the font file %s: %s", path, strerror(errno));
        return false;
    }
    fclose(file);
    FamilyList before = font_families();
    if (AddFontResourceExA(path, FR_PRIVATE, nullptr) == 0) {
        snprintf(error, error_size, "%s holds no font that can be drawn", path);
        return false;
    }
    FamilyList added;
    for (const std::string& family : font_families().names)
        if (!is_among(before, family.c_str())) add_name(added, family);
    if (*face) {
        if (added.names.empty() || is_among(added, face)) return true;
        std::string held;
        for (const std::string& family : added.names) held += (held.empty() ? "" : ", ") + family;
        snprintf(error, error_size, "%s holds no face \"%s\", only %s", path, face, held.c_str());
        return false;
    }
    if (added.names.empty()) {
        snprintf(error, error_size,
                 "the family of %s is installed already; give its face name after the options",
                 path);
        return false;
    }
    snprintf(face, face_size, "%s", added.names.front().c_str());
    return true;
}
