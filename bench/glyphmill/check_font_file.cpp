// Checks a file that glyphmill wrote: check_font_file FILE prints nothing and exits 0 when the
// file has the generated format and tables a reader can rely on, else prints the first fault
// and exits 1.
#include "font_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: check_font_file FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParsedFontFile font;
    std::string error;
    if (!parse_font_file(text.str(), font, error) || !check_font_tables(font, error)) {
        printf("%s\n", error.c_str());
        return 1;
    }
    return 0;
}
