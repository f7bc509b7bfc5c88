// Writes a minimal Windows .fon to the file named by its argument: the test fonts' Tiny for the
// capitals A to Z in the ANSI character set. About 600 bytes: a seed small enough for the
// fuzzer to take apart.
#include "fon_font.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_fon FILE\n");
        return 2;
    }
    std::vector<uint8_t> file = fon_font('A', 'Z', 0);
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(file.data(), 1, file.size(), out) != file.size() || fclose(out) != 0) {
        perror(argv[1]);
        return 2;
    }
    return 0;
}
