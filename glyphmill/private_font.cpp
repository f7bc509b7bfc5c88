#include "private_font.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static int CALLBACK take_family(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    std::vector<std::string>& families = *reinterpret_cast<std::vector<std::string>*>(data);
    for (const std::string& known : families)
        if (known == font->lfFaceName) return 1;
    families.push_back(font->lfFaceName);
    return 1;
}

static std::vector<std::string> font_families() {
    std::vector<std::string> families;
    HDC screen = GetDC(nullptr);
    LOGFONTA all;
    memset(&all, 0, sizeof all);
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &all, take_family, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, screen);
    return families;
}

// Windows finds a family by its name in any case.
static bool is_among(const std::vector<std::string>& families, const char* family) {
    for (const std::string& known : families) {
        size_t i = 0;
        while (known[i] && tolower((unsigned char)known[i]) == tolower((unsigned char)family[i]))
            ++i;
        if (!known[i] && !family[i]) return true;
    }
    return false;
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
    std::vector<std::string> before = font_families();
    if (AddFontResourceExA(path, FR_PRIVATE, nullptr) == 0) {
        snprintf(error, error_size, "%s holds no font that can be drawn", path);
        return false;
    }
    std::vector<std::string> added;
    for (const std::string& family : font_families())
        if (!is_among(before, family.c_str())) added.push_back(family);
    if (*face) {
        if (added.empty() || is_among(added, face)) return true;
        std::string held;
        for (const std::string& family : added) held += (held.empty() ? "" : ", ") + family;
        snprintf(error, error_size, "%s holds no face \"%s\", only %s", path, face, held.c_str());
        return false;
    }
    if (added.empty()) {
        snprintf(error, error_size,
                 "the family of %s is installed already; give its face name after the options",
                 path);
        return false;
    }
    snprintf(face, face_size, "%s", added.front().c_str());
    return true;
}
