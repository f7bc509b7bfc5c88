// The compact format against the classic one, through the built program: for every glyph of
// each capture, glyphmill::text draws exactly the classic glyph at the same place in its cell.
// Both files are compiled with the system C compiler; the classic one is walked by the
// graphics library's reader, the compact one drawn code point by code point by the library.
#include "roundtrip.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

struct Capture {
    const char* label;
    const char* arguments; // for the shell: the options and the face
};

// The compiled compact file's listing of the codes first .. first+count-1, its first line the
// font's height.
bool draw_compact(const std::string& c_file, const std::string& tag, const std::string& dir,
                  int first, int count, std::string& listing, std::string& error) {
    std::string program = dir + "/listing";
    std::string log = dir + "/listing.log";
    std::string compile = std::string("'") + GLYPHMILL_TEST_CC +
                          "' -std=c99 -Wall -Wextra -Werror -I'" + GLYPHMILL_TEXT_INCLUDE +
                          "' -DFONT_SYMBOL=font_" + tag + " '" + c_file + "' '" +
                          GLYPHMILL_TEXT_SOURCE + "' '" + GLYPHMILL_TEXT_TEST_DIR +
                          "/listing.c' -o '" + program + "' > '" + log + "' 2>&1";
    if (std::system(compile.c_str()) != 0) {
        error = "the compact file does not compile:\n" + read_file(log);
        return false;
    }
    std::string out = dir + "/listing.out";
    int status = std::system(("'" + program + "' " + std::to_string(first) + " " +
                              std::to_string(count) + " > '" + out + "'")
                                 .c_str());
    listing = read_file(out);
    if (status != 0)
        error =
            "the listing failed: " + listing.substr(listing.rfind('\n', listing.size() - 2) + 1);
    return status == 0;
}

std::string rest_after_first_line(const std::string& text) {
    size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

class SamePixels : public testing::TestWithParam<Capture> {};

TEST_P(SamePixels, CompactDrawsEveryClassicGlyph) {
    char dir_template[] = "/tmp/glyphmill-same-pixels-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    for (const char* format : {"classic", "compact"}) {
        std::string command = std::string("'") + GLYPHMILL_PROGRAM + "' --exit-zero --format " +
                              format + " --name " + format + " -o '" + dir + "' " +
                              GetParam().arguments + " 2> '" + dir + "/" + format + ".log'";
        ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir + "/" + format + ".log");
    }
    std::string classic;
    std::string error;
    ASSERT_TRUE(read_back_font(dir + "/classic.c", "classic", dir, classic, error)) << error;
    // The reader's first line: the tag, the maximum width, the height, the first code, the count.
    int max_width = 0, height = 0, first = 0, count = 0;
    ASSERT_EQ(sscanf(classic.c_str(), "classic %d %d %d %d", &max_width, &height, &first, &count),
              4);
    std::string compact;
    ASSERT_TRUE(draw_compact(dir + "/compact.c", "compact", dir, first, count, compact, error))
        << error;
    EXPECT_EQ(compact.substr(0, compact.find('\n')), std::to_string(height));
    std::string expected = rest_after_first_line(classic);
    std::string drawn = rest_after_first_line(compact);
    if (drawn != expected) {
        // The first glyph that differs, rather than two listings of thousands of lines.
        size_t at = 0;
        while (at < drawn.size() && at < expected.size() && drawn[at] == expected[at]) ++at;
        size_t start = expected.rfind('\n', at);
        FAIL() << "the listings differ near line "
               << std::count(expected.begin(), expected.begin() + long(at), '\n')
               << ":\nclassic: " << expected.substr(start == std::string::npos ? 0 : start, 200)
               << "\ncompact: " << drawn.substr(start == std::string::npos ? 0 : start, 200);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Runs the program in dir with the arguments (for the shell); its status, standard error in
// err.
int run_glyphmill(const std::string& dir, const std::string& arguments, std::string& err) {
    int status = std::system(
        ("cd '" + dir + "' && '" + GLYPHMILL_PROGRAM + "' " + arguments + " 2> err.txt").c_str());
    err = read_file(dir + "/err.txt");
    remove((dir + "/err.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --format classic writes what no option writes, byte for byte; --format compact without
// characters chosen by code point writes nothing and says why.
TEST(Format, ClassicIsTheDefaultAndCompactNeedsCodePoints) {
    char dir_template[] = "/tmp/glyphmill-format-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    std::string err;
    for (const char* choice : {"", "--unicode U+0020-U+00FF"}) {
        SCOPED_TRACE(choice);
        std::string common = std::string("--pixels 12 ") + choice;
        EXPECT_EQ(run_glyphmill(dir, common + " -o plain.c 'DejaVu Sans'", err), 1) << err;
        EXPECT_EQ(
            run_glyphmill(dir, "--format classic " + common + " -o classic.c 'DejaVu Sans'", err),
            1)
            << err;
        EXPECT_EQ(read_file(dir + "/classic.c"), read_file(dir + "/plain.c"));
        EXPECT_NE(read_file(dir + "/plain.c").find("FONT font_"), std::string::npos);
    }
    EXPECT_EQ(run_glyphmill(dir, "--format compact --pixels 12 -o compact.c 'DejaVu Sans'", err),
              2);
    EXPECT_EQ(err, "glyphmill: --format compact takes the characters by code point: choose them "
                   "with --unicode, --chars or --chars-file\n");
    EXPECT_EQ(read_file(dir + "/compact.c"), "");
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The sets a firmware asks for: ASCII, Latin and Cyrillic, three thousand ideographs, a sparse
// menu of Japanese and ASCII, and a slanted bold face whose ink the cell cuts.
INSTANTIATE_TEST_SUITE_P(
    Captures, SamePixels,
    testing::Values(
        Capture{"DejaVuSans12pxAscii", "--pixels 12 --unicode U+0020-U+007E 'DejaVu Sans'"},
        Capture{"DejaVuSans14pxLatinCyrillic",
                "--pixels 14 --unicode U+0020-U+007E,U+00A0-U+017F,U+0400-U+045F 'DejaVu Sans'"},
        Capture{"ZenHei16pxIdeographs", "--pixels 16 --unicode U+4E00-U+59B7 'WenQuanYi Zen Hei'"},
        Capture{"IPAGothic16pxMenu",
                "--pixels 16 --chars '温度 湿度 設定 確定 取消 Temp 25°C' IPAGothic"},
        Capture{"DejaVuSansBoldItalicSparse",
                "--pixels 20 --bold --italic --chars 'fj/W\\\\gé€Ж' 'DejaVu Sans'"}),
    [](const testing::TestParamInfo<Capture>& info) { return std::string(info.param.label); });

} // namespace
