// Writes the tests' made TrueType face whose GSUB table holds single, multiple and ligature
// substitutions of Arabic and Thai to the file named by its argument, its last byte chosen so
// that the fuzz target draws those scripts' code points: a seed that takes the fuzzer into the
// layer's reading of GSUB.
#include "made_font_runs.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_sfnt FILE\n");
        return 2;
    }
    for (MadeFontFile& made : made_font_files()) {
        if (made.name != "shaped-alone.ttf") continue;
        made.content.back() = char(0x80);
        FILE* out = fopen(argv[1], "wb");
        if (!out ||
            fwrite(made.content.data(), 1, made.content.size(), out) != made.content.size() ||
            fclose(out) != 0) {
            perror(argv[1]);
            return 2;
        }
        return 0;
    }
    return 2;
}
