// glyphmill_agreement [--details] LINUX_FILE WINDOWS_FILE [LINUX_FILE WINDOWS_FILE]...
// Compares captures of the same faces made by the Linux and the Windows build and prints
// "faces N, tables identical N, glyphs identical X of Y"; --details first lists each
// difference found, face by face.
// glyphmill_agreement --broad RUNS
// Prints the broad run's report (see broad_report.h). Each line of RUNS is one run: the tail,
// the Linux and the Windows capture (empty when none), the font file each drew from and the
// last line each wrote on standard error, joined by tabs; an eighth field, where the Windows
// build ran twice, holds its second capture.
#include "agreement.h"
#include "broad_report.h"
#include "test_files.h"

#include <cstdio>
#include <cstring>
#include <fstream>

static bool parse(const char* path, ParsedFontFile& font) {
    std::string error;
    if (parse_font_file(read_file(path), font, error)) return true;
    fprintf(stderr, "glyphmill_agreement: %s: %s\n", path, error.c_str());
    return false;
}

static std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

static int broad(const char* path) {
    std::ifstream list(path);
    std::vector<BroadRun> runs;
    for (std::string line; std::getline(list, line);) {
        std::vector<std::string> fields = tab_fields(line);
        if (fields.size() != 7 && fields.size() != 8) {
            fprintf(stderr, "glyphmill_agreement: %s: not seven or eight fields: %s\n", path,
                    line.c_str());
            return 2;
        }
        bool twice = fields.size() == 8;
        runs.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                        twice ? fields[7] : "", twice});
    }
    if (runs.empty()) {
        fprintf(stderr, "glyphmill_agreement: %s: no runs\n", path);
        return 2;
    }
    fputs(broad_report(runs).c_str(), stdout);
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 2;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--broad") == 0) return broad(argv[2]);
    bool details = argc > 1 && strcmp(argv[1], "--details") == 0;
    int first = details ? 2 : 1;
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        fprintf(stderr, "usage: glyphmill_agreement [--details] LINUX_FILE WINDOWS_FILE "
                        "[LINUX_FILE WINDOWS_FILE]...\n"
                        "       glyphmill_agreement --broad RUNS\n");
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
