// The built glyphmill program run as a user runs it, each time in a directory of its own:
// exit status, the file it leaves, and the one line it says on failure.
#include "bdf_font.h"
#include "font_file.h"
#include "preview_check.h"
#include "roundtrip.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct Setting {
    std::vector<std::string> environment;
    rlim_t file_size_limit = RLIM_INFINITY;
    bool working_directory_removed = false; // no one, not even a superuser, can write there
    bool unprivileged = false;              // started by a superuser, the program runs as nobody
    void (*before_exec)() = nullptr;        // runs in the program's working directory, with its pid
};

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs glyphmill in dir with the arguments; its output goes through files in a separate
// directory, so that dir holds only what glyphmill wrote.
ProgramRun run_glyphmill(const std::string& dir, const std::vector<std::string>& arguments,
                         const Setting& setting = {}) {
    static int serial;
    std::string capture = testing::TempDir() + "glyphmill_output_" + std::to_string(getpid()) +
                          "_" + std::to_string(++serial);
    pid_t child = fork();
    if (child == 0) {
        int out = open((capture + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((capture + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(98);
        if (setting.working_directory_removed && rmdir(dir.c_str()) != 0) _exit(98);
        if (setting.before_exec) setting.before_exec();
        // A run that blocks, on a planted pipe say, ends as a failure instead of hanging.
        alarm(60);
        umask(022);
        // A superuser may write anywhere, so a folder's permissions are tested as nobody.
        const gid_t nobody = 65534;
        if (setting.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(98);
        setenv("LSAN_OPTIONS", "suppressions=" GLYPHMILL_TEST_DIR "/lsan.supp:print_suppressions=0",
               1);
        for (const std::string& variable : setting.environment) putenv(strdup(variable.c_str()));
        // A write beyond the size limit must fail with EFBIG rather than end the process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {setting.file_size_limit, setting.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> argv = {const_cast<char*>(GLYPHMILL_PROGRAM)};
        for (const std::string& argument : arguments) argv.push_back(strdup(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(97);
    }
    ProgramRun run;
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = read_file(capture + ".out");
    run.err = read_file(capture + ".err");
    remove((capture + ".out").c_str());
    remove((capture + ".err").c_str());
    return run;
}

void remove_tree(const std::string& path) {
    std::string command = "rm -rf '" + path + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

// One line, naming the program.
void expect_one_line_report(const ProgramRun& run, const std::string& mention) {
    EXPECT_EQ(run.err.find("glyphmill: "), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(mention), std::string::npos) << run.err;
}

class Program : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        root = testing::TempDir() + "glyphmill_" + test->name() + "_" + std::to_string(getpid());
        std::string name = root;
        for (char& c : name.replace(0, testing::TempDir().size(), ""))
            if (c == '/') c = '_';
        root = testing::TempDir() + name;
        dir = root + "/work";
        mkdir(root.c_str(), 0700);
        mkdir(dir.c_str(), 0700);
    }
    void TearDown() override {
        chmod(dir.c_str(), 0700);
        remove_tree(root);
    }
    void expect_round_trip(const std::string& file, const std::string& given_tag = "") {
        std::string scratch = root + "/roundtrip";
        mkdir(scratch.c_str(), 0700);
        std::string error;
        EXPECT_TRUE(check_round_trip(dir + "/" + file, scratch, error, given_tag)) << error;
    }
    std::string root;
    std::string dir;
};

TEST_F(Program, CapturesDejaVuSansIntoTheWorkingDirectory) {
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    std::set<std::string> expected = {"winDejaVuSans31x13.c"};
    ASSERT_EQ(files_in(dir), expected);
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(dir + "/winDejaVuSans31x13.c"), font, error)) << error;
    EXPECT_EQ(font.first, 30);
    EXPECT_EQ(font.count, 226);
    expect_round_trip("winDejaVuSans31x13.c");
}

TEST_F(Program, FaceWithBlanksGivesANameWithout) {
    ProgramRun run = run_glyphmill(dir, {"DejaVu", "Sans", "Mono"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::set<std::string> expected = {"winDejaVuSansMono14x13.c"};
    EXPECT_EQ(files_in(dir), expected);
}

TEST_F(Program, ReplacesAnExistingFile) {
    write_file(dir + "/winDejaVuSans31x13.c", "old\n");
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::set<std::string> expected = {"winDejaVuSans31x13.c"};
    ASSERT_EQ(files_in(dir), expected);
    expect_round_trip("winDejaVuSans31x13.c");
}

// Faces that could lead the file elsewhere or break or inject code in the generated source.
TEST_F(Program, HostileFacesStayInTheDirectoryAndCompile) {
    struct Case {
        const char* tail;
        const char* face;
    };
    for (Case c :
         {Case{"x/../../name", "x_______name"}, Case{"a-b", "a_b"},
          Case{"*/ int injected; /*", "__intinjected___"}, Case{"\"quoted\" 'name'", "quotedname"},
          // As Windows' ANSI code page holds the name: é, ő as its best fit o, and ゴ,
          // which code page 1252 lacks, as '?'.
          Case{"caf\xc3\xa9", "caf_"}, Case{"D\xc5\x91lt", "Dolt"}, Case{"\xe3\x82\xb4x", "_x"}}) {
        SCOPED_TRACE(c.tail);
        ProgramRun run = run_glyphmill(dir, {c.tail});
        EXPECT_EQ(run.status, 1) << run.err;
        std::set<std::string> files = files_in(dir);
        ASSERT_EQ(files.size(), 1u);
        std::string file = *files.begin();
        EXPECT_TRUE(
            std::regex_match(file, std::regex(std::string("win") + c.face + "[0-9]+x[0-9]+\\.c")))
            << file;
        expect_round_trip(file);
        remove((dir + "/" + file).c_str());
        EXPECT_EQ(files_in(root), std::set<std::string>({"roundtrip", "work"}));
    }
}

TEST_F(Program, RefusesNumbersThatChooseNoFont) {
    struct Case {
        const char* tail;
        const char* given;
    };
    for (Case c :
         {Case{"5", "5"}, Case{"-1", "-1"}, Case{"99999999999999999999", "99999999999999999999"},
          Case{"12 points", "12"}, Case{"  +7x", "+7"}}) {
        SCOPED_TRACE(c.tail);
        ProgramRun run = run_glyphmill(dir, {c.tail});
        EXPECT_EQ(run.status, 2);
        expect_one_line_report(run, std::string("no font numbered ") + c.given +
                                        ": give a face name, or 1 (DEFAULT_GUI_FONT)");
        EXPECT_TRUE(files_in(dir).empty());
    }
}

TEST_F(Program, CapturesEveryStockFont) {
    for (const char* tail : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(tail);
        ProgramRun run = run_glyphmill(dir, {tail});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(files_in(dir).size(), 1u);
        for (const std::string& file : files_in(dir)) {
            expect_round_trip(file);
            remove((dir + "/" + file).c_str());
        }
    }
}

TEST_F(Program, HelpAndVersion) {
    for (const char* option : {"--help", "-h"}) {
        ProgramRun run = run_glyphmill(dir, {option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.find("usage: glyphmill"), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    ProgramRun run = run_glyphmill(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "glyphmill 1.0\n");
    EXPECT_TRUE(files_in(dir).empty());
}

// Options before the face change what is captured and where it goes, and the name says so.
TEST_F(Program, OptionsShapeTheCaptureAndItsName) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* file; // a pattern, relative to the working directory
        const char* tag;  // where --name gives one
        int first, count; // -1: the font's own range
    };
    mkdir((dir + "/fonts").c_str(), 0700);
    std::string bdf = root + "/test.bdf";
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    const Case cases[] = {
        {{"--pixels", "12", "--bold", "--charset", "russian", "DejaVu Sans"},
         1,
         "winDejaVuSansBold1251[0-9]+x14\\.c",
         nullptr,
         -1,
         -1},
        {{"--italic", "--charset", "oem", "DejaVu Sans"},
         1,
         "winDejaVuSansItalic437[0-9]+x13\\.c",
         nullptr,
         -1,
         -1},
        {{"--charset", "ansi", "--points", "8", "DejaVu Sans"},
         1,
         "winDejaVuSans31x13\\.c",
         nullptr,
         -1,
         -1},
        {{"--cell", "20", "DejaVu Sans"}, 1, "winDejaVuSans[0-9]+x20\\.c", nullptr, -1, -1},
        {{"--points", "10", "--dpi", "120", "DejaVu Sans"},
         1,
         "winDejaVuSans[0-9]+x20\\.c",
         nullptr,
         -1,
         -1},
        {{"--range", "0x41-67", "DejaVu Sans"}, 1, "winDejaVuSans31x13\\.c", nullptr, 65, 3},
        {{"--name", "small_font", "--exit-zero", "DejaVu Sans"},
         0,
         "small_font\\.c",
         "small_font",
         -1,
         -1},
        {{"-o", "fonts", "DejaVu Sans"}, 1, "fonts/winDejaVuSans31x13\\.c", nullptr, -1, -1},
        {{"-o", "fonts/", "--name", "f", "--", "DejaVu Sans"}, 1, "fonts/f\\.c", "f", -1, -1},
        {{"-o", "my font.c", "DejaVu Sans"}, 1, "my font\\.c", nullptr, -1, -1},
        {{"--font-file", bdf}, 1, "winGlyphmillTest5x8\\.c", nullptr, 65, 3},
        {{"--font-file", bdf, "--name", "t", "glyphmill test"}, 1, "t\\.c", "t", 65, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        ProgramRun run = run_glyphmill(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, "");
        std::set<std::string> files = files_in(dir);
        for (const std::string& file : files_in(dir + "/fonts")) files.insert("fonts/" + file);
        files.erase("fonts");
        ASSERT_EQ(files.size(), 1u);
        std::string file = *files.begin();
        EXPECT_TRUE(std::regex_match(file, std::regex(c.file))) << file;
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_font_file(read_file(dir + "/" + file), font, error, c.tag ? c.tag : ""))
            << error;
        if (c.first >= 0) {
            EXPECT_EQ(font.first, c.first);
            EXPECT_EQ(font.count, c.count);
        }
        expect_round_trip(file, c.tag ? c.tag : "");
        remove((dir + "/" + file).c_str());
    }
}

TEST_F(Program, WritesToStandardOutput) {
    ProgramRun run = run_glyphmill(dir, {"-o", "-", "--range", "65-66", "DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(files_in(dir).empty());
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(run.out, font, error)) << error;
    EXPECT_EQ(font.tag, "winDejaVuSans31x13");
    EXPECT_EQ(font.count, 2);
}

// Every bad option or value is one line and status 2, and nothing is written.
TEST_F(Program, RefusesBadOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::string report;
    };
    std::string not_a_font = root + "/text.ttf";
    write_file(not_a_font, "not a font\n");
    std::string bdf = root + "/test.bdf";
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    const Case cases[] = {
        {{"--frob", "DejaVu Sans"}, "glyphmill: unknown option --frob"},
        {{"-x"}, "glyphmill: unknown option -x"},
        {{"--pixels", "0", "DejaVu Sans"}, "glyphmill: --pixels takes a whole number"},
        {{"--charset", "klingon", "DejaVu Sans"}, "glyphmill: --charset takes ansi"},
        {{"--range", "9-3", "DejaVu Sans"}, "glyphmill: --range takes FIRST-LAST"},
        {{"--name", "9lives", "DejaVu Sans"}, "glyphmill: --name takes a C identifier"},
        {{"-o"}, "glyphmill: -o needs a value"},
        {{"DejaVu Sans", "--bold"}, "glyphmill: options go before the face: --bold"},
        {{"--bold", "3"}, "the font numbered 3 has its own"},
        {{"-o", "missing/font.c", "DejaVu Sans"},
         "glyphmill: cannot write missing/font.c: No such file or directory"},
        {{"--cell", "300", "DejaVu Sans"},
         "glyphmill: cannot capture DejaVu Sans: glyph 0x1e measures"},
        {{"--pixels", "250", "DejaVu Sans"}, "glyphmill: cannot capture DejaVu Sans: glyph 0x"},
        {{"--preview"}, "glyphmill: --preview needs a value"},
        {{"--preview", "missing/p.png", "DejaVu Sans"},
         "glyphmill: cannot write missing/p.png: No such file or directory"},
        {{"--font-file", "missing.ttf"},
         "glyphmill: cannot open the font file missing.ttf: No such file or directory"},
        {{"--font-file", not_a_font + "/font.ttf"},
         "glyphmill: cannot open the font file " + not_a_font + "/font.ttf: Not a directory"},
        {{"--font-file", not_a_font}, "glyphmill: " + not_a_font + " holds no font that can be"},
        {{"--font-file", bdf, "DejaVu Sans"},
         "glyphmill: " + bdf + " holds no face \"DejaVu Sans\", only Glyphmill Test"},
        {{"--font-file", bdf, "2"}, "glyphmill: --font-file takes a face of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ProgramRun run = run_glyphmill(dir, c.arguments);
        EXPECT_EQ(run.status, 2);
        expect_one_line_report(run, c.report);
        EXPECT_TRUE(files_in(dir).empty());
    }
    // A font file that cannot be read; a superuser reads anything, so the program runs as nobody.
    chmod(bdf.c_str(), 0);
    Setting unprivileged;
    unprivileged.unprivileged = true;
    ProgramRun run = run_glyphmill(dir, {"--font-file", bdf}, unprivileged);
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run,
                           "glyphmill: cannot open the font file " + bdf + ": Permission denied");
    EXPECT_TRUE(files_in(dir).empty());
}

TEST_F(Program, DirectoryThatCannotTakeFilesFailsCleanly) {
    Setting removed;
    removed.working_directory_removed = true;
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"}, removed);
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write winDejaVuSans31x13.c: No such file or directory");
    mkdir(dir.c_str(), 0500);
    Setting unprivileged;
    unprivileged.unprivileged = true;
    run = run_glyphmill(dir, {"DejaVu Sans"}, unprivileged);
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write winDejaVuSans31x13.c: Permission denied");
    EXPECT_TRUE(files_in(dir).empty());
}

TEST_F(Program, FailedWriteLeavesTheEarlierFileUntouched) {
    write_file(dir + "/winDejaVuSans31x13.c", "old\n");
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"}, {{}, 4096});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write winDejaVuSans31x13.c: File too large");
    EXPECT_EQ(files_in(dir), std::set<std::string>({"winDejaVuSans31x13.c"}));
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c"), "old\n");
}

TEST_F(Program, FailedRenameLeavesNoTemporaryFile) {
    mkdir((dir + "/winDejaVuSans31x13.c").c_str(), 0700);
    write_file(dir + "/winDejaVuSans31x13.c/keep", "kept\n");
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write winDejaVuSans31x13.c: ");
    EXPECT_EQ(files_in(dir), std::set<std::string>({"winDejaVuSans31x13.c"}));
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c/keep"), "kept\n");
}

// A fontconfig set-up that knows only the fonts in root/fonts, and hides bitmap fonts as many
// systems do.
std::string private_fonts(const std::string& root, bool hide_bitmaps) {
    std::string fonts = root + "/fonts";
    mkdir(fonts.c_str(), 0700);
    std::string config = root + "/fonts.conf";
    write_file(
        config,
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n  <cachedir>" +
            root + "/cache</cachedir>\n  <dir>" + fonts + "</dir>\n" +
            (hide_bitmaps ? "  <selectfont><rejectfont><pattern><patelt name=\"scalable\">"
                            "<bool>false</bool></patelt></pattern></rejectfont>"
                            "</selectfont>\n"
                          : "") +
            "</fontconfig>\n");
    return "FONTCONFIG_FILE=" + config;
}

TEST_F(Program, BitmapFontIsDrawnPixelForPixelEvenWhenHidden) {
    std::string fonts_conf = private_fonts(root, true);
    write_file(root + "/fonts/test.bdf", bdf_font("Glyphmill Test", 5));
    ProgramRun run = run_glyphmill(dir, {"Glyphmill Test"}, {{fonts_conf}});
    EXPECT_EQ(run.status, 1) << run.err;
    std::set<std::string> expected = {"winGlyphmillTest5x8.c"};
    ASSERT_EQ(files_in(dir), expected);
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(dir + "/winGlyphmillTest5x8.c"), font, error)) << error;
    EXPECT_EQ(font.first, 'A');
    ASSERT_EQ(font.count, 3);
    std::vector<std::string> a = {"  *  ", " * * ", "*   *", "*   *",
                                  "*****", "*   *", "*   *", "     "};
    std::vector<std::string> c = {" *** ", "*   *", "*    ", "*    ",
                                  "*    ", "*   *", " *** ", "     "};
    EXPECT_EQ(font.glyphs[0].picture, a);
    EXPECT_EQ(font.glyphs[2].picture, c);
    expect_round_trip("winGlyphmillTest5x8.c");
}

// A bitmap font stands in only for a name that no face Windows sees goes by, and only in a code
// page whose letters it has: a Courier BDF leaves Courier to Windows' own coure.fon, and a
// Latin BDF asked for in Cyrillic gives way to Windows' fallback face, Liberation Sans.
TEST_F(Program, BitmapFontOnlyWhereWindowsHasNoFace) {
    struct Case {
        std::vector<std::string> arguments;
        const char* file;
    };
    std::string fonts_conf = private_fonts(root, true);
    write_file(root + "/fonts/test.bdf", bdf_font("Glyphmill Test", 5));
    write_file(root + "/fonts/courier.bdf", bdf_font("Courier", 5));
    symlink("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
            (root + "/fonts/LiberationSans-Regular.ttf").c_str());
    for (const Case& c :
         {Case{{"Glyphmill Test"}, "winGlyphmillTest5x8.c"}, Case{{"Courier"}, "winCourier8x13.c"},
          Case{{"--charset", "russian", "Glyphmill Test"}, "winGlyphmillTest125114x12.c"}}) {
        SCOPED_TRACE(c.file);
        ProgramRun run = run_glyphmill(dir, c.arguments, {{fonts_conf}});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(files_in(dir), std::set<std::string>({c.file}));
        unlink((dir + "/" + c.file).c_str());
    }
}

TEST_F(Program, GlyphTooWideForTheTablesIsRefused) {
    std::string fonts_conf = private_fonts(root, false);
    write_file(root + "/fonts/wide.bdf", bdf_font("Glyphmill Wide", 300));
    ProgramRun run = run_glyphmill(dir, {"Glyphmill Wide"}, {{fonts_conf}});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot capture Glyphmill Wide: glyph 0x41 measures 300x8");
    EXPECT_TRUE(files_in(dir).empty());
}

TEST_F(Program, NoFontToOpenIsAClearError) {
    std::string fonts_conf = private_fonts(root, false);
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"}, {{fonts_conf}});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot open the font \"DejaVu Sans\"");
    EXPECT_TRUE(files_in(dir).empty());
}

// A font file goes to the Linux layer alone: fontconfig, pinned to a set-up that knows no font,
// or only the file's own family, learns nothing of it. The file's family is found by itself
// where it is new, must be named where it is installed already, and gives the same file as
// the installed font.
TEST_F(Program, FontFileIsCapturedWithoutInstallingIt) {
    const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ProgramRun installed = run_glyphmill(dir, {"-o", "../installed.c", "DejaVu Sans"});
    ASSERT_EQ(installed.status, 1) << installed.err;
    std::string knows_none = private_fonts(root, false);
    ProgramRun run = run_glyphmill(dir, {"--font-file", file}, {{knows_none}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(files_in(dir), std::set<std::string>({"winDejaVuSans31x13.c"}));
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c"), read_file(root + "/installed.c"));
    EXPECT_EQ(files_in(root + "/fonts"), std::set<std::string>());
    remove((dir + "/winDejaVuSans31x13.c").c_str());

    symlink(file.c_str(), (root + "/fonts/DejaVuSans.ttf").c_str());
    run = run_glyphmill(dir, {"--font-file", file}, {{knows_none}});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "the family of " + file + " is installed already; give its face");
    EXPECT_TRUE(files_in(dir).empty());
    run = run_glyphmill(dir, {"--font-file", file, "DejaVu Sans"}, {{knows_none}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c"), read_file(root + "/installed.c"));
}

// The ink of every preview is exactly the tables of the file written with it, for every face
// the tests capture, at sizes that take each scale, and for a font file.
TEST_F(Program, PreviewInkIsTheTables) {
    std::string bdf = root + "/test.bdf";
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    const std::vector<std::vector<std::string>> cases = {
        {"DejaVu Sans"},
        {"DejaVu Sans Mono"},
        {"DejaVu Serif"},
        {"Liberation Sans"},
        {"Liberation Serif"},
        {"Liberation Mono"},
        {"1"},
        {"2"},
        {"3"},
        {"4"},
        {"--pixels", "6", "DejaVu Sans"},
        {"--pixels", "12", "--bold", "--charset", "russian", "DejaVu Sans"},
        {"--cell", "20", "--italic", "DejaVu Serif"},
        {"--pixels", "48", "--range", "0x40-0x5f", "DejaVu Sans"},
        {"--font-file", bdf},
    };
    for (std::vector<std::string> arguments : cases) {
        SCOPED_TRACE(arguments.back());
        arguments.insert(arguments.begin(), {"--preview", "sheet.png", "-o", "font.c"});
        ProgramRun run = run_glyphmill(dir, arguments);
        ASSERT_EQ(run.status, 1) << run.err;
        ASSERT_EQ(files_in(dir), std::set<std::string>({"font.c", "sheet.png"}));
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_font_file(read_file(dir + "/font.c"), font, error)) << error;
        EXPECT_TRUE(check_preview_ink(read_file(dir + "/sheet.png"), font, error)) << error;
        remove((dir + "/font.c").c_str());
        remove((dir + "/sheet.png").c_str());
    }
}

// The picture and the file are put in place together or not at all.
TEST_F(Program, PreviewAndFileAreWrittenTogether) {
    // The picture cannot be put in place: the file stays as it was.
    mkdir((dir + "/sheet.png").c_str(), 0700);
    write_file(dir + "/sheet.png/keep", "kept\n");
    write_file(dir + "/font.c", "old file\n");
    ProgramRun run = run_glyphmill(dir, {"--preview", "sheet.png", "-o", "font.c", "DejaVu Sans"});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write sheet.png: ");
    EXPECT_EQ(files_in(dir), std::set<std::string>({"font.c", "sheet.png"}));
    EXPECT_EQ(read_file(dir + "/font.c"), "old file\n");
    EXPECT_EQ(files_in(dir + "/sheet.png"), std::set<std::string>({"keep"}));
    remove_tree(dir + "/sheet.png");

    // The C file cannot be put in place: the new picture goes again too.
    remove((dir + "/font.c").c_str());
    mkdir((dir + "/fonts").c_str(), 0700);
    mkdir((dir + "/fonts/winDejaVuSans31x13.c").c_str(), 0700);
    write_file(dir + "/fonts/winDejaVuSans31x13.c/keep", "kept\n");
    run = run_glyphmill(dir, {"--preview", "sheet.png", "-o", "fonts", "DejaVu Sans"});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write fonts/winDejaVuSans31x13.c: ");
    EXPECT_EQ(files_in(dir), std::set<std::string>({"fonts"}));
    EXPECT_EQ(files_in(dir + "/fonts"), std::set<std::string>({"winDejaVuSans31x13.c"}));
    remove_tree(dir + "/fonts");

    // With the file on standard output, the picture is still written whole.
    run = run_glyphmill(dir,
                        {"-o", "-", "--preview", "sheet.png", "--range", "65-66", "DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(run.out, font, error)) << error;
    EXPECT_TRUE(check_preview_ink(read_file(dir + "/sheet.png"), font, error)) << error;
}

// What someone else plants, in a folder both may write to, at the name a temporary file of
// the program's would have if it were made from the process id.
enum class Plant { link, pipe, file };
Plant planted;

void plant_at_predictable_name() {
    std::string name = "winDejaVuSans31x13.c." + std::to_string(getpid()) + ".tmp";
    bool done = true;
    if (planted == Plant::link) done = symlink("../victim", name.c_str()) == 0;
    if (planted == Plant::pipe) done = mkfifo(name.c_str(), 0666) == 0;
    if (planted == Plant::file) write_file(name, "planted\n");
    if (!done) _exit(98);
}

TEST_F(Program, NeverOpensANamePlantedBesideTheTarget) {
    write_file(root + "/victim", "secret\n");
    chmod((root + "/victim").c_str(), 0600);
    for (Plant plant : {Plant::link, Plant::pipe, Plant::file}) {
        SCOPED_TRACE(int(plant));
        planted = plant;
        Setting setting;
        setting.before_exec = plant_at_predictable_name;
        ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"}, setting);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(read_file(root + "/victim"), "secret\n");
        struct stat target;
        ASSERT_EQ(lstat((dir + "/winDejaVuSans31x13.c").c_str(), &target), 0);
        EXPECT_TRUE(S_ISREG(target.st_mode));
        EXPECT_EQ(target.st_mode & 07777, 0644u) << "the mode a new file of the user's gets";
        expect_round_trip("winDejaVuSans31x13.c");
        std::set<std::string> files = files_in(dir);
        EXPECT_EQ(files.size(), 2u) << "the target and what was planted, nothing else";
        for (const std::string& file : files) remove((dir + "/" + file).c_str());
    }
}

// Whatever a face holds, the report stays one line and sends nothing to the terminal.
TEST_F(Program, ReportsEscapeWhatWasGiven) {
    std::string fonts_conf = private_fonts(root, false);
    ProgramRun run = run_glyphmill(dir,
                                   {"evil\n\x1b]0;title\x07"
                                    "face\xc3\xa9"},
                                   {{fonts_conf}});
    EXPECT_EQ(run.status, 2);
    // The face is read in Windows' ANSI code page, as Windows hands it over: é is 0xE9.
    expect_one_line_report(run, "cannot open the font \"evil\\n\\x1b]0;title\\x07face\\xe9\"");
    run = run_glyphmill(dir, {"-o", "a\nb/c.c", "DejaVu Sans"});
    EXPECT_EQ(run.status, 2);
    expect_one_line_report(run, "cannot write a\\nb/c.c: No such file or directory");
}

} // namespace
