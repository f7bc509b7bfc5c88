// Reads a generated font source file back and checks every line of its format, so that tests
// on any platform can compare what was captured rather than how it was printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ParsedGlyph {
    int code;
    int width;
    int height;
    std::vector<std::string> picture;         // rows of '*' and ' ', as in the comment
    std::vector<std::vector<uint16_t>> words; // row words, per row
};

struct ParsedFontFile {
    std::string face;
    std::string tag;
    int max_width;
    int height;
    int first;
    int count;
    std::vector<ParsedGlyph> glyphs;
    std::vector<int> offsets;
    std::vector<int> widths;
    bool crlf; // every line ends in CR LF (a text-mode file written on Windows)
};

// Parses and checks the whole file; on a fault returns false with the line number and what
// was expected in error. The tag must be the usual one formed from the face and size, or
// given_tag where one is given.
bool parse_font_file(const std::string& text, ParsedFontFile& font, std::string& error,
                     const std::string& given_tag = "");

// What a reader of the tables relies on, beyond the format that parse_font_file checks: at
// least one glyph, the height 1 to 255, every glyph as high as the font, every width within
// the maximum width and unsigned char, and every glyph's rows inside a bits array that
// unsigned short offsets can index. On a fault returns false with the first one in error.
bool check_font_tables(const ParsedFontFile& font, std::string& error);
