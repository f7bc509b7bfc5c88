/*
 * Builds a complete BDF font as one string: a header with its property list, then a bitmap block
 * for each glyph of a fixed table, with the caller's family name and advance put in.
 */
#include "bdf_font.h"

// Each glyph is given as eight rows of hexadecimal bytes.
std::string bdf_font(const std::string& family, int advance) {
    // The high five bits of a byte are the pixels, so F8 is 11111, a full row.
    const char* glyphs[3][8] = {{"20", "50", "88", "88", "F8", "88", "88", "00"},
                                {"F0", "88", "88", "F0", "88", "88", "F0", "00"},
                                {"70", "88", "80", "80", "80", "88", "70", "00"}};
    // STARTPROPERTIES 6 and CHARS 3 are fixed text and must match the property lines and the
    // table.
    std::string text = "STARTFONT 2.1\nFONT -test-" + family +
                       "-medium-r-normal--8-80-75-75-c-50-iso10646-1\nSIZE 8 75 75\n"
                       "FONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 6\nFAMILY_NAME \"" +
                       family +
                       "\"\nPIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\n"
                       "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
                       "CHARS 3\n";
    for (int g = 0; g < 3; ++g) {
        text += "STARTCHAR c" + std::to_string(g) + "\nENCODING " + std::to_string(65 + g) +
                "\nSWIDTH 500 0\nDWIDTH " + std::to_string(advance) + " 0\nBBX 5 8 0 -1\nBITMAP\n";
        for (const char* row : glyphs[g]) text += std::string(row) + "\n";
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}
