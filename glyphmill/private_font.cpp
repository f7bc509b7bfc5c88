#include "private_font.h"

#include "font_file_families.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

// The most fonts a collection may hold. Each face of a collection is opened on its own, and
// real collections hold a few dozen; a header that claims tens of thousands (FreeType reads up
// to about 15,000) would keep the run busy for many seconds on both builds.
constexpr unsigned long max_collection_fonts = 1000;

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

// Windows finds a family by its name in any case, and by its first 31 characters alone: a
// LOGFONT keeps no more of a face name (LF_FACESIZE), nor does the list of families.
static bool is_among(const std::vector<std::string>& families, const char* family) {
    for (const std::string& known : families) {
        size_t i = 0;
        while (i < LF_FACESIZE - 1 && known[i] &&
               tolower((unsigned char)known[i]) == tolower((unsigned char)family[i]))
            ++i;
        if (i == LF_FACESIZE - 1 || (!known[i] && !family[i])) return true;
    }
    return false;
}

// A name that is no regular file is refused before it is opened: opening a named pipe waits
// for a writer, a device may never end, and a folder holds no font.
static bool is_regular_file(const char* path, char* error, size_t error_size) {
    struct stat status;
    if (stat(path, &status) != 0) {
        snprintf(error, error_size, "cannot open the font file %s: %s", path, strerror(errno));
        return false;
    }
    const char* kind = nullptr;
    if (S_ISDIR(status.st_mode))
        kind = "a folder";
    else if (S_ISFIFO(status.st_mode))
        kind = "a named pipe";
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        kind = "a device";
    else if (!S_ISREG(status.st_mode))
        kind = "no regular file";
    if (!kind) return true;
    snprintf(error, error_size, "%s is %s, not a font file", path, kind);
    return false;
}

// A TrueType collection names its number of fonts in its header: "ttcf", a version, then the
// count, big-endian.
static bool is_collection_too_large(FILE* file, unsigned long* count) {
    unsigned char header[12];
    if (fread(header, 1, sizeof header, file) != sizeof header || memcmp(header, "ttcf", 4) != 0)
        return false;
    *count = (unsigned long)header[8] << 24 | (unsigned long)header[9] << 16 |
             (unsigned long)header[10] << 8 | header[11];
    return *count > max_collection_fonts;
}

// Windows names a file's faces nowhere but in the list of families, so the file's families are
// those the list gains by adding it. A family that is installed already is listed before, and
// cannot be told from the installed one by name; then the file's own name table names it.
bool add_private_font(const char* path, char* face, size_t face_size, char* error,
                      size_t error_size) {
    if (!is_regular_file(path, error, error_size)) return false;
    FILE* file = fopen(path, "rb");
    if (!file) {
        snprintf(error, error_size, "cannot open the font file %s: %s", path, strerror(errno));
        return false;
    }
    unsigned long count = 0;
    bool too_large = is_collection_too_large(file, &count);
    fclose(file);
    if (too_large) {
        snprintf(error, error_size, "%s is a collection of %lu fonts; glyphmill reads at most %lu",
                 path, count, max_collection_fonts);
        return false;
    }
    std::vector<std::string> before = font_families();
    if (AddFontResourceExA(path, FR_PRIVATE, nullptr) == 0) {
        snprintf(error, error_size, "%s holds no font that can be drawn", path);
        return false;
    }
    std::vector<std::string> added;
    for (const std::string& family : font_families())
        if (!is_among(before, family.c_str())) added.push_back(family);
    // A family that is installed already is found in the file's own name table, so that the
    // file is never passed over for the installed font.
    if (added.empty()) added = font_file_families(path);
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
