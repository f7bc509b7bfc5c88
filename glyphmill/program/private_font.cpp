#include "private_font.h"

#include "failure.h"
#include "file_paths.h"
#include "font_file_families.h"
#ifdef _WIN32
#include "windows_paths.h"
#endif

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// The most fonts a collection may hold. Each face of a collection is opened on its own, and
// real collections hold a few dozen; a header that claims tens of thousands would keep the run
// busy for seconds on both builds.
constexpr unsigned long max_collection_fonts = 1000;

// The families in the order listed, each under its key: Windows finds a family by its name in
// any case and names it once for each character set, and a machine may have thousands, so a
// name is looked up rather than compared with every one before it.
struct FamilyList {
    std::vector<std::string> names;
    std::unordered_set<std::string> keys;
};

// Windows finds a family by its first 31 characters alone: a LOGFONT keeps no more of a face
// name (LF_FACESIZE), nor does the list of families.
static std::string family_key(const char* family) {
    std::string key;
    for (; *family && key.size() < LF_FACESIZE - 1; ++family)
        key += char(tolower((unsigned char)*family));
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

// A name that is no regular file is refused before it is opened: opening a named pipe waits
// for a writer, a device may never end, and a folder holds no font.
static bool is_regular_file(const char* path, std::string& error) {
    FileKind file = file_kind(path);
    if (file == FileKind::none)
        return refuse(error, "cannot open the font file %s: %s", path, strerror(errno));
    const char* kind = file == FileKind::folder   ? "a folder"
                       : file == FileKind::pipe   ? "a named pipe"
                       : file == FileKind::device ? "a device"
                       : file == FileKind::other  ? "no regular file"
                                                  : nullptr;
    if (!kind) return true;
    return refuse(error, "%s is %s, not a font file", path, kind);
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
bool add_private_font(const std::string& file_path, std::string& face, std::string& error) {
    const char* path = file_path.c_str();
    if (!is_regular_file(path, error)) return false;
    FILE* file = open_read(path);
    if (!file) return refuse(error, "cannot open the font file %s: %s", path, strerror(errno));
    unsigned long count = 0;
    bool too_large = is_collection_too_large(file, &count);
    fclose(file);
    if (too_large)
        return refuse(error, "%s is a collection of %lu fonts; glyphmill reads at most %lu", path,
                      count, max_collection_fonts);
    FamilyList before = font_families();
    // Windows is handed the path in its wide form, the Linux layer the bytes as given.
#ifdef _WIN32
    int loaded = AddFontResourceExW(wide_path(path).c_str(), FR_PRIVATE, nullptr);
#else
    int loaded = AddFontResourceExA(path, FR_PRIVATE, nullptr);
#endif
    if (loaded == 0) return refuse(error, "%s holds no font that can be drawn", path);
    FamilyList added;
    for (const std::string& family : font_families().names)
        if (!is_among(before, family.c_str())) add_name(added, family);
    // A family that is installed already is found in the file's own name table, so that the
    // file is never passed over for the installed font.
    if (added.names.empty())
        for (const std::string& family : font_file_families(path)) add_name(added, family);
    if (!face.empty()) {
        if (added.names.empty() || is_among(added, face.c_str())) return true;
        std::string held;
        for (const std::string& family : added.names) held += (held.empty() ? "" : ", ") + family;
        return refuse(error, "%s holds no face \"%s\", only %s", path, face.c_str(), held.c_str());
    }
    if (added.names.empty())
        return refuse(error,
                      "the family of %s is installed already; give its face name after the "
                      "options",
                      path);
    face = added.names.front();
    return true;
}

void remove_private_font(const std::string& path) {
#ifdef _WIN32
    RemoveFontResourceExW(wide_path(path.c_str()).c_str(), FR_PRIVATE, nullptr);
#else
    RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
#endif
}
