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

// A BDF font names its character set in the properties CHARSET_REGISTRY and CHARSET_ENCODING,
// both optional. Without either no code page is known for it: FreeType gives its glyphs no
// Unicode character map, and Wine draws it for no Windows code page. The first of the two that
// the font lacks, or none; the properties come before the glyphs, so the file is read up to
// CHARS at most.
static const char* missing_bdf_charset_property(FILE* file) {
    static const char* const properties[] = {"CHARSET_REGISTRY", "CHARSET_ENCODING"};
    bool found[2] = {false, false};
    char line[256];
    rewind(file);
    if (!fgets(line, sizeof line, file) || strncmp(line, "STARTFONT", 9) != 0) return nullptr;
    bool line_start = strchr(line, '\n') != nullptr;
    while (fgets(line, sizeof line, file)) {
        bool starts = line_start;
        line_start = strchr(line, '\n') != nullptr;
        if (!starts) continue;
        if (strncmp(line, "CHARS", 5) == 0 && isspace((unsigned char)line[5])) break;
        for (int i = 0; i < 2; ++i) {
            size_t length = strlen(properties[i]);
            found[i] = found[i] || (strncmp(line, properties[i], length) == 0 &&
                                    isspace((unsigned char)line[length]));
        }
    }
    for (int i = 0; i < 2; ++i)
        if (!found[i]) return properties[i];
    return nullptr;
}

static uint32_t big_endian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The kind of a font file that Windows does not draw, by its first bytes and its table
// directory, or none. A Type 1 font (a PFB file's first segment header 0x80 0x01, a PFA file's
// "%!") is installed on Windows only with its .pfm metrics, and AddFontResourceEx takes no .pfb
// alone. A TrueType or OpenType font (a collection by its first font) whose glyf and CFF
// tables are missing or empty holds only bitmap strikes (EBDT, CBDT, sbix), which Windows does
// not draw: Wine opens one and draws every character blank.
static const char* undrawn_kind(FILE* file) {
    unsigned char head[12];
    rewind(file);
    if (fread(head, 1, sizeof head, file) != sizeof head) return nullptr;
    if ((head[0] == 0x80 && head[1] == 0x01) || (head[0] == '%' && head[1] == '!'))
        return "a Type 1 font";
    uint32_t directory = 0;
    if (memcmp(head, "ttcf", 4) == 0) {
        unsigned char first[4];
        if (fseek(file, 12, SEEK_SET) != 0 || fread(first, 1, 4, file) != 4) return nullptr;
        directory = big_endian32(first);
        if (fseek(file, long(directory), SEEK_SET) != 0 || fread(head, 1, 12, file) != 12)
            return nullptr;
    }
    if (big_endian32(head) != 0x00010000 && memcmp(head, "OTTO", 4) != 0 &&
        memcmp(head, "true", 4) != 0)
        return nullptr;
    int tables = head[4] << 8 | head[5];
    for (int i = 0; i < tables; ++i) {
        unsigned char record[16];
        if (fread(record, 1, sizeof record, file) != sizeof record) return nullptr;
        bool outlines = memcmp(record, "glyf", 4) == 0 || memcmp(record, "CFF ", 4) == 0 ||
                        memcmp(record, "CFF2", 4) == 0;
        if (outlines && big_endian32(record + 12) > 0) return nullptr;
    }
    return "a font of bitmap strikes without outlines";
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
    const char* missing = too_large ? nullptr : missing_bdf_charset_property(file);
    const char* undrawn = too_large || missing ? nullptr : undrawn_kind(file);
    fclose(file);
    if (too_large)
        return refuse(error, "%s is a collection of %lu fonts; glyphmill reads at most %lu", path,
                      count, max_collection_fonts);
    if (missing)
        return refuse(error,
                      "%s is a BDF font without the property %s; no code page is known for its "
                      "characters",
                      path, missing);
    if (undrawn)
        return refuse(error,
                      "%s is %s, which Windows does not draw; glyphmill captures TrueType and "
                      "OpenType outlines, Windows FON, BDF and PCF files",
                      path, undrawn);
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
