/*
 * Reads a capture's text into a ParsedFontFile by one of two ways: parse_capture looks at the
 * first character heading and sends a capture by code point to the parser here, any other to
 * parse_font_file. The parser here walks the lines once, picks its branch by how a line starts and
 * ends, passes over lines it does not know, and checks at the end that the pieces fit together. On
 * failure it returns false with a numbered line in error, and font may be partly filled.
 */
#include "capture_reader.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed alone, so the carriage return of a Windows line end
        // would stay and spoil the tests on how a line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "/* Character Ж (U+0416):", the character shown in UTF-8 (or a blank for a control).
bool code_point_heading(const std::string& line, int& code) {
    // The last " (U+" is taken. sscanf counts conversions only and would not notice a lacking
    // "):", hence the separate test of the ending; " (U+0416):" gives 1046.
    size_t open = line.rfind(" (U+");
    unsigned value = 0;
    if (!starts_with(line, "/* Character ") || !ends_with(line, "):") ||
        open == std::string::npos || sscanf(line.c_str() + open, " (U+%x):", &value) != 1)
        return false;
    code = int(value);
    return true;
}

// The entries of the table that begins at the line "... NAME[] = {", up to its "};".
bool read_table(const std::vector<std::string>& lines, size_t& at, std::vector<int>& entries) {
    // The caller's index moves along: it ends on "};", so the main loop goes on after the table,
    // or on the bad line, so the error names it. False also when the text ends before "};".
    for (++at; at < lines.size() && lines[at] != "};"; ++at) {
        int value = 0;
        if (sscanf(lines[at].c_str(), "  %d,", &value) != 1) return false;
        entries.push_back(value);
    }
    return at < lines.size();
}

bool parse_code_point_capture(const std::string& text, ParsedFontFile& font, std::string& error) {
    font = ParsedFontFile{};
    // Taken from the raw text, since text_lines drops the carriage returns.
    font.crlf = text.find("\r\n") != std::string::npos;
    std::vector<std::string> lines = text_lines(text);
    auto fail = [&](size_t at, const std::string& what) {
        error = "line " + std::to_string(at + 1) + ": " + what;
        return false;
    };
    bool descriptor = false;
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        int code = 0;
        if (starts_with(line, "/* Windows ") && ends_with(line, " Font */")) {
            std::string face_and_size = line.substr(11, line.size() - 19);
            font.face = face_and_size.substr(0, face_and_size.rfind(' '));
        } else if (code_point_heading(line, code)) {
            ParsedGlyph glyph{code, 0, 0, {}, {}};
            // find_glyph in agreement.cpp searches by halves and needs rising codes; a repeated
            // code is refused as well.
            if (!font.glyphs.empty() && code <= font.glyphs.back().code)
                return fail(at, "glyph codes must rise");
            // The size line follows the heading and the picture starts three lines below it. With
            // the heading at index 10 and ht=16 the rows are 13 to 28, so at least 29 lines are
            // needed; negative sizes are refused before the cast to size_t.
            if (at + 2 >= lines.size() ||
                sscanf(lines[at + 1].c_str(), "   ht=%d, width=%d", &glyph.height, &glyph.width) !=
                    2 ||
                glyph.height < 0 || glyph.width < 0 || at + 3 + size_t(glyph.height) > lines.size())
                return fail(at + 1, "expected the ht=, width= line and the picture");
            for (int y = 0; y < glyph.height; ++y) {
                const std::string& row = lines[at + 3 + size_t(y)];
                // Four characters before the picture and one after it: width 8 needs a row of 13.
                if (row.size() != size_t(glyph.width) + 5 || !starts_with(row, "   |"))
                    return fail(at + 3 + size_t(y), "expected a picture row of the glyph's width");
                glyph.picture.push_back(row.substr(4, size_t(glyph.width)));
            }
            font.glyphs.push_back(glyph);
        } else if (starts_with(line, "static unsigned short ") &&
                   ends_with(line, "_offset[] = {")) {
            if (!read_table(lines, at, font.offsets)) return fail(at, "expected the offsets");
        } else if (starts_with(line, "static unsigned char ") && ends_with(line, "_width[] = {")) {
            if (!read_table(lines, at, font.widths)) return fail(at, "expected the widths");
        } else if (starts_with(line, "FONT font_")) {
            // The tag is on the next line and the four numbers on the lines after it; the bound on
            // at + 5 must be tested before any of them is read.
            if (at + 5 >= lines.size() ||
                sscanf(lines[at + 2].c_str(), "\t%d,", &font.max_width) != 1 ||
                sscanf(lines[at + 3].c_str(), "\t%d,", &font.height) != 1 ||
                sscanf(lines[at + 4].c_str(), "\t%d,", &font.first) != 1 ||
                sscanf(lines[at + 5].c_str(), "\t%d,", &font.count) != 1 ||
                lines[at + 1].size() < 4)
                return fail(at, "expected the descriptor's tag and four numbers");
            // Cuts two characters from each end; the test for at least 4 above keeps the length
            // from wrapping.
            font.tag = lines[at + 1].substr(2, lines[at + 1].size() - 4);
            descriptor = true;
        }
    }
    if (font.glyphs.empty()) return fail(lines.size(), "no glyph by code point");
    if (!descriptor) return fail(lines.size(), "no descriptor");
    // Checked last, as it needs both tables and the descriptor, in whatever order they came. The
    // number of glyphs is not held to count, since such a capture carries chosen codes only.
    if (font.offsets.size() != size_t(font.count) || font.widths.size() != size_t(font.count))
        return fail(lines.size(), "the tables do not hold the descriptor's count of codes");
    return true;
}

} // namespace

bool parse_capture(const std::string& text, ParsedFontFile& font, std::string& error) {
    size_t heading = text.find("\n/* Character ");
    int code = 0;
    // The heading is cut at its line end, of either kind, because code_point_heading wants "):" as
    // the last characters.
    if (heading != std::string::npos &&
        code_point_heading(
            text.substr(heading + 1, text.find_first_of("\r\n", heading + 1) - heading - 1), code))
        return parse_code_point_capture(text, font, error);
    return parse_font_file(text, font, error);
}
