// The cross-built glyphmill.exe end to end under Wine: exit status, file name and the file's
// format for named faces, the default face, stock fonts and refused numbers, and how far its
// captures agree with the Linux build's.
#include "agreement.h"
#include "capture_reader.h"
#include "fon_font.h"
#include "font_file.h"
#include "made_font_runs.h"
#include "preview_check.h"
#include "roundtrip.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string errors;             // the program's standard error
    std::vector<std::string> files; // what it left in its working directory
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// A fresh directory holding "work", the program's working directory.
std::string make_scratch_dir() {
    std::string pattern = (fs::temp_directory_path() / "glyphmill-windows-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    fs::create_directory(pattern + "/work");
    return pattern;
}

ProgramRun run_in(const std::string& scratch, const std::string& program,
                  const std::vector<std::string>& arguments) {
    std::string command = "cd " + quoted(scratch + "/work") + " && " + program;
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " 2> " + quoted(scratch + "/errors");
    ProgramRun run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = read_file(scratch + "/errors");
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch + "/work"))
        run.files.push_back(entry.path().filename().string());
    std::sort(run.files.begin(), run.files.end());
    return run;
}

// glyphmill.exe under Wine. debug names the Wine debug channels shown on standard error;
// launcher is the Windows command that starts the program, if any.
ProgramRun run_windows(const std::string& scratch, const std::vector<std::string>& arguments,
                       const std::string& debug = "-all", const std::string& launcher = "") {
    return run_in(scratch,
                  "WINEDEBUG=" + quoted(debug) + " WINEPREFIX=" + quoted(GLYPHMILL_WINE_PREFIX) +
                      " " + quoted(GLYPHMILL_WINE_RUN) + " " + launcher + " " +
                      quoted(GLYPHMILL_WINDOWS_EXE),
                  arguments);
}

ProgramRun run_linux(const std::string& scratch, const std::vector<std::string>& arguments) {
    return run_in(scratch, quoted(GLYPHMILL_LINUX_EXE), arguments);
}

// glyphmill.exe once in each folder with its arguments, all in one Wine session on the pinned
// prefix: a fraction of a second a run. Each run's standard error goes to folder.err, its
// exit status to folder.status. False when the batch itself could not run.
bool run_windows_batch(const std::string& scratch, const std::vector<std::string>& folders,
                       const std::vector<std::vector<std::string>>& arguments) {
    std::string jobs;
    for (size_t i = 0; i < folders.size(); ++i) {
        jobs += folders[i];
        for (const std::string& argument : arguments[i]) jobs += "\t" + argument;
        jobs += "\n";
    }
    FILE* list = fopen((scratch + "/jobs").c_str(), "w");
    if (!list) return false;
    fputs(jobs.c_str(), list);
    if (fclose(list) != 0) return false;
    std::string command = "WINEPREFIX=" + quoted(GLYPHMILL_WINE_PREFIX) + " " +
                          quoted(GLYPHMILL_WINE_BATCH) + " " + quoted(GLYPHMILL_WINDOWS_EXE) +
                          " < " + quoted(scratch + "/jobs");
    return std::system(command.c_str()) == 0;
}

// A file written on Windows: text mode ends its lines with CR LF, and it must pass the same
// format and compile checks as any other capture.
void expect_windows_capture(const std::string& scratch, const std::string& name) {
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(scratch + "/work/" + name), font, error)) << error;
    EXPECT_TRUE(font.crlf);
    EXPECT_EQ(font.tag + ".c", name);
    EXPECT_TRUE(check_round_trip(scratch + "/work/" + name, scratch, error)) << error;
}

struct WindowsCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* file; // pattern of the one file written, or none
};

void PrintTo(const WindowsCase& run_case, std::ostream* out) {
    *out << run_case.name;
}

class WindowsRun : public testing::TestWithParam<WindowsCase> {};

std::string every_code_point_repeated() {
    std::string ranges = "0-0x10FFFF";
    for (int repeat = 1; repeat < 400; ++repeat) ranges += ",0-0x10FFFF";
    return ranges;
}

TEST_P(WindowsRun, StatusFileNameAndFormat) {
    const WindowsCase& run_case = GetParam();
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    ProgramRun run = run_windows(scratch, run_case.arguments);
    EXPECT_EQ(run.status, run_case.status) << run.errors;
    if (run_case.file) {
        ASSERT_EQ(run.files.size(), 1u) << run.errors;
        EXPECT_TRUE(std::regex_match(run.files[0], std::regex(run_case.file))) << run.files[0];
        expect_windows_capture(scratch, run.files[0]);
    } else {
        EXPECT_TRUE(run.files.empty());
        EXPECT_EQ(run.errors.rfind("glyphmill: ", 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsRun,
    testing::Values(
        WindowsCase{"DejaVuSans", {"DejaVu Sans"}, 1, R"(winDejaVuSans\d+x\d+\.c)"},
        WindowsCase{"DejaVuSansMono", {"DejaVu Sans Mono"}, 1, R"(winDejaVuSansMono\d+x\d+\.c)"},
        WindowsCase{"DejaVuSerif", {"DejaVu Serif"}, 1, R"(winDejaVuSerif\d+x\d+\.c)"},
        WindowsCase{"LiberationSans", {"Liberation Sans"}, 1, R"(winLiberationSans\d+x\d+\.c)"},
        WindowsCase{"LiberationSerif", {"Liberation Serif"}, 1, R"(winLiberationSerif\d+x\d+\.c)"},
        WindowsCase{"LiberationMono", {"Liberation Mono"}, 1, R"(winLiberationMono\d+x\d+\.c)"},
        // MS Sans Serif at 8 points is the 13 pixel bitmap strike.
        WindowsCase{"EmptyTail", {}, 1, R"(winMSSansSerif11x13\.c)"},
        // Wine passes an empty argument on as the tail "", which names no face at all.
        WindowsCase{"OnlyQuotes", {""}, 1, R"(win\d+x\d+\.c)"},
        WindowsCase{"Stock1", {"1"}, 1, R"(winMSShellDlg\d+x\d+\.c)"},
        WindowsCase{"Stock2", {"2"}, 1, R"(winSystem\d+x\d+\.c)"},
        // Windows names OEM_FIXED_FONT Terminal; Wine describes it without a face name.
        WindowsCase{"Stock3", {"3"}, 1, R"(win(Terminal)?\d+x\d+\.c)"},
        WindowsCase{"Stock4", {"4"}, 1, R"(winMSSansSerif\d+x\d+\.c)"},
        WindowsCase{"RefusedNumber", {"5"}, 2, nullptr},
        // The options are read from the one tail the program gets, as on Linux.
        WindowsCase{"PixelsBold",
                    {"--pixels", "12", "--bold", "DejaVu Sans"},
                    1,
                    R"(winDejaVuSansBold\d+x14\.c)"},
        WindowsCase{"CharsetRange",
                    {"--charset", "russian", "--range", "0xC0-0xC5", "DejaVu Sans"},
                    1,
                    R"(winDejaVuSans1251\d+x\d+\.c)"},
        WindowsCase{"UnknownOption", {"--frob", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{"GlyphTooLarge", {"--cell", "300", "DejaVu Sans"}, 2, nullptr},
        // Wine, unlike Windows itself, reads BDF files too; a file of no font is refused.
        WindowsCase{"FontFile",
                    {"--font-file", GLYPHMILL_TEST_DIR "/consumer/tiny.bdf"},
                    1,
                    R"(winGlyphmillTiny5x8\.c)"},
        WindowsCase{
            "FileOfNoFont", {"--font-file", GLYPHMILL_TEST_DIR "/roundtrip/device.h"}, 2, nullptr},
        // MinGW's start-up hands an empty tail to WinMain when it begins with a byte of 0x80 or
        // above; the face must still be the one given (three characters of code page 1252),
        // not MS Sans Serif.
        WindowsCase{"NonAsciiFace", {"\xc3\x84\xc3\x96\xc3\x9c"}, 1, R"(win___\d+x\d+\.c)"},
        // Hostile inputs, refused as on Linux: one line, status 2, no file.
        WindowsCase{"EmptyOutput", {"-o", "", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{"EmptyName", {"--name", "", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{"ShortOptionAfterFace", {"DejaVu Sans", "-o", "x.c"}, 2, nullptr},
        WindowsCase{"RepeatedOption", {"--bold", "--bold", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{"SizeOfNoPixel", {"--points", "1", "--dpi", "30", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{
            "SizeNoGlyphHolds", {"--points", "1000", "--dpi", "4800", "DejaVu Sans"}, 2, nullptr},
        WindowsCase{"FontFileFolder", {"--font-file", GLYPHMILL_TEST_DIR}, 2, nullptr},
        WindowsCase{
            "CharsFileFolder", {"--chars-file", GLYPHMILL_TEST_DIR, "DejaVu Sans"}, 2, nullptr},
        // Every code point 400 times over is one set, refused for its glyph data alone.
        WindowsCase{"EveryCodePointRepeated",
                    {"--unicode", every_code_point_repeated(), "DejaVu Sans"},
                    2,
                    nullptr},
        // A font file of an installed family is captured only where Windows draws that file;
        // where an installed face is drawn instead, the run is refused rather than passing the
        // file over unseen.
        WindowsCase{"FontFileHiddenByInstalled",
                    {"--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                    2,
                    nullptr},
        WindowsCase{
            "FontFileOfInstalledFamily",
            {"--bold", "--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
            1,
            R"(winDejaVuSansBold\d+x\d+\.c)"},
        WindowsCase{"FaceNotInFontFile",
                    {"--font-file", GLYPHMILL_TEST_DIR "/consumer/tiny.bdf", "DejaVu Sans"},
                    2,
                    nullptr}),
    [](const testing::TestParamInfo<WindowsCase>& info) { return info.param.name; });

// Windows will not rename onto an existing file by default, so replacing one is its own case.
TEST(WindowsFile, ReplacesAnExistingFile) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    const std::string name = "winMSSansSerif11x13.c";
    FILE* stale = fopen((scratch + "/work/" + name).c_str(), "w");
    ASSERT_NE(stale, nullptr);
    fputs("stale\n", stale);
    ASSERT_EQ(fclose(stale), 0);
    ProgramRun run = run_windows(scratch, {});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.files, std::vector<std::string>{name});
    expect_windows_capture(scratch, name);
    fs::remove_all(scratch);
}

TEST(WindowsFile, FailureLeavesTargetAndNoTemporaryFile) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    const std::string name = "winMSSansSerif11x13.c";
    // A directory in the file's place cannot be replaced, even by root.
    fs::create_directory(scratch + "/work/" + name);
    ProgramRun run = run_windows(scratch, {});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.files, std::vector<std::string>{name});
    EXPECT_TRUE(fs::is_directory(scratch + "/work/" + name));
    EXPECT_EQ(run.errors.rfind("glyphmill: cannot write " + name + ": ", 0), 0u) << run.errors;
    fs::remove_all(scratch);
}

// A name, a folder and status 0 for build systems, as a firmware build asks for them.
TEST(WindowsFile, NameFolderAndExitZero) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    fs::create_directory(scratch + "/work/fonts");
    ProgramRun run = run_windows(scratch, {"--name", "small_font", "--exit-zero", "-o", "fonts",
                                           "--range", "0x30-0x39", "DejaVu Sans"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.files, std::vector<std::string>{"fonts"});
    std::string file = scratch + "/work/fonts/small_font.c";
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(file), font, error, "small_font")) << error;
    EXPECT_TRUE(font.crlf);
    EXPECT_EQ(font.first, 0x30);
    EXPECT_EQ(font.count, 10);
    EXPECT_TRUE(check_round_trip(file, scratch, error, "small_font")) << error;
    fs::remove_all(scratch);
}

// An output that is an input, or both outputs in one file, is refused before anything is
// written; names are compared as Windows compares them, in one case. Standard error is in text
// mode there, so the line ends in CR LF.
TEST(WindowsFile, RefusesAnOutputThatIsAnInputOrTheOtherOutput) {
    struct Case {
        std::vector<std::string> arguments;
        std::string report;
    };
    const Case cases[] = {
        {{"--font-file", "tiny.bdf", "-o", "tiny.bdf"},
         "glyphmill: cannot write tiny.bdf: it is the font file being captured\r\n"},
        {{"--font-file", "tiny.bdf", "--preview", "./tiny.bdf"},
         "glyphmill: cannot write ./tiny.bdf: it is the font file being captured\r\n"},
        {{"-o", "x.c", "--preview", "X.C", "DejaVu Sans"},
         "glyphmill: cannot write X.C: the C file goes there too\r\n"},
        {{"--chars-file", "menus.txt", "-o", "MENUS.TXT", "DejaVu Sans"},
         "glyphmill: cannot write MENUS.TXT: it is the --chars-file being read\r\n"},
        {{"--chars-file", "menus.txt", "--preview", "./Menus.Txt", "DejaVu Sans"},
         "glyphmill: cannot write ./Menus.Txt: it is the --chars-file being read\r\n"},
    };
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    std::string font = read_file(GLYPHMILL_TEST_DIR "/consumer/tiny.bdf");
    fs::copy_file(GLYPHMILL_TEST_DIR "/consumer/tiny.bdf", scratch + "/work/tiny.bdf");
    const std::string menus = "Men\xc3\xbcs\r\n";
    std::ofstream(scratch + "/work/menus.txt", std::ios::binary) << menus;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        ProgramRun run = run_windows(scratch, c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors.rfind(c.report, 0), 0u) << run.errors;
        EXPECT_EQ(run.files, std::vector<std::string>({"menus.txt", "tiny.bdf"}));
        EXPECT_EQ(read_file(scratch + "/work/tiny.bdf"), font);
        EXPECT_EQ(read_file(scratch + "/work/menus.txt"), menus);
    }
    fs::remove_all(scratch);
}

// Every name in folder and below it, folders ending in '/'.
std::set<std::string> tree_of(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string() +
                     (entry.is_directory() ? "/" : ""));
    return names;
}

struct PathCase {
    const char* why;
    std::vector<std::string> arguments;
    int status;
    std::string report;                    // the one line said, past "glyphmill: "; none on success
    std::vector<std::string> written = {}; // the files made or replaced; every other stays
    std::string holds = "";                // text the C file written must hold
};

const std::string old_c = "old\n", old_png = "old picture\n";

// Each run's folder holds these first. The names are outside code page 1252, which the
// program's ANSI calls would have turned into '?'.
const std::vector<std::pair<std::string, std::string>> path_fixtures = {
    {"Шрифт.bdf", read_file(GLYPHMILL_TEST_DIR "/consumer/tiny.bdf")},
    {"Привет.txt", "Привет\n"},
    {"Привет.c", "puts(\"Привет\");\n"},
    {"Старый.c", old_c},
    {"Старый.png", old_png}};

// A font of an installed family under such a name: Windows draws the installed face unless
// --bold asks for the file's, and the program reads the file to tell.
const char* const bold_font_link = "Жирный.ttf";
const char* const bold_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string reserved(const std::string& given, const std::string& device) {
    return "cannot write " + given + ": the name " + device +
           " is reserved on Windows for a device, in every folder and with any extension";
}

// Paths in any script reach their files, read or written, as on Linux; messages show them as
// every message shows text, escaped UTF-8. Windows' reserved device names: NUL is the null
// device, as /dev/null is on Linux, and every other one is refused before anything is written,
// in any case, with any extension or blanks before it, in any folder, and as the file that
// --name makes. All runs share one Wine session.
TEST(WindowsFile, PathsInAnyScriptAndReservedNames) {
    const std::string face = "DejaVu Sans";

    const PathCase cases[] = {
        {"characters file",
         {"--chars-file", "Привет.txt", "-o", "f.c", face},
         1,
         "",
         {"f.c"},
         "Character \xd0\x9f (U+041F)"},
        {"source of characters",
         {"--chars-from", "Привет.c", "-o", "f.c", face},
         1,
         "",
         {"f.c"},
         "Character \xd0\x9f (U+041F)"},
        {"C file", {"-o", "Привет.c", face}, 1, "", {"Привет.c"}},
        {"C file of a CJK name", {"-o", "日本.c", face}, 1, "", {"日本.c"}},
        {"picture",
         {"--preview", "Картинка.png", "-o", "f.c", face},
         1,
         "",
         {"f.c", "Картинка.png"}},
        // Its own characters, A to C: Windows captures the codes from 1 of a BDF font and
        // would name the 215 others it lacks.
        {"font file",
         {"--font-file", "Шрифт.bdf", "--range", "0x41-0x43"},
         1,
         "",
         {"winGlyphmillTiny5x8.c"}},
        {"font file of an installed family",
         {"--bold", "--font-file", bold_font_link, "-o", "f.c"},
         1,
         "",
         {"f.c"}},
        {"font file hidden by an installed one",
         {"--font-file", bold_font_link},
         2,
         "cannot capture \\xd0\\x96\\xd0\\xb8\\xd1\\x80\\xd0\\xbd\\xd1\\x8b\\xd0\\xb9.ttf: Windows "
         "draws an installed font of its family DejaVu Sans instead, as it does where their "
         "weight and slant are the same; --bold or --italic asks for another face"},
        {"folder",
         {"--name", "f", "-o", "Папка", "--preview", "Папка/Картинка.png", face},
         1,
         "",
         {"Папка/f.c", "Папка/Картинка.png"}},
        {"both replaced",
         {"-o", "Старый.c", "--preview", "Старый.png", face},
         1,
         "",
         {"Старый.c", "Старый.png"}},
        {"missing characters file",
         {"--chars-file", "Нет.txt", face},
         2,
         "cannot open --chars-file \\xd0\\x9d\\xd0\\xb5\\xd1\\x82.txt: No such file or directory"},
        {"missing font file",
         {"--font-file", "Нет.ttf"},
         2,
         "cannot open the font file \\xd0\\x9d\\xd0\\xb5\\xd1\\x82.ttf: No such file or directory"},
        {"the font file in other capitals",
         {"--font-file", "Шрифт.bdf", "-o", "шрифт.BDF"},
         2,
         "cannot write \\xd1\\x88\\xd1\\x80\\xd0\\xb8\\xd1\\x84\\xd1\\x82.BDF: it is the font file "
         "being captured"},
        {"both outputs in other capitals",
         {"-o", "привет.c", "--preview", "ПРИВЕТ.C", face},
         2,
         "cannot write \\xd0\\x9f\\xd0\\xa0\\xd0\\x98\\xd0\\x92\\xd0\\x95\\xd0\\xa2.C: the C "
         "file goes there too"},
        {"null device", {"-o", "NUL", face}, 1, ""},
        {"null device for the picture", {"--preview", "nul", "-o", "f.c", face}, 1, "", {"f.c"}},
        {"null device for both",
         {"-o", "NUL", "--preview", "nul", face},
         2,
         "cannot write nul: the C file goes there too"},
        {"console", {"-o", "CON", face}, 2, reserved("CON", "CON")},
        {"serial port", {"-o", "aux", face}, 2, reserved("aux", "AUX")},
        {"port with an extension", {"-o", "Com1.txt", face}, 2, reserved("Com1.txt", "COM1")},
        {"printer with a blank", {"-o", "lpt9 .c", face}, 2, reserved("lpt9 .c", "LPT9")},
        {"printer with dots", {"-o", "PRN...", face}, 2, reserved("PRN...", "PRN")},
        {"console input", {"-o", "CONIN$", face}, 2, reserved("CONIN$", "CONIN$")},
        {"console output", {"-o", "conout$.c", face}, 2, reserved("conout$.c", "CONOUT$")},
        {"superscript port",
         {"-o", "COM\xc2\xb9.c", face},
         2,
         reserved("COM\\xc2\\xb9.c", "COM\\xc2\\xb9")},
        {"in a folder",
         {"-o", "Папка\\AUX.c", face},
         2,
         reserved("\\xd0\\x9f\\xd0\\xb0\\xd0\\xbf\\xd0\\xba\\xd0\\xb0\\\\AUX.c", "AUX")},
        {"picture of a port name",
         {"--preview", "COM3.png", face},
         2,
         reserved("COM3.png", "COM3")},
        {"made by --name", {"--name", "AUX", face}, 2, reserved("AUX.c", "AUX")},
        {"null device made by --name", {"--name", "nul", face}, 2, reserved("nul.c", "NUL")},
        {"font file of a device name",
         {"--font-file", "con.ttf"},
         2,
         "con.ttf is a device, not a font file"},
        {"the null device as font file",
         {"--font-file", "NUL"},
         2,
         "NUL is a device, not a font file"},
    };
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> arguments;
    std::set<std::string> before = {"Папка/", bold_font_link};
    for (const auto& [name, content] : path_fixtures) before.insert(name);
    for (size_t i = 0; i < std::size(cases); ++i) {
        folders.push_back(scratch + "/" + std::to_string(i));
        fs::create_directories(folders.back() + "/Папка");
        fs::create_symlink(bold_font, folders.back() + "/" + bold_font_link);
        for (const auto& [name, content] : path_fixtures) {
            FILE* out = fopen((folders.back() + "/" + name).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            fputs(content.c_str(), out);
            ASSERT_EQ(fclose(out), 0);
        }
        arguments.push_back(cases[i].arguments);
    }
    ASSERT_TRUE(run_windows_batch(scratch, folders, arguments));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PathCase& c = cases[i];
        SCOPED_TRACE(c.why);
        const std::string& folder = folders[i];
        std::string errors = read_file(folder + ".err");
        EXPECT_EQ(read_file(folder + ".status"), std::to_string(c.status) + "\n") << errors;
        EXPECT_EQ(errors, c.report.empty() ? "" : "glyphmill: " + c.report + "\r\n");
        std::set<std::string> after = before;
        after.insert(c.written.begin(), c.written.end());
        EXPECT_EQ(tree_of(folder), after);
        for (const auto& [name, content] : path_fixtures)
            if (std::find(c.written.begin(), c.written.end(), name) == c.written.end()) {
                EXPECT_EQ(read_file(folder + "/" + name), content) << name;
            }
        for (const std::string& name : c.written) {
            std::string written = read_file(folder + "/" + name);
            if (name.ends_with(".png")) {
                EXPECT_EQ(written.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << name;
                continue;
            }
            EXPECT_EQ(written.rfind("/* Generated by glyphmill.exe*/\r\n", 0), 0u) << name;
            if (!c.holds.empty()) {
                EXPECT_NE(written.find(c.holds), std::string::npos) << name;
            }
        }
    }
    fs::remove_all(scratch);
}

// The picture is a binary file, which text mode on Windows would spoil, and its ink is the
// tables of the file written with it.
TEST(WindowsFile, PreviewInkIsTheTables) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    ProgramRun run = run_windows(
        scratch, {"--preview", "sheet.png", "-o", "font.c", "--pixels", "12", "DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.errors;
    ASSERT_EQ(run.files, std::vector<std::string>({"font.c", "sheet.png"}));
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(scratch + "/work/font.c"), font, error)) << error;
    EXPECT_TRUE(check_preview_ink(read_file(scratch + "/work/sheet.png"), font, error)) << error;
    fs::remove_all(scratch);
}

// Hebrew with every bidirectional control, from the wide command line: the comments show
// blanks for the controls, and the file compiles with warnings as errors.
TEST(WindowsFile, BidirectionalControlsCompile) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    ProgramRun run = run_windows(
        scratch,
        {"-o", "bidi.c", "--chars",
         "\xd7\xa9\xd7\x9c\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac"
         "\xe2\x80\xad\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.errors;
    ASSERT_EQ(run.files, std::vector<std::string>{"bidi.c"});
    std::string text = read_file(scratch + "/work/bidi.c");
    EXPECT_NE(text.find("/* Character \xd7\xa9 (U+05E9):"), std::string::npos);
    EXPECT_NE(text.find("/* Character   (U+202E):"), std::string::npos);
    EXPECT_NE(text.find("/* Character   (U+061C):"), std::string::npos);
    EXPECT_EQ(strict_compile_errors(scratch + "/work/bidi.c", scratch), "");
    fs::remove_all(scratch);
}

// A character the face lacks is named with the same line by both builds, through a code page
// and by code point, and --strict refuses it on both with no file: in faces with a character
// map, and in bitmap faces (FON), which draw the box for a code outside their range and for a
// character their code page lacks (Wine's MS Sans Serif, and the made FON Tiny of A to Z).
TEST(Agreement, MissingGlyphsSaidAlike) {
    const std::vector<std::vector<std::string>> cases = {
        {"--pixels", "12", "--chars", "A\xe4\xb8\xad\xe2\x82\xac", "DejaVu Sans"},
        {"--strict", "--unicode", "0x41,0x2066,0x4E00-0x4E0B", "DejaVu Sans"},
        {"--charset", "arabic", "--range", "0xbf-0xc1", "DejaVu Sans Mono"},
        {"--chars", "A\xe4\xb8\xad\xe2\x82\xac\xc4\x80", "MS Sans Serif"},
        {"--font-file", "../tiny.fon", "--chars", "Aa\xc3\xa9Z"},
        {"--strict", "--font-file", "../tiny.fon", "--range", "0x40-0x5b"},
    };
    std::vector<uint8_t> fon = fon_font('A', 'Z', 0); // the ANSI character set
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[arguments.size() - 2]);
        std::string windows_dir = make_scratch_dir();
        std::string linux_dir = make_scratch_dir();
        ASSERT_FALSE(windows_dir.empty() || linux_dir.empty());
        for (const std::string& dir : {windows_dir, linux_dir})
            std::ofstream(dir + "/tiny.fon", std::ios::binary)
                .write(reinterpret_cast<const char*>(fon.data()), std::streamsize(fon.size()));
        ProgramRun windows_run = run_windows(windows_dir, arguments);
        ProgramRun linux_run = run_linux(linux_dir, arguments);
        EXPECT_NE(linux_run.errors.find(" has no glyph for "), std::string::npos);
        // Standard error is a text stream on Windows, whose lines end in CR LF.
        std::string windows_line = windows_run.errors;
        windows_line.erase(std::remove(windows_line.begin(), windows_line.end(), '\r'),
                           windows_line.end());
        EXPECT_EQ(windows_line, linux_run.errors);
        EXPECT_EQ(windows_run.status, linux_run.status);
        EXPECT_EQ(windows_run.files, linux_run.files);
        fs::remove_all(windows_dir);
        fs::remove_all(linux_dir);
    }
}

// A --text string wider than its field is named with the same line by both builds, Cyrillic as
// itself and a tab escaped, and --strict refuses it on both with no file.
TEST(Agreement, TooWideStringsSaidAlike) {
    const std::string text = "80\tSpeichern unter\r\n\r\n30\t\xd0\x9f\xd0\xb5\xd1\x87\xd0\xb0"
                             "\xd1\x82\xd1\x8c\r\n10\tA\tB\r\n100\tOK\r\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--pixels", "12", "--text", "../ui.txt", "DejaVu Sans"},
        {"--strict", "--pixels", "12", "--text", "../ui.txt", "DejaVu Sans"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        std::string windows_dir = make_scratch_dir();
        std::string linux_dir = make_scratch_dir();
        ASSERT_FALSE(windows_dir.empty() || linux_dir.empty());
        for (const std::string& scratch : {windows_dir, linux_dir})
            std::ofstream(scratch + "/ui.txt", std::ios::binary) << text;
        ProgramRun windows_run = run_windows(windows_dir, arguments);
        ProgramRun linux_run = run_linux(linux_dir, arguments);
        EXPECT_NE(linux_run.errors.find("glyphmill: ../ui.txt:3: \"\xd0\x9f\xd0\xb5\xd1\x87"
                                        "\xd0\xb0\xd1\x82\xd1\x8c\" is "),
                  std::string::npos)
            << linux_run.errors;
        EXPECT_NE(linux_run.errors.find("glyphmill: ../ui.txt:4: \"A\\tB\" is "), std::string::npos)
            << linux_run.errors;
        // Standard error is a text stream on Windows, whose lines end in CR LF.
        std::string windows_lines = windows_run.errors;
        windows_lines.erase(std::remove(windows_lines.begin(), windows_lines.end(), '\r'),
                            windows_lines.end());
        EXPECT_EQ(windows_lines, linux_run.errors);
        EXPECT_EQ(windows_run.status, linux_run.status);
        EXPECT_EQ(linux_run.status, arguments[0] == "--strict" ? 2 : 1);
        EXPECT_EQ(windows_run.files, linux_run.files);
        fs::remove_all(windows_dir);
        fs::remove_all(linux_dir);
    }
}

// Started the way Explorer starts it, the program has no standard error: the failure goes to
// the debugger's log and into a message box that closes by itself, so the run still ends.
TEST(WindowsFailure, WithoutStandardErrorStillEnds) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    ProgramRun run = run_windows(scratch, {"-1"}, "-all,+debugstr", "start /wait /unix");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.files.empty());
    EXPECT_NE(run.errors.find("OutputDebugStringA \"glyphmill: no font numbered -1"),
              std::string::npos)
        << run.errors;
    fs::remove_all(scratch);
}

// Holds the Linux layer to the agreement it has reached: identical tables for every face and
// at least 99% identical glyphs. Every figure is printed, so a change that costs a few glyphs
// shows there before it breaks the build.
TEST(Agreement, LinuxAndWindowsCaptures) {
    const char* faces[] = {"DejaVu Sans",     "DejaVu Sans Mono", "DejaVu Serif",
                           "Liberation Sans", "Liberation Serif", "Liberation Mono"};
    std::vector<FaceAgreement> results;
    for (const char* face : faces) {
        std::string linux_dir = make_scratch_dir(), windows_dir = make_scratch_dir();
        ASSERT_FALSE(linux_dir.empty() || windows_dir.empty());
        ProgramRun linux_run = run_linux(linux_dir, {face});
        ProgramRun windows_run = run_windows(windows_dir, {face});
        ASSERT_EQ(linux_run.status, 1) << face << ": " << linux_run.errors;
        ASSERT_EQ(windows_run.status, 1) << face << ": " << windows_run.errors;
        ASSERT_EQ(linux_run.files.size(), 1u) << face;
        ASSERT_EQ(windows_run.files.size(), 1u) << face;
        ParsedFontFile linux_font, windows_font;
        std::string error;
        ASSERT_TRUE(parse_font_file(read_file(linux_dir + "/work/" + linux_run.files[0]),
                                    linux_font, error))
            << face << ": " << error;
        ASSERT_TRUE(parse_font_file(read_file(windows_dir + "/work/" + windows_run.files[0]),
                                    windows_font, error))
            << face << ": " << error;
        results.push_back(compare_captures(linux_font, windows_font));
        fs::remove_all(linux_dir);
        fs::remove_all(windows_dir);
    }
    for (const FaceAgreement& result : results) {
        printf("%s: glyphs identical %d of %d\n", result.face.c_str(), result.glyphs_identical,
               result.glyphs);
        for (const std::string& line : result.differences) printf("  %s\n", line.c_str());
    }
    std::string summary = agreement_summary(results);
    printf("%s\n", summary.c_str());
    RecordProperty("agreement", summary);
    int tables = 0, identical = 0, glyphs = 0;
    for (const FaceAgreement& result : results) {
        tables += result.tables_identical;
        identical += result.glyphs_identical;
        glyphs += result.glyphs;
    }
    EXPECT_EQ(tables, int(results.size())) << summary;
    EXPECT_GE(identical * 100, glyphs * 99) << summary;
}

// One tail for each way Windows' font mapper resolves a name, with the pinned fonts: both builds
// must choose the same face, so write the same file name (face, widest glyph and height). The
// Windows runs share one Wine session.
TEST(Agreement, BothBuildsChooseTheSameFace) {
    struct ChoiceCase {
        const char* why;
        std::vector<std::string> arguments;
    };
    const ChoiceCase cases[] = {
        {"full name", {"DejaVu Sans Bold"}},
        {"legacy family name (name ID 1)", {"DejaVu Sans Light"}},
        {"no Latin 1 code page: fallback face", {"Wingdings"}},
        {"not installed: fallback face", {"Arial"}},
        {"substitution to Windows' Tahoma", {"MS Shell Dlg"}},
        {"Windows' bitmap font MS Sans Serif", {}},
        {"fixed-pitch stock font: fixed fallback face", {"3"}},
        {"a name of 32 characters or more: its first 31", {"DejaVu Sans Condensed Bold Oblique"}},
        {"a name outside code page 1252: best fit and '?'", {"D\xc5\x91lt \xe3\x82\xb4"}},
    };
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> arguments;
    for (size_t i = 0; i < std::size(cases); ++i) {
        folders.push_back(scratch + "/windows" + std::to_string(i));
        fs::create_directory(folders.back());
        arguments.push_back(cases[i].arguments);
    }
    ASSERT_TRUE(run_windows_batch(scratch, folders, arguments));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        std::string dir = scratch + "/windows" + std::to_string(i);
        EXPECT_EQ(read_file(dir + ".status"), "1\n") << read_file(dir + ".err");
        std::string linux_dir = make_scratch_dir();
        ProgramRun linux_run = run_linux(linux_dir, cases[i].arguments);
        EXPECT_EQ(linux_run.status, 1) << linux_run.errors;
        std::set<std::string> windows_files = files_in(dir);
        EXPECT_EQ(linux_run.files,
                  std::vector<std::string>(windows_files.begin(), windows_files.end()));
        // Both name a fallback face alike. The ink the cell cuts off is told on Linux alone:
        // Wine measures a glyph's ink box already cut at the cell.
        std::string windows_errors = read_file(dir + ".err");
        std::erase(windows_errors, '\r');
        static const std::regex ink_loss_line(
            "glyphmill: [^\n]* outside the [0-9]+-pixel cell;[^\n]*\n");
        EXPECT_EQ(std::regex_replace(linux_run.errors, ink_loss_line, ""), windows_errors);
        fs::remove_all(linux_dir);
    }
    fs::remove_all(scratch);
}

// Runs each case with both builds, which see only the matrix's fonts, the Windows runs in one
// Wine session, and holds their files byte for byte, line ends aside. The files given are
// written into the scratch folder first, which is two levels above each run's folder.
void expect_same_files(const std::vector<std::vector<std::string>>& cases,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const char* fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/inconsolata/Inconsolata.otf",
                           "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                           "/usr/share/wine/fonts/sserife.fon",
                           "/usr/share/wine/fonts/tahoma.ttf"};
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    for (const auto& [name, content] : files) {
        FILE* out = fopen((scratch + "/" + name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fputs(content.c_str(), out);
        fclose(out);
    }
    fs::create_directory(scratch + "/fonts");
    for (const char* font : fonts) {
        ASSERT_TRUE(fs::exists(font)) << font;
        fs::create_symlink(font, scratch + "/fonts/" + fs::path(font).filename().string());
    }
    const std::string config = scratch + "/fonts.conf";
    FILE* file = fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fprintf(file,
            "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>%s/fonts</dir>\n"
            "  <cachedir>%s/cache</cachedir>\n</fontconfig>\n",
            scratch.c_str(), scratch.c_str());
    fclose(file);
    const std::string prefix = std::string(GLYPHMILL_WINE_PREFIX) + "-matrix";
    std::string environment =
        "FONTCONFIG_FILE=" + quoted(config) + " WINEPREFIX=" + quoted(prefix) + " ";
    ASSERT_EQ(
        std::system(
            (environment + quoted(GLYPHMILL_WINE_MAKE_PREFIX) + " " + quoted(prefix)).c_str()),
        0);

    std::string jobs;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string dir = scratch + "/" + std::to_string(i);
        fs::create_directories(dir + "/linux");
        fs::create_directories(dir + "/windows");
        jobs += dir + "/windows";
        for (const std::string& argument : cases[i]) jobs += "\t" + argument;
        jobs += "\n";
        std::string command = "cd " + quoted(dir + "/linux") +
                              " && FONTCONFIG_FILE=" + quoted(config) + " " +
                              quoted(GLYPHMILL_LINUX_EXE);
        for (const std::string& argument : cases[i]) command += " " + quoted(argument);
        int status = std::system((command + " 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    }
    const std::string jobs_file = scratch + "/jobs";
    file = fopen(jobs_file.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(jobs.c_str(), file);
    fclose(file);
    ASSERT_EQ(std::system((environment + quoted(GLYPHMILL_WINE_BATCH) + " " +
                           quoted(GLYPHMILL_WINDOWS_EXE) + " < " + quoted(jobs_file))
                              .c_str()),
              0);

    for (size_t i = 0; i < cases.size(); ++i) {
        std::string dir = scratch + "/" + std::to_string(i), label;
        for (const std::string& argument : cases[i]) label += " " + argument;
        EXPECT_EQ(read_file(dir + "/windows.status"), "1\n") << label;
        std::vector<std::string> linux_files, windows_files;
        for (const char* side : {"linux", "windows"})
            for (const fs::directory_entry& entry : fs::directory_iterator(dir + "/" + side))
                (side[0] == 'l' ? linux_files : windows_files).push_back(entry.path().string());
        ASSERT_EQ(linux_files.size(), 1u) << label;
        ASSERT_EQ(windows_files.size(), 1u) << label;
        EXPECT_EQ(fs::path(linux_files[0]).filename(), fs::path(windows_files[0]).filename())
            << label;
        std::string windows_text = read_file(windows_files[0]);
        windows_text.erase(std::remove(windows_text.begin(), windows_text.end(), '\r'),
                           windows_text.end());
        EXPECT_EQ(read_file(linux_files[0]), windows_text) << label;
    }
    fs::remove_all(scratch);
}

// Sizes, styles and code pages other than the default, one case for each way the Linux layer
// once measured or drew otherwise than Windows: both builds must write the same file. Both see
// only the fonts linked here, through a private fontconfig set-up that Wine reads as well; its
// prefix is its own, since Wine keeps every font it has once seen. The Windows runs share one
// Wine session.
TEST(Agreement, SizesStylesAndCodePages) {
    const std::vector<std::vector<std::string>> cases = {
        {"--pixels", "20", "--bold", "--italic", "DejaVu Sans"},
        {"--cell", "26", "DejaVu Sans"},
        {"--charset", "greek", "DejaVu Sans"},
        {"--charset", "oem", "DejaVu Sans"},
        {"--pixels", "12", "Inconsolata"},
        {"--pixels", "16", "--bold", "--italic", "IPAGothic"},
        {"--pixels", "16", "--bold", "MS Sans Serif"},
        {"--points", "8", "--dpi", "120", "Tahoma"}};
    expect_same_files(cases);
}

// Captures by code point agree too: ranges, a text file, a text on the command line, which
// the Windows program must take from its wide command line to keep Cyrillic and CJK, and the
// strings of a C source and a catalogue.
TEST(Agreement, UnicodeCaptures) {
    const std::vector<std::vector<std::string>> cases = {
        {"--pixels", "12", "--unicode", "U+0020-U+007E,U+0400-U+045F", "DejaVu Sans"},
        {"--pixels", "15", "--bold", "--unicode", "0x370-0x3FF,0x2190-0x21FF", "DejaVu Sans"},
        {"--pixels", "11", "--italic", "--unicode", "0x100-0x17F,0x2500-0x257F", "DejaVu Sans"},
        {"--pixels", "13", "--chars-file", "../../text.txt", "DejaVu Sans"},
        {"--pixels", "16", "--chars", "Hello, W\xc3\xb6rld! \xd0\x9f\xd1\x80\xd0\xb8 \xe6\x97\xa5",
         "IPAGothic"},
        {"--pixels", "14", "--chars-from", "../../ui.c", "--chars-from", "../../de.po",
         "DejaVu Sans"}};
    expect_same_files(
        cases, {{"text.txt", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\n"
                             "\xc5\x81\xc3\xb3"
                             "d\xc5\xba \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\n"},
                {"ui.c", "/* \"\xce\xa9\" */\nputs(u8\"Gr\\u00f6\xc3\x9f\x65\" L\"\\x416\");\n"},
                {"de.po", "msgid \"Size\"\nmsgstr \"\xc5\x81\xc3\xb3\x64\xc5\xba\"\n"}});
}

// Windows' rules for reading a font, each shown by a font made by the tests, hold on both
// builds alike: the same status, the same line, the same file. Both see the made fonts marked
// installed and Liberation Sans, the fallback face, through a private fontconfig set-up in a
// Wine prefix of its own; the Windows runs share one Wine session.
TEST(Agreement, MadeFontsReadAlike) {
    std::string scratch = make_scratch_dir();
    ASSERT_FALSE(scratch.empty());
    const std::string files = scratch + "/files", fonts = scratch + "/fonts";
    fs::create_directory(files);
    fs::create_directory(fonts);
    fs::create_symlink("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                       fonts + "/LiberationSans-Regular.ttf");
    for (const MadeFontFile& file : made_font_files()) {
        FILE* out = fopen(((file.installed ? fonts : files) + "/" + file.name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(file.content.data(), 1, file.content.size(), out);
        fclose(out);
    }
    const std::string config = scratch + "/fonts.conf";
    FILE* conf = fopen(config.c_str(), "w");
    ASSERT_NE(conf, nullptr);
    fprintf(conf,
            "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>%s</dir>\n"
            "  <cachedir>%s/cache</cachedir>\n</fontconfig>\n",
            fonts.c_str(), scratch.c_str());
    fclose(conf);
    const std::string prefix = std::string(GLYPHMILL_WINE_PREFIX) + "-made";
    std::string environment =
        "FONTCONFIG_FILE=" + quoted(config) + " WINEPREFIX=" + quoted(prefix) + " ";
    ASSERT_EQ(
        std::system(
            (environment + quoted(GLYPHMILL_WINE_MAKE_PREFIX) + " " + quoted(prefix)).c_str()),
        0);

    const std::vector<MadeFontRun> runs = made_font_runs();
    std::string jobs;
    std::vector<ProgramRun> linux_runs;
    for (size_t i = 0; i < runs.size(); ++i) {
        std::string dir = scratch + "/" + std::to_string(i);
        fs::create_directories(dir + "/work");
        fs::create_directories(dir + "/windows");
        std::vector<std::string> arguments;
        for (const std::string& argument : runs[i].arguments)
            arguments.push_back(with_made_font_paths(argument, files));
        jobs += dir + "/windows";
        for (const std::string& argument : arguments) jobs += "\t" + argument;
        jobs += "\n";
        linux_runs.push_back(
            run_in(dir, "FONTCONFIG_FILE=" + quoted(config) + " " + quoted(GLYPHMILL_LINUX_EXE),
                   arguments));
    }
    const std::string jobs_file = scratch + "/jobs";
    FILE* list = fopen(jobs_file.c_str(), "w");
    ASSERT_NE(list, nullptr);
    fputs(jobs.c_str(), list);
    fclose(list);
    ASSERT_EQ(std::system((environment + quoted(GLYPHMILL_WINE_BATCH) + " " +
                           quoted(GLYPHMILL_WINDOWS_EXE) + " < " + quoted(jobs_file))
                              .c_str()),
              0);

    static const std::regex ink_loss_line(
        "glyphmill: [^\n]* outside the [0-9]+-pixel cell;[^\n]*\n");
    static const std::regex missing_glyphs_line("glyphmill: [^\n]* has no glyph for [^\n]*\n");
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].rule);
        std::string dir = scratch + "/" + std::to_string(i);
        std::string windows_errors = read_file(dir + "/windows.err");
        std::erase(windows_errors, '\r');
        std::string said = with_made_font_paths(runs[i].said, files);
        EXPECT_EQ(read_file(dir + "/windows.status"), std::to_string(runs[i].status) + "\n");
        // Both builds name the characters a made font lacks alike; the rule is in the rest.
        std::string linux_errors = std::regex_replace(linux_runs[i].errors, ink_loss_line, "");
        EXPECT_EQ(linux_errors, windows_errors);
        EXPECT_EQ(std::regex_replace(windows_errors, missing_glyphs_line, ""), said);
        EXPECT_EQ(linux_runs[i].status, runs[i].status);
        std::set<std::string> windows_files = files_in(dir + "/windows");
        ASSERT_EQ(linux_runs[i].files.size(), windows_files.size());
        if (windows_files.empty()) continue;
        ASSERT_EQ(linux_runs[i].files[0], *windows_files.begin());
        std::string windows_text = read_file(dir + "/windows/" + *windows_files.begin());
        std::erase(windows_text, '\r');
        EXPECT_EQ(read_file(dir + "/work/" + linux_runs[i].files[0]), windows_text);
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_capture(windows_text, font, error)) << error;
        EXPECT_EQ(font.first, runs[i].first);
        EXPECT_EQ(font.count, runs[i].count);
        if (!runs[i].written.empty()) {
            EXPECT_EQ(*windows_files.begin(), runs[i].written);
        }
        for (const ParsedGlyph& glyph : font.glyphs)
            if (glyph.code == 'A' && std::ranges::count(runs[i].arguments, "--italic")) {
                EXPECT_EQ(picture_leans(glyph.picture), runs[i].leans);
            }
        int inked_high = 0;
        for (const ParsedGlyph& glyph : font.glyphs)
            inked_high += glyph.code >= 0x80 &&
                          std::ranges::any_of(glyph.picture, [](const std::string& row) {
                              return row.find('*') != std::string::npos;
                          });
        if (runs[i].inked_high >= 0) {
            EXPECT_EQ(inked_high, runs[i].inked_high);
        }
    }
    fs::remove_all(scratch);
}

} // namespace
