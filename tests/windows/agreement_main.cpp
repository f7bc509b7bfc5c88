// glyphmill_agreement [--details] LINUX_FILE WINDOWS_FILE [LINUX_FILE WINDOWS_FILE]...
// Compares captures of the same faces made by the Linux and the Windows build and prints
// "faces N, tables identical N, glyphs identical X of Y"; --details first lists each
// difference found, face by face.
#include "agreement.h"
#include "test_files.h"

#include <cstdio>
#include <cstring>

static bool parse(const char* path, ParsedFontFile& font) {
    std::string error;
    if (parse_font_file(read_file(path), font, error)) return true;
    fprintf(stderr, "glyphmill_agreement: %s: %s\n", path, error.c_str());
    return false;
}

int main(int argc, char** argv) {
    bool details = argc > 1 && strcmp(argv[1], "--details") == 0;
    int first = details ? 2 : 1;
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        fprintf(stderr, "usage: glyphmill_agreement [--details] LINUX_FILE WINDOWS_FILE "
                        "[LINUX_FILE WINDOWS_FILE]...\n");
        return 2;
    }
    std::vector<FaceAgreement> faces;
    for (int i = first; i < argc; i += 2) {
        ParsedFontFile linux_font, windows_font;
        if (!parse(argv[i], linux_font) || !parse(argv[i + 1], windows_font)) return 2;
        faces.push_back(compare_captures(linux_font, windows_font));
    }
    if (details)
        for (const FaceAgreement& face : faces) {
            printf("%s: glyphs identical %d of %d\n", face.face.c_str(), face.glyphs_identical,
                   face.glyphs);
            for (const std::string& line : face.differences) printf("  %s\n", line.c_str());
        }
    printf("%s\n", agreement_summary(faces).c_str());
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 2;
}
