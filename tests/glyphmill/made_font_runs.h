// Font files that the tests make, each showing one rule by which Windows reads a font, and the
// runs that show it: the Linux build's tests hold the Linux build to them, the tests under Wine
// both builds.
#pragma once

#include <string>
#include <vector>

struct MadeFontFile {
    std::string name;
    std::string content;
    bool installed; // in the fonts folder that fontconfig lists, else only given as a file
};

struct MadeFontRun {
    const char* rule;
    std::vector<std::string> arguments; // "@NAME" stands for the path of the made file NAME
    int status;
    std::string said; // standard error, "@NAME" as above, a line about ink cut at the cell aside
    int first;        // of the file written, where the status is 1
    int count;
    std::string written = ""; // the file's name, where the rule shows in the cell's height
    bool leans = false;  // with --italic: its box glyphs lean, italic made from an upright face
    int inked_high = -1; // where not -1: how many codes from 0x80 up are drawn with ink
};

std::vector<MadeFontFile> made_font_files();
std::vector<MadeFontRun> made_font_runs();

// Whether the rows of a glyph's picture ('*' for ink) begin at different columns, as a box
// slanted for made-up italic does.
bool picture_leans(const std::vector<std::string>& picture);

// The text with every "@NAME" made the path of that file in folder.
std::string with_made_font_paths(const std::string& text, const std::string& folder);
