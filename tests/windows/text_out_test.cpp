// glyphmill::text against Windows' own drawing of whole strings: glyphmill.exe under Wine
// captures a compact font of the strings' characters, text_out.exe (ours, built here with the
// MinGW compiler) draws the strings with GDI under Wine, and the library draws them on the host
// from the compiled compact file; the two pictures must be the same pixel for pixel.
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Runs the shell command in dir; its status, with what it said in said.
int run(const std::string& dir, const std::string& command, std::string& said) {
    int status = std::system(("cd " + quoted(dir) + " && " + command + " > said.txt 2>&1").c_str());
    said = read_file(dir + "/said.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string under_wine(const std::string& program) {
    return "WINEPREFIX=" + quoted(GLYPHMILL_WINE_PREFIX) + " " + quoted(GLYPHMILL_WINE_RUN) + " " +
           quoted(program);
}

// Upright strings of Latin with accents, Cyrillic, digits and punctuation.
const char lines[] = "Ça déjà vu? Größe ½, Ærø, €5\n"
                     "Съешь же ещё этих мягких булок\n"
                     "Hello, World 0123456789 (x+y)=z; fi {[|]}\n";

TEST(TextOut, LibraryDrawsWhatWindowsDraws) {
    std::string dir = (fs::temp_directory_path() / "glyphmill-text-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::ofstream(dir + "/lines.txt", std::ios::binary) << lines;
    std::string said;
    ASSERT_EQ(run(dir,
                  quoted(GLYPHMILL_MINGW_CC) + " -std=c99 -Wall -Wextra -Werror " +
                      quoted(GLYPHMILL_TEXT_OUT_DIR "/text_out.c") + " -o text_out.exe -lgdi32",
                  said),
              0)
        << said;
    struct Case {
        const char* face;
        int pixels;
    };
    for (Case c : {Case{"DejaVu Sans", 14}, Case{"Liberation Serif", 16},
                   Case{"DejaVu Sans Mono", 13}, Case{"Liberation Sans", 11}}) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.pixels << " px");
        std::string pixels = std::to_string(c.pixels);
        ASSERT_EQ(run(dir,
                      under_wine(GLYPHMILL_WINDOWS_EXE) +
                          " --exit-zero --format compact --pixels " + pixels +
                          " --chars-file lines.txt --name shown -o shown.c " + quoted(c.face),
                      said),
                  0)
            << said;
        ASSERT_EQ(run(dir,
                      quoted(GLYPHMILL_TEST_CC) + " -std=c99 -Wall -Wextra -Werror -I" +
                          quoted(GLYPHMILL_TEXT_INCLUDE) + " -DFONT_SYMBOL=font_shown shown.c " +
                          quoted(GLYPHMILL_TEXT_SOURCE) + " " +
                          quoted(GLYPHMILL_TEXT_OUT_DIR "/text_lines.c") + " -o text_lines",
                      said),
                  0)
            << said;
        ASSERT_EQ(run(dir, "./text_lines lines.txt library.txt", said), 0) << said;
        ASSERT_EQ(run(dir,
                      under_wine(dir + "/text_out.exe") + " " + quoted(c.face) + " " + pixels +
                          " lines.txt windows.txt",
                      said),
                  0)
            << said;
        std::string windows = read_file(dir + "/windows.txt");
        std::string library = read_file(dir + "/library.txt");
        EXPECT_NE(windows.find('#'), std::string::npos);
        EXPECT_EQ(library, windows) << "Windows:\n" << windows << "library:\n" << library;
    }
    fs::remove_all(dir);
}

} // namespace
