/*
 * Compares two views of one generated font file: the pictures parsed from its text and the glyphs
 * a compiled reader prints from its tables. Both become text in one listing format, so the
 * comparison is plain string equality. Compilers and the reader run through the shell, leaving
 * their output in fixed file names under the work directory, so concurrent calls need separate
 * directories.
 */
#include "roundtrip.h"

#include "test_files.h"

#include <cstdlib>

// The layout must match the reader's output byte for byte, spaces and newlines included, because
// check_round_trip compares whole strings. A '*' in a picture becomes '#', and any other character
// becomes '.'.
std::string font_listing(const ParsedFontFile& font) {
    std::string text = font.tag + " " + std::to_string(font.max_width) + " " +
                       std::to_string(font.height) + " " + std::to_string(font.first) + " " +
                       std::to_string(font.count) + "\n";
    for (const ParsedGlyph& glyph : font.glyphs) {
        text += std::to_string(glyph.code) + " " + std::to_string(glyph.width) + "\n";
        for (const std::string& row : glyph.picture) {
            for (char c : row) text += c == '*' ? '#' : '.';
            text += "\n";
        }
    }
    return text;
}

bool read_back_font(const std::string& c_file, const std::string& tag, const std::string& work_dir,
                    std::string& listing, std::string& error) {
    std::string reader = work_dir + "/reader";
    std::string log = work_dir + "/reader.log";
    // The tag selects the table to read: winRound33x18 makes FONT_SYMBOL expand to
    // font_winRound33x18. Warnings fail the build too, and the log receives both output streams
    // for the error text.
    std::string compile = std::string("'") + GLYPHMILL_TEST_CC + "' -std=c99 -Wall -Wextra " +
                          "-Werror -I'" + GLYPHMILL_ROUNDTRIP_DIR + "' -DFONT_SYMBOL=font_" + tag +
                          " '" + c_file + "' '" + GLYPHMILL_ROUNDTRIP_DIR + "/reader.c' -o '" +
                          reader + "' > '" + log + "' 2>&1";
    if (std::system(compile.c_str()) != 0) {
        error = "the generated file does not compile:\n" + read_file(log);
        return false;
    }
    std::string output = work_dir + "/reader.out";
    // A nonzero exit status counts as failure, so listing is assigned only after a complete run.
    if (std::system(("'" + reader + "' > '" + output + "'").c_str()) != 0) {
        error = "the reader failed";
        return false;
    }
    listing = read_file(output);
    return true;
}

bool check_round_trip(const std::string& c_file, const std::string& work_dir, std::string& error,
                      const std::string& given_tag) {
    ParsedFontFile font;
    if (!parse_font_file(read_file(c_file), font, error, given_tag)) return false;
    // The reader draws every glyph at the font's height.
    for (const ParsedGlyph& glyph : font.glyphs)
        if (glyph.height != font.height) {
            error = "glyph " + std::to_string(glyph.code) + " is not as high as the font";
            return false;
        }
    std::string listing;
    // The parsed tag, not given_tag, names the symbol here.
    if (!read_back_font(c_file, font.tag, work_dir, listing, error)) return false;
    if (listing != font_listing(font)) {
        error = "the compiled tables disagree with the pictures:\n" + listing;
        return false;
    }
    return true;
}

std::string strict_compile_errors(const std::string& c_file, const std::string& work_dir) {
    std::string said;
    for (const char* compiler : {"gcc -Wbidi-chars=any", "clang"}) {
        // Both compilers share this log, so it is read before the next pass overwrites it.
        std::string log = work_dir + "/compile.log";
        std::string command = std::string(compiler) +
                              " -x c -std=c99 -Wall -Wextra -Werror -I'" GLYPHMILL_ROUNDTRIP_DIR
                              "' -c '" +
                              c_file + "' -o /dev/null > '" + log + "' 2>&1";
        // -Werror turns a warning into a nonzero status, which is all this tests; a compiler that
        // cannot be started is reported too.
        if (std::system(command.c_str()) != 0)
            said += std::string(compiler) + ":\n" + read_file(log);
    }
    return said;
}
