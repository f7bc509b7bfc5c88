// Font files made known to this process alone (AddFontResourceExA with FR_PRIVATE). The layer
// opens such a file itself with FreeType; fontconfig never learns of it. A logical font whose
// face names a family of these files takes its face from them before any installed font.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

struct PrivateFace {
    std::string path;
    int index;
    std::string family;
    bool bold;
    bool italic;
};

static std::vector<PrivateFace> private_faces;

// A face can be drawn when it has a family name and either outlines or a bitmap strike.
static bool add_face(const char* path, int index, int* faces) {
    FT_Face face;
    if (FT_New_Face(freetype_library(), path, index, &face) != 0) return false;
    if (faces) *faces = int(face->num_faces);
    bool usable = face->family_name && *face->family_name &&
                  (FT_IS_SCALABLE(face) || face->num_fixed_sizes > 0);
    if (usable)
        private_faces.push_back({path, index, face->family_name,
                                 (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                 (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
    FT_Done_Face(face);
    return usable;
}

// Every face of the file counts, a collection's too; the number added is 0 when the file cannot
// be read or holds no face that can be drawn. The layer has no fonts shared between processes,
// so every file is private whatever the flags say.
int WINAPI AddFontResourceExA(LPCSTR path, DWORD, LPVOID) {
    if (!path || !freetype_library()) return 0;
    int faces = 0;
    int added = add_face(path, 0, &faces);
    for (int index = 1; index < faces; ++index) added += add_face(path, index, nullptr);
    return added;
}

void each_private_family(void (*take)(const char* family, void* context), void* context) {
    for (const PrivateFace& face : private_faces) take(face.family.c_str(), context);
}

// Of the faces of the family, the one whose weight and slant come closest to those asked for.
bool find_private_font(const LOGFONTA& description, char* path, size_t size, int* index) {
    bool bold = description.lfWeight >= FW_BOLD - 100;
    bool italic = description.lfItalic != 0;
    const PrivateFace* best = nullptr;
    int best_distance = 3;
    for (const PrivateFace& face : private_faces) {
        // A LOGFONT holds the first 31 characters of a longer family's name, and they find it.
        std::string family = face.family.substr(0, LF_FACESIZE - 1);
        if (!same_family(family.c_str(), description.lfFaceName)) continue;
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
