// Font files made known to this process alone (AddFontResourceExA with FR_PRIVATE). The layer
// opens such a file itself with FreeType; fontconfig never learns of it. A logical font whose
// face names a family of these files takes its face from them before any installed font.
#include "objects.h"
#include "style_synthesis.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

struct PrivateFace {
    std::string path;
    int index;
    std::string family;
    bool bold;
    bool italic;
};

static std::vector<PrivateFace> private_faces;

// The first face of the file added last, as opening it left it. FreeType reads a bitmap font
// (BDF, PCF, compressed PCF) whole when it opens one, and the face a file is added for is the
// one that is drawn next: it is opened once, not once to be listed and again to be drawn.
struct KeptFace {
    std::string path;
    FT_Face face;
};

static KeptFace kept = {"", nullptr};

static void keep_face(const char* path, FT_Face face) {
    if (kept.face) FT_Done_Face(kept.face);
    kept = {path, face};
}

// A face can be drawn when it has a family name and either outlines or a bitmap strike.
static bool add_face(FT_Face face, const char* path, int index) {
    bool usable = face->family_name && *face->family_name &&
                  (FT_IS_SCALABLE(face) || face->num_fixed_sizes > 0);
    if (usable)
        private_faces.push_back({path, index, face->family_name,
                                 (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                 face_is_italic(face)});
    return usable;
}

static uint32_t read32(const unsigned char* data, size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
           data[at + 3];
}

// A collection of CJK faces runs to tens of megabytes, of which opening a face reads a few
// tables. Mapped privately, the file is read only where FreeType looks, and a change to its
// header copies one page and reaches neither the file nor another process.
struct MappedFile {
    unsigned char* data;
    size_t size;
};

static MappedFile map_file(const char* path) {
    MappedFile mapped = {nullptr, 0};
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return mapped;
    struct stat status;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* data = mmap(nullptr, size_t(status.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE,
                          descriptor, 0);
        if (data != MAP_FAILED)
            mapped = {static_cast<unsigned char*>(data), size_t(status.st_size)};
    }
    close(descriptor);
    return mapped;
}

// Faces 1 and on of a TrueType collection. FreeType reads a collection's whole table of face
// offsets each time it opens one of its faces, which makes opening every face quadratic in
// their number; a hostile file can list millions. So each face is opened from the mapped file
// as the only face of the collection: the header says one face, at that face's offset. Other
// files with several faces (.fon) are opened face by face.
static int add_collection_faces(const char* path, int faces) {
    MappedFile file = map_file(path);
    unsigned char* data = file.data;
    bool collection = data && file.size >= 12 + 4 * size_t(faces) &&
                      read32(data, 0) == 0x74746366 && read32(data, 8) >= uint32_t(faces);
    std::vector<uint32_t> offsets;
    for (int index = 0; collection && index < faces; ++index)
        offsets.push_back(read32(data, 12 + 4 * size_t(index)));
    int added = 0;
    for (int index = 1; index < faces; ++index) {
        FT_Face face;
        if (collection) {
            data[8] = data[9] = data[10] = 0;
            data[11] = 1;
            for (int i = 0; i < 4; ++i)
                data[12 + size_t(i)] = (unsigned char)(offsets[size_t(index)] >> (24 - 8 * i));
            if (FT_New_Memory_Face(freetype_library(), data, FT_Long(file.size), 0, &face) != 0)
                continue;
        } else if (FT_New_Face(freetype_library(), path, index, &face) != 0) {
            continue;
        }
        added += add_face(face, path, index);
        FT_Done_Face(face);
    }
    if (data) munmap(data, file.size);
    return added;
}

// Every face of the file counts, a collection's too; the number added is 0 when the file cannot
// be read or holds no face that can be drawn. The layer has no fonts shared between processes,
// so every file is private whatever the flags say. FreeType takes a face number in 16 bits (the
// bits above choose a named instance), so faces past the 65,536th cannot be opened and are not
// added.
int WINAPI AddFontResourceExA(LPCSTR path, DWORD, LPVOID) {
    if (!path || !freetype_library()) return 0;
    FT_Face face;
    if (FT_New_Face(freetype_library(), path, 0, &face) != 0) return 0;
    int faces = int(face->num_faces < 0x10000 ? face->num_faces : 0x10000);
    int added = add_face(face, path, 0);
    if (added)
        keep_face(path, face);
    else
        FT_Done_Face(face);
    if (faces > 1) added += add_collection_faces(path, faces);
    return added;
}

FT_Face open_face_file(const char* path, int index) {
    FT_Face face = nullptr;
    if (index == 0 && kept.face && kept.path == path) {
        face = kept.face;
        kept.face = nullptr;
    } else if (FT_New_Face(freetype_library(), path, index, &face) != 0) {
        face = nullptr;
    }
    return face;
}

// Takes back the faces added from the file, as Windows does only for the same path.
BOOL WINAPI RemoveFontResourceExA(LPCSTR path, DWORD, LPVOID) {
    if (!path) return 0;
    size_t before = private_faces.size();
    std::erase_if(private_faces, [&](const PrivateFace& face) { return face.path == path; });
    if (kept.face && kept.path == path) {
        FT_Done_Face(kept.face);
        kept.face = nullptr;
    }
    return private_faces.size() < before;
}

void each_private_family(void (*take)(const char* family, void* context), void* context) {
    for (const PrivateFace& face : private_faces) take(face.family.c_str(), context);
}

// Of the faces of the family that carry the character set, the one whose weight and slant come
// closest to those asked for.
bool find_private_font(const LOGFONTA& description, char* path, size_t size, int* index) {
    bool bold = description.lfWeight >= FW_BOLD - 100;
    bool italic = description.lfItalic != 0;
    const PrivateFace* best = nullptr;
    int best_distance = 3;
    for (const PrivateFace& face : private_faces) {
        // A LOGFONT holds the first 31 characters of a longer family's name, and they find it.
        std::string family = face.family.substr(0, LF_FACESIZE - 1);
        if (!same_family(family.c_str(), description.lfFaceName) ||
            !file_face_has_charset(face.path.c_str(), face.index, description.lfCharSet))
            continue;
        int distance = (face.bold != bold) + (face.italic != italic);
        if (distance < best_distance) {
            best = &face;
            best_distance = distance;
        }
    }
    if (!best) return false;
    snprintf(path, size, "%s", best->path.c_str());
    *index = best->index;
    return true;
}
