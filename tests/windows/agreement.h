// How far two captures of the same face agree: the Linux build's file against the Windows
// build's, line ends aside.
#pragma once

#include "font_file.h"

#include <string>
#include <vector>

struct FaceAgreement {
    std::string face;
    // Same tag (so the same face, maximum width and height), the same character range and the
    // same offset and width tables.
    bool tables_identical;
    // Glyphs of the Windows file whose code the Linux file holds with the same picture.
    int glyphs_identical;
    int glyphs;
    // One line per difference found, for a person hunting its cause.
    std::vector<std::string> differences;
};

FaceAgreement compare_captures(const ParsedFontFile& linux_font,
                               const ParsedFontFile& windows_font);

// "faces N, tables identical N, glyphs identical X of Y"
std::string agreement_summary(const std::vector<FaceAgreement>& faces);
