// Small TrueType and OpenType (CFF) fonts written by the tests themselves, with the OS/2 and
// name table fields that decide how Windows reads a face set as a test needs them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A GSUB lookup of one substitution, between the glyphs of characters of U+0020 to U+007E: a
// single (type 1) or multiple (type 2) substitution of from's one glyph, a ligature (type 4)
// of its glyphs into to's one, or a context (type 5) of from's one glyph that calls the lookup
// itself there once for each character of to, as a hostile font might.
struct GsubLookup {
    std::string feature;
    int type;
    std::string from;
    std::string to;
    int flags = 0; // LookupFlag
};

struct SfntFontFields {
    std::string family;
    std::string style = "Regular";    // name ID 2; the full name is the family and any other style
    int os2_version = 4;              // 0 has no code-page fields, 1 on have them
    uint32_t code_pages[2] = {1, 0};  // OS/2 ulCodePageRange1 and 2
    uint16_t first_char_index = 0x20; // OS/2 usFirstCharIndex
    uint16_t last_char_index = 0x7E;  // OS/2 usLastCharIndex
    int weight_class = 400;           // OS/2 usWeightClass
    bool cff = false;                 // CFF outlines instead of TrueType ones
    bool outlines = true;             // false: an empty glyf table, as a bitmap-only font has
    bool windows_names = true;        // false: the names on the Macintosh platform alone
    uint16_t win_ascent = 800;        // OS/2 usWinAscent
    uint16_t win_descent = 200;       // OS/2 usWinDescent
    uint16_t fs_selection = 0x40;     // OS/2 fsSelection: REGULAR; bit 0 ITALIC, 5 BOLD, 9 OBLIQUE
    uint16_t mac_style = 0;           // head.macStyle: bit 1 italic
    bool notdef_box = false;          // glyph 0 drawn as the same box, else blank
    uint16_t default_char = 0;        // OS/2 usDefaultChar
    int blank_advance = 600;          // U+0020's, in units
    // One contour of points on the curve, in font units, that every character draws in place
    // of its box; TrueType outlines only.
    std::vector<std::array<int, 2>> outline;
    // Further code points, below U+0020 or past U+007E, each mapped to the glyph of a character
    // of U+0020 to U+007E.
    std::vector<std::pair<uint32_t, char>> more_points;
    // A GSUB table listing these script tags, each with one default language system of
    // gsub_feature and the features of gsub_lookups; none where no script is given.
    std::vector<std::string> gsub_scripts;
    std::string gsub_feature = "pres"; // listed without lookups
    std::vector<GsubLookup> gsub_lookups;
};

// A regular face whose characters U+0020 to U+007E are each a filled box 6 by 7 units of 10,
// or the outline given (U+0020 a blank blank_advance units wide, and glyph 0 a blank too unless
// notdef_box), mapped through a Windows Unicode (3, 1) character map, 1000 units to the em.
std::string sfnt_font(const SfntFontFields& fields);
