// The built glyphmill program run as a user runs it, each time in a directory of its own:
// exit status, the file it leaves, and the one line it says on failure.
#include "bdf_font.h"
#include "font_collection.h"
#include "fon_font.h"
#include "font_file.h"
#include "made_font_runs.h"
#include "capture_reader.h"
#include "preview_check.h"
#include "roundtrip.h"
#include "sfnt_font.h"
#include "test_files.h"
#include "ui_text.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    long peak_kilobytes = 0; // the most memory the process held, its pages before exec too
};

struct Setting {
    std::vector<std::string> environment;
    rlim_t file_size_limit = RLIM_INFINITY;
    bool working_directory_removed = false; // no one, not even a superuser, can write there
    bool unprivileged = false;              // started by a superuser, the program runs as nobody
    void (*before_exec)() = nullptr;        // runs in the program's working directory, with its pid
    // Sent to the program once it holds a temporary file in its folder, named or not.
    int stop_signal = 0;
};

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Whether the program holds a temporary file in dir: a name of its kind there, or a file it has
// open that has no name (O_TMPFILE), which the system shows as the folder, "#" and a number.
bool holds_temporary_file(pid_t program, const std::string& dir) {
    std::set<std::string> files = files_in(dir);
    if (std::any_of(files.begin(), files.end(), [](const std::string& name) {
            return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        }))
        return true;
    char* real = realpath(dir.c_str(), nullptr);
    std::string unnamed = std::string(real ? real : dir.c_str()) + "/#";
    free(real);
    std::string descriptors = "/proc/" + std::to_string(program) + "/fd";
    for (const std::string& descriptor : files_in(descriptors)) {
        std::string target(4096, '\0');
        ssize_t length =
            readlink((descriptors + "/" + descriptor).c_str(), target.data(), target.size());
        if (length > 0 && target.rfind(unnamed, 0) == 0) return true;
    }
    return false;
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
        // A test run in the background may have been started with these ignored.
        for (int stop : {SIGINT, SIGTERM, SIGHUP}) signal(stop, SIG_DFL);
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
    bool ended = false;
    rusage usage = {};
    // The program waits on a pipe at some point, so the signal reaches it mid-run.
    while (setting.stop_signal && !ended) {
        ended = wait4(child, &status, WNOHANG, &usage) == child;
        if (!ended && holds_temporary_file(child, dir)) {
            kill(child, setting.stop_signal);
            break;
        }
        usleep(1000);
    }
    if (!ended) wait4(child, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_kilobytes = usage.ru_maxrss;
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

// Said once the file is in place, when the cell cut off some glyph's ink.
const std::regex
    ink_loss_line("glyphmill: [0-9]+ glyphs? loses? (its|their) ink outside the [0-9]+-pixel cell; "
                  "(--cell [0-9]+|no --cell up to 255) keeps (it|them) whole\n");

// Said once the file is in place, when the face lacks some of the characters.
const std::regex missing_glyphs_line("glyphmill: [^\n]* has no glyph for [0-9]+ of [0-9]+ "
                                     "characters?: [^\n]*; (it is|they are) drawn as its box\n");

// What a run said besides that line, which most faces at their default size earn.
std::string without_ink_loss(const std::string& said) {
    return std::regex_replace(said, ink_loss_line, "");
}

// What a run said besides the lines about glyphs drawn cut or as the face's box.
std::string without_glyph_reports(const std::string& said) {
    return std::regex_replace(without_ink_loss(said), missing_glyphs_line, "");
}

TEST_F(Program, CapturesDejaVuSansIntoTheWorkingDirectory) {
    ProgramRun run = run_glyphmill(dir, {"DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "glyphmill: 21 glyphs lose their ink outside the 13-pixel cell; --cell 15 "
                       "keeps them whole\n");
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

// Windows draws another face for a name it cannot find; glyphmill says so in one line, and
// --strict refuses. A face found by any name Windows knows it by is no fallback.
TEST_F(Program, FallbackFaceIsNamedAndStrictRefusesIt) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line; // empty: the face asked for is the one drawn
    };
    const std::string instead = "; drawing Liberation Sans instead\n";
    const Case cases[] = {
        {{"DejaVu Sans Mnoo"}, "glyphmill: no face \"DejaVu Sans Mnoo\" is installed" + instead},
        {{"Helvetica"}, "glyphmill: no face \"Helvetica\" is installed" + instead},
        {{"--charset", "greek", "Tahoma"},
         "glyphmill: \"Tahoma\" has no face for code page 1253" + instead},
        // LOGFONT keeps 31 characters of the name, which is what Windows looked for.
        {{"A Face Name Longer Than Windows Keeps"},
         "glyphmill: no face \"A Face Name Longer Than Windows\" is installed" + instead},
        {{"DejaVu Sans"}, ""},
        {{"dejavu sans"}, ""},
        {{"DejaVu Sans Bold"}, ""}, // a full name
        {{"MS Shell Dlg"}, ""},     // Windows' substitute for Tahoma
        {{"--bold", "DejaVu Sans Mono"}, ""},
        {{}, ""},    // MS Sans Serif
        {{"3"}, ""}, // a stock font names no face
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--exit-zero", "-o", "font.c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(arguments.back());
        ProgramRun run = run_glyphmill(dir, arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(without_ink_loss(run.err), c.line);
        EXPECT_EQ(files_in(dir), std::set<std::string>{"font.c"});
        remove((dir + "/font.c").c_str());

        arguments.insert(arguments.begin(), "--strict");
        run = run_glyphmill(dir, arguments);
        if (c.line.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(files_in(dir), std::set<std::string>{"font.c"});
            remove((dir + "/font.c").c_str());
        } else {
            EXPECT_EQ(run.status, 2);
            expect_one_line_report(run, "--strict refuses to draw Liberation Sans instead");
            EXPECT_TRUE(files_in(dir).empty());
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
        EXPECT_TRUE(run.err.empty() || std::regex_match(run.err, ink_loss_line)) << run.err;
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
        {{"--cell", "250", "DejaVu Sans"}, "glyphmill: cannot capture DejaVu Sans: glyph 0x"},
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

// Runs glyphmill onto standard output with the fontconfig set-up given, for a font file that no
// installed font may stand in for, and reads the file it wrote.
bool capture_alone(const std::string& dir, const std::string& fonts_conf,
                   std::vector<std::string> arguments, ParsedFontFile& font) {
    arguments.insert(arguments.begin(), {"-o", "-"});
    ProgramRun run = run_glyphmill(dir, arguments, {{fonts_conf}});
    EXPECT_EQ(run.status, 1) << run.err;
    std::string error;
    bool parsed = parse_font_file(run.out, font, error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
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

// NanumGothic's head table box is narrower than its hinted '%' at 8 points (11 against 12
// pixels): the tables take the widest glyph as the maximum width, in the name too.
TEST_F(Program, GlyphWiderThanTheFontsMaximumRaisesIt) {
    const std::string file = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    std::string knows_none = private_fonts(root, false);
    ProgramRun run = run_glyphmill(dir, {"--font-file", file}, {{knows_none}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(files_in(dir), std::set<std::string>({"winNanumGothic12x13.c"}));
    ParsedFontFile font;
    std::string error;
    ASSERT_TRUE(parse_font_file(read_file(dir + "/winNanumGothic12x13.c"), font, error)) << error;
    EXPECT_EQ(font.max_width, 12);
    EXPECT_EQ(*std::max_element(font.widths.begin(), font.widths.end()), 12);
    expect_round_trip("winNanumGothic12x13.c");
}

// Ink the cell cuts off stays cut, as Windows draws it, but the user is told how many glyphs
// lost some and what cell keeps them whole; the preview frames them in orange. DejaVu Sans at
// 11 pixels loses the tops of the accents over À, Á, Â and Ã (not Ä's dots, nor Å's ring).
TEST_F(Program, InkOutsideTheCellIsReported) {
    struct Case {
        std::vector<std::string> arguments;
        const char* line;
        std::vector<int> cut;
    };
    const Case cases[] = {
        {{"--range", "0xc0-0xc5", "DejaVu Sans"},
         "glyphmill: 4 glyphs lose their ink outside the 13-pixel cell; --cell 15 keeps them "
         "whole\n",
         {0xc0, 0xc1, 0xc2, 0xc3}},
        {{"--range", "0xc2-0xc2", "-o", "-", "--pixels", "12", "DejaVu Sans"},
         "glyphmill: 1 glyph loses its ink outside the 14-pixel cell; --cell 15 keeps it whole\n",
         {0xc2}},
        {{"--range", "0xc4-0xc4", "DejaVu Sans"}, "", {}},
        {{"--range", "0xc0-0xc5", "--cell", "15", "DejaVu Sans"}, "", {}},
        {{"--range", "0x41-0x5a", "DejaVu Sans"}, "", {}},
        {{"--range", "0xc0-0xc5", "2"}, "", {}},
        // By code point the same: Ó and Й lose the tops of their acute and breve, Ä keeps its
        // dots whole.
        {{"--chars", "A\xc3\x84\xc3\x93\xd0\x99", "DejaVu Sans"},
         "glyphmill: 2 glyphs lose their ink outside the 14-pixel cell; --cell 15 keeps them "
         "whole\n",
         {0xd3, 0x419}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + c.arguments[1]);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"--preview", "../sheet.png"});
        if (c.arguments[0] == "--chars") arguments.insert(arguments.begin(), {"--pixels", "12"});
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end())
            arguments.insert(arguments.begin(), {"-o", "../font.c"});
        ProgramRun run = run_glyphmill(dir, arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, c.line);
        ParsedFontFile font;
        std::string error;
        std::string text = run.out.empty() ? read_file(root + "/font.c") : run.out;
        ASSERT_TRUE(parse_capture(text, font, error)) << error;
        std::string sheet = read_file(root + "/sheet.png");
        if (c.arguments[0] == "--chars") {
            std::vector<uint32_t> chosen;
            for (const ParsedGlyph& glyph : font.glyphs) chosen.push_back(uint32_t(glyph.code));
            EXPECT_EQ(preview_cut_points(sheet, font, chosen), c.cut);
        } else {
            EXPECT_EQ(preview_cut_codes(sheet, font), c.cut);
        }
    }
}

// A character the face has no glyph for is drawn as its box, as Windows draws it, and named on
// standard error: by code point in a capture by code point, with its code in a capture through
// a code page (DejaVu Sans Mono has no ہ nor ے of Windows-1256). Controls are never counted,
// characters that show nothing are named by code point alone, and at most ten are named.
// --strict refuses them with no file, unless --allow-missing lets them be drawn.
TEST_F(Program, MissingGlyphsAreNamedAndStrictRefusesThem) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* line;
    };
    const char* box = "; they are drawn as its box\n";
    const Case cases[] = {
        {{"--chars", "A\xe4\xb8\xad\xe2\x82\xac", "DejaVu Sans"},
         1,
         "glyphmill: DejaVu Sans has no glyph for 1 of 3 characters: \xe4\xb8\xad (U+4E2D); it "
         "is drawn as its box\n"},
        {{"--strict", "--chars", "A\xe4\xb8\xad", "DejaVu Sans"},
         2,
         "glyphmill: DejaVu Sans has no glyph for 1 of 2 characters: \xe4\xb8\xad (U+4E2D); "
         "--strict refuses to draw it as its box\n"},
        {{"--strict", "--allow-missing", "--unicode", "0x41,0x4E2D,0x2066", "DejaVu Sans"},
         1,
         "glyphmill: DejaVu Sans has no glyph for 2 of 3 characters: (U+2066), \xe4\xb8\xad "
         "(U+4E2D); they are drawn as its box\n"},
        {{"--unicode", "0-0x1f,0x41", "DejaVu Sans"}, 1, ""},
        {{"--unicode", "0x4E00-0x4E0B", "DejaVu Sans"}, 1, nullptr},
        {{"--charset", "arabic", "--range", "0xbf-0xc1", "DejaVu Sans Mono"},
         1,
         "glyphmill: DejaVu Sans Mono has no glyph for 1 of 3 characters: \xdb\x81 (U+06C1, "
         "0xc0); it is drawn as its box\n"},
        {{"--strict", "--charset", "arabic", "--range", "0xc0-0xc0", "DejaVu Sans Mono"},
         2,
         "glyphmill: DejaVu Sans Mono has no glyph for 1 of 1 character: \xdb\x81 (U+06C1, "
         "0xc0); --strict refuses to draw it as its box\n"},
        {{"--strict", "--range", "0x20-0x7e", "DejaVu Sans"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"-o", "../font.c", "--preview", "../sheet.png"});
        unlink((root + "/font.c").c_str());
        unlink((root + "/sheet.png").c_str());
        ProgramRun run = run_glyphmill(dir, arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.line)
            EXPECT_EQ(run.err, c.line);
        else
            EXPECT_EQ(run.err, std::string("glyphmill: DejaVu Sans has no glyph for 12 of 12 "
                                           "characters: \xe4\xb8\x80 (U+4E00), ") +
                                   "\xe4\xb8\x81 (U+4E01), \xe4\xb8\x82 (U+4E02), "
                                   "\xe4\xb8\x83 (U+4E03), \xe4\xb8\x84 (U+4E04), "
                                   "\xe4\xb8\x85 (U+4E05), \xe4\xb8\x86 (U+4E06), "
                                   "\xe4\xb8\x87 (U+4E07), \xe4\xb8\x88 (U+4E08), "
                                   "\xe4\xb8\x89 (U+4E09) and 2 more" +
                                   box);
        EXPECT_EQ(access((root + "/font.c").c_str(), F_OK) == 0, c.status == 1);
        EXPECT_EQ(access((root + "/sheet.png").c_str(), F_OK) == 0, c.status == 1);
    }
}

// A bitmap face has no character map: Windows draws a code of its range as the face's own glyph
// and any other code as its box, and draws a character by the byte its code page gives it
// without best fit (Ā is not drawn as A). The made FON Tiny holds A to Z, or in the Cyrillic
// set (1251) the codes 0xC0 to 0xFF, А to я, whose code 0xBF is ї. A BDF font of Unicode
// encoding draws by its own map: Glyphmill Test holds A to C.
TEST_F(Program, BitmapFacesMissingGlyphsAsWindowsDrawsThem) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string line;
    };
    std::string latin = root + "/tiny.fon", cyrillic = root + "/cyrillic.fon";
    std::string bdf = root + "/test.bdf";
    std::vector<uint8_t> fon = fon_font('A', 'Z', 0);
    write_file(latin, std::string(fon.begin(), fon.end()));
    fon = fon_font(0xC0, 0xFF, 204);
    write_file(cyrillic, std::string(fon.begin(), fon.end()));
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    const Case cases[] = {
        {{"--font-file", latin}, 1, ""},
        {{"--font-file", latin, "--chars", "AZ"}, 1, ""},
        {{"--font-file", latin, "--unicode", "0-0x1f,0x41"}, 1, ""},
        {{"--font-file", latin, "--chars", "Aa\xc3\xa9\xe4\xb8\xad\xc4\x80"},
         1,
         "glyphmill: Tiny has no glyph for 4 of 5 characters: a (U+0061), \xc3\xa9 (U+00E9), "
         "\xc4\x80 (U+0100), \xe4\xb8\xad (U+4E2D); they are drawn as its box\n"},
        {{"--strict", "--font-file", latin, "--chars", "A\xe4\xb8\xad"},
         2,
         "glyphmill: Tiny has no glyph for 1 of 2 characters: \xe4\xb8\xad (U+4E2D); --strict "
         "refuses to draw it as its box\n"},
        {{"--font-file", latin, "--range", "0x40-0x5b"},
         1,
         "glyphmill: Tiny has no glyph for 2 of 28 characters: @ (U+0040, 0x40), [ (U+005B, "
         "0x5b); they are drawn as its box\n"},
        {{"--strict", "--allow-missing", "--font-file", latin, "--range", "0x5a-0x5b"},
         1,
         "glyphmill: Tiny has no glyph for 1 of 2 characters: [ (U+005B, 0x5b); it is drawn as "
         "its box\n"},
        {{"--font-file", cyrillic, "--charset", "russian", "--range", "0xbf-0xc0"},
         1,
         "glyphmill: Tiny has no glyph for 1 of 2 characters: \xd1\x97 (U+0457, 0xbf); it is "
         "drawn as its box\n"},
        {{"--font-file", bdf, "--chars", "ABC\xc3\xa9\xe4\xb8\xad"},
         1,
         "glyphmill: Glyphmill Test has no glyph for 2 of 5 characters: \xc3\xa9 (U+00E9), "
         "\xe4\xb8\xad (U+4E2D); they are drawn as its box\n"},
        {{"--font-file", bdf, "--range", "0x40-0x43"},
         1,
         "glyphmill: Glyphmill Test has no glyph for 1 of 4 characters: @ (U+0040, 0x40); it is "
         "drawn as its box\n"},
    };
    std::string knows_none = private_fonts(root, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"-o", "../font.c"});
        unlink((root + "/font.c").c_str());
        ProgramRun run = run_glyphmill(dir, arguments, {{knows_none}});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(access((root + "/font.c").c_str(), F_OK) == 0, c.status == 1);
    }
}

// A monospaced face's glyph that advances by exactly twice OS/2 xAvgCharWidth, scaled, takes
// twice the rounded average, as on Windows; other advances stay as hinted. Latin Modern Mono's
// 525 units against an average of 500 are never doubled. AR PL UMing's full-width glyphs
// (1024 units, an average of 512) are 2 x 6 at 11 pixels although hinted to 11, while at 16
// pixels the ellipsis hinted to 17 stays 17.
TEST_F(Program, MonospacedWideGlyphsAdvanceAsOnWindows) {
    const std::string lm_mono = "/usr/share/texmf/fonts/opentype/public/lm/lmmono10-regular.otf";
    const std::string uming = "/usr/share/fonts/truetype/arphic/uming.ttc";
    struct Case {
        std::vector<std::string> arguments;
        int code;
        int width;
    };
    const Case cases[] = {
        {{"--font-file", lm_mono}, 'A', 6},
        {{"--font-file", lm_mono}, 0x85, 6},
        {{"--font-file", lm_mono, "--pixels", "20"}, 'W', 11},
        {{"--font-file", uming, "--pixels", "11"}, 0x85, 12},
        {{"--font-file", uming, "--pixels", "11"}, 'A', 6},
        {{"--font-file", uming, "--pixels", "16"}, 0x85, 17},
        {{"--font-file", uming, "--pixels", "16"}, 0x84, 16},
        {{"--font-file", uming, "--pixels", "17"}, 0x84, 18},
        {{"--font-file", uming, "--pixels", "17"}, 0x89, 16},
    };
    std::string knows_none = private_fonts(root, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + std::to_string(c.code));
        ParsedFontFile font;
        ASSERT_TRUE(capture_alone(dir, knows_none, c.arguments, font));
        ASSERT_GE(c.code, font.first);
        ASSERT_LT(c.code, font.first + font.count);
        EXPECT_EQ(font.widths[size_t(c.code - font.first)], c.width);
    }
}

// Bold made up for a face that has a bitmap strike at the size is the strike's glyph laid over
// itself one pixel to the right, as Windows makes it, not the emboldened outline; and every
// emboldened glyph is one pixel wider, one of no width too.
TEST_F(Program, MadeUpBoldOfABitmapStrikeAsOnWindows) {
    const std::string uming = "/usr/share/fonts/truetype/arphic/uming.ttc";
    const std::string zenhei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    struct Case {
        std::vector<std::string> arguments;
        int code;
        int width;
        std::vector<std::string> picture; // empty: not compared
    };
    const Case cases[] = {
        {{"--font-file", uming, "--pixels", "12", "--bold"},
         'H',
         7,
         {"       ", "**  ** ", "**  ** ", "**  ** ", "**  ** ", "****** ", "**  ** ", "**  ** ",
          "**  ** ", "**  ** ", "**  ** ", "       ", "       "}},
        {{"--font-file", zenhei, "--bold", "WenQuanYi Zen Hei Sharp"}, 0x01, 1, {}},
    };
    std::string knows_none = private_fonts(root, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + std::to_string(c.code));
        ParsedFontFile font;
        ASSERT_TRUE(capture_alone(dir, knows_none, c.arguments, font));
        ASSERT_GE(c.code, font.first);
        ASSERT_LT(c.code, font.first + font.count);
        const ParsedGlyph& glyph = font.glyphs[size_t(c.code - font.first)];
        EXPECT_EQ(glyph.width, c.width);
        if (!c.picture.empty()) {
            EXPECT_EQ(glyph.picture, c.picture);
        }
    }
}

// The cell comes from a VDMX table measured over the Windows ANSI glyphs (bCharSet 1) where it
// lists the em, as on Windows, and never from one over all glyphs (Tahoma's, bCharSet 0); a
// cell height asked for takes the largest em that the table fits in it, or OS/2 alone where it
// fits none. Advances are the hinted outline's, not an hdmx table's.
TEST_F(Program, CellFromVdmxAndAdvancesWithoutHdmxAsOnWindows) {
    const std::string gentium = "/usr/share/fonts/truetype/gentium/Gentium-R.ttf";
    const std::string ezra = "/usr/share/fonts/truetype/ezra/SILEOT.ttf";
    const std::string pt_sans = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";
    const std::string tahoma = "/usr/share/wine/fonts/tahoma.ttf";
    struct Case {
        std::vector<std::string> arguments;
        int height;
        int code; // 0: no width compared
        int width;
    };
    const Case cases[] = {
        {{"--font-file", gentium}, 14, '$', 5},
        {{"--font-file", gentium, "--cell", "15"}, 15, 0, 0},
        {{"--font-file", gentium, "--cell", "9"}, 9, 0, 0},
        {{"--font-file", ezra}, 17, 0, 0},
        {{"--font-file", pt_sans}, 14, 'a', 5},
        {{"--font-file", pt_sans}, 14, 't', 4},
        {{"--font-file", tahoma, "--pixels", "16"}, 19, 0, 0},
    };
    std::string knows_none = private_fonts(root, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments.back());
        ParsedFontFile font;
        ASSERT_TRUE(capture_alone(dir, knows_none, c.arguments, font));
        EXPECT_EQ(font.height, c.height);
        if (c.code) {
            EXPECT_EQ(font.widths[size_t(c.code - font.first)], c.width);
        }
    }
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
// where it is new, is found by its own name table where it is installed already, and gives the
// same file as the installed font.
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
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c"), read_file(root + "/installed.c"));
    remove((dir + "/winDejaVuSans31x13.c").c_str());
    run = run_glyphmill(dir, {"--font-file", file, "DejaVu Sans"}, {{knows_none}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(read_file(dir + "/winDejaVuSans31x13.c"), read_file(root + "/installed.c"));
}

// Windows' rules for reading a font, each shown by a font made here: which code pages its OS/2
// code-page bits give it, which range its OS/2 character indexes give it, its family from
// Macintosh names, and a BDF font that names no character set. Fontconfig lists the made fonts
// marked installed, and Liberation Sans as the fallback face.
TEST_F(Program, MadeFontsAreReadAsWindowsReadsThem) {
    std::string fonts_conf = private_fonts(root, false);
    std::string files = root + "/files";
    mkdir(files.c_str(), 0700);
    symlink("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
            (root + "/fonts/LiberationSans-Regular.ttf").c_str());
    for (const MadeFontFile& file : made_font_files())
        write_file((file.installed ? root + "/fonts/" : files + "/") + file.name, file.content);
    for (const MadeFontRun& made_run : made_font_runs()) {
        SCOPED_TRACE(made_run.rule);
        std::vector<std::string> arguments;
        for (const std::string& argument : made_run.arguments)
            arguments.push_back(with_made_font_paths(argument, files));
        ProgramRun run = run_glyphmill(dir, arguments, {{fonts_conf}});
        EXPECT_EQ(run.status, made_run.status) << run.err;
        EXPECT_EQ(without_glyph_reports(run.err), with_made_font_paths(made_run.said, files));
        std::set<std::string> written = files_in(dir);
        ASSERT_EQ(written.size(), made_run.status == 1 ? 1u : 0u);
        if (written.empty()) continue;
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_capture(read_file(dir + "/" + *written.begin()), font, error)) << error;
        EXPECT_EQ(font.first, made_run.first);
        EXPECT_EQ(font.count, made_run.count);
        if (!made_run.written.empty()) {
            EXPECT_EQ(*written.begin(), made_run.written);
        }
        for (const ParsedGlyph& glyph : font.glyphs)
            if (glyph.code == 'A' && std::ranges::count(made_run.arguments, "--italic")) {
                EXPECT_EQ(picture_leans(glyph.picture), made_run.leans);
            }
        int inked_high = 0;
        for (const ParsedGlyph& glyph : font.glyphs)
            inked_high += glyph.code >= 0x80 &&
                          std::ranges::any_of(glyph.picture, [](const std::string& row) {
                              return row.find('*') != std::string::npos;
                          });
        if (made_run.inked_high >= 0) {
            EXPECT_EQ(inked_high, made_run.inked_high);
        }
        remove((dir + "/" + *written.begin()).c_str());
    }
}

// Windows draws a right-to-left mark, and a character of a script it shapes that the face
// lacks, through its complex-script path: as the face's blank and as its OS/2 usDefaultChar
// (the blank again in this face), painting only the blank's advance of the cell, so that the
// rest keeps the ink of the character drawn before it. Every other character the face lacks
// is its glyph 0, the box. Through a code page and by code point alike.
TEST_F(Program, ComplexScriptPathDrawsStandIns) {
    std::string fonts_conf = private_fonts(root, false);
    const std::string font_file = root + "/stand-in.ttf";
    for (const MadeFontFile& file : made_font_files())
        if (file.name == "stand-in.ttf") write_file(font_file, file.content);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::pair<int, int>> stood_in; // a code, and the code drawn before it
        std::vector<int> boxes;                    // codes drawn as glyph 0, the box
    };
    const Case cases[] = {
        {{"--charset", "hebrew"}, {{0xE0, 0xDF}, {0xFE, 0xFD}}, {0xC0, 0xFD}},
        {{"--unicode", "0x20,0x41,0x5B0,0x5D0,0x627,0xE01,0x200E,0x200F"},
         {{0x5D0, 0x5B0}, {0xE01, 0x627}, {0x200F, 0x200E}},
         {0x5B0, 0x627, 0x200E}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = test.arguments;
        arguments.insert(arguments.end(), {"--font-file", font_file, "-o", "font.c"});
        SCOPED_TRACE(arguments[1]);
        ProgramRun run = run_glyphmill(dir, arguments, {{fonts_conf}});
        ASSERT_EQ(run.status, 1) << run.err;
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_capture(read_file(dir + "/font.c"), font, error)) << error;
        remove((dir + "/font.c").c_str());
        std::map<int, const ParsedGlyph*> glyphs;
        for (const ParsedGlyph& glyph : font.glyphs) glyphs[glyph.code] = &glyph;
        ASSERT_TRUE(glyphs.count(' ') && glyphs.count(test.boxes[0]));
        const int painted = glyphs[' ']->width;
        ASSERT_GT(painted, 0);
        const std::vector<std::string>& box = glyphs[test.boxes[0]]->picture;
        EXPECT_TRUE(std::any_of(box.begin(), box.end(), [](const std::string& row) {
            return row.find('*') != std::string::npos;
        }));
        for (int code : test.boxes) {
            ASSERT_TRUE(glyphs.count(code)) << code;
            EXPECT_EQ(glyphs[code]->picture, box) << code;
        }
        for (auto [code, before] : test.stood_in) {
            ASSERT_TRUE(glyphs.count(code) && glyphs.count(before)) << code;
            std::vector<std::string> kept = glyphs[before]->picture;
            for (std::string& row : kept)
                row.replace(0, std::min(row.size(), size_t(painted)), size_t(painted), ' ');
            EXPECT_EQ(glyphs[code]->picture, kept) << code;
            EXPECT_NE(glyphs[code]->picture, glyphs[before]->picture) << code;
        }
    }
}

// How Windows makes up the styles a face lacks, each shown by a font made here.
// Italic is rendered into the slant of the upright glyph's whole-pixel box, not into the
// slanted outline's own, narrower box: the bilevel rasteriser's dropout control sets the pixel
// left of a stroke too thin to cover a pixel's centre only where that pixel is inside the box,
// so the foot of the leaning needle lands in column 3, as Windows draws it, and not in column 4.
// Bold is made from a face whose OS/2 fsSelection says regular, whatever its usWeightClass says,
// each glyph one pixel wider (the box 6 pixels wide at 11 to the em, its advance 7), and from
// none whose fsSelection says bold.
TEST_F(Program, MadeUpStylesAreDrawnAsWindowsDrawsThem) {
    struct Case {
        const char* font;
        const char* style;
        std::vector<std::string> picture; // where the case is about the pixels
        int width;
    };
    const std::vector<Case> cases = {
        {"slanted-rim.ttf",
         "--italic",
         {"       ", "       ", "       ", "    *  ", "    *  ", "    *  ", "   *   ", "   *   ",
          "       ", "       ", "       "},
         7},
        {"heavy-regular.ttf", "--bold", {}, 8},
        {"heavy-regular.otf", "--bold", {}, 8},
        {"light-bold.ttf", "--bold", {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        std::string font = root + "/" + c.font;
        for (const MadeFontFile& file : made_font_files())
            if (file.name == c.font) write_file(font, file.content);
        ProgramRun run = run_glyphmill(
            dir, {c.style, "--pixels", "11", "--range", "0x41-0x41", "--font-file", font}, {});
        ASSERT_EQ(run.status, 1) << run.err;
        std::set<std::string> written = files_in(dir);
        ASSERT_EQ(written.size(), 1u);
        ParsedFontFile parsed;
        std::string error;
        ASSERT_TRUE(parse_font_file(read_file(dir + "/" + *written.begin()), parsed, error))
            << error;
        ASSERT_EQ(parsed.glyphs.size(), 1u);
        EXPECT_EQ(parsed.glyphs[0].width, c.width);
        if (!c.picture.empty()) {
            EXPECT_EQ(parsed.glyphs[0].picture, c.picture);
        }
        remove((dir + "/" + *written.begin()).c_str());
    }
}

// The complex-script path draws Tamil's O sign as its parts, the E sign (the made face's blank)
// and then the AA sign (a box) at the blank's advance, in the cell that the O sign's own glyph
// measures; its AU sign stays whole, and so does the O sign where the face's GSUB lists Tamil
// without a feature that the path shapes it with.
TEST_F(Program, ComplexScriptPathSplitsTwoPartVowels) {
    std::string fonts_conf = private_fonts(root, false);
    const std::pair<const char*, bool> cases[] = {{"split-vowels.ttf", true},
                                                  {"split-vowels-ccmp.ttf", false}};
    for (auto [name, split] : cases) {
        SCOPED_TRACE(name);
        const std::string font_file = root + "/" + name;
        for (const MadeFontFile& file : made_font_files())
            if (file.name == name) write_file(font_file, file.content);
        ProgramRun run = run_glyphmill(
            dir,
            {"--unicode", "0x41,0xBBE,0xBC6,0xBCA,0xBCC", "--font-file", font_file, "-o", "font.c"},
            {{fonts_conf}});
        ASSERT_EQ(run.status, 1) << run.err;
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_capture(read_file(dir + "/font.c"), font, error)) << error;
        remove((dir + "/font.c").c_str());
        std::map<int, const ParsedGlyph*> glyphs;
        for (const ParsedGlyph& glyph : font.glyphs) glyphs[glyph.code] = &glyph;
        for (int code : {0x41, 0xBBE, 0xBC6, 0xBCA, 0xBCC}) ASSERT_TRUE(glyphs.count(code)) << code;
        const std::vector<std::string>& box = glyphs[0x41]->picture;
        EXPECT_EQ(glyphs[0xBBE]->picture, box);
        EXPECT_EQ(glyphs[0xBCC]->picture, box);
        EXPECT_EQ(glyphs[0xBCA]->width, glyphs[0x41]->width);
        const size_t blank = size_t(glyphs[0xBC6]->width);
        ASSERT_GT(blank, 0u);
        std::vector<std::string> shifted = box;
        for (std::string& row : shifted)
            row = (std::string(blank, ' ') + row).substr(0, row.size());
        EXPECT_EQ(glyphs[0xBCA]->picture, split ? shifted : box);
        EXPECT_NE(shifted, box);
    }
}

// What the complex-script path draws for a character alone, each in a capture of its own, in
// faces made here whose glyphs are all one box but the blank: the box, nothing, or the box
// after the blank, where a sequence ends with the box or is drawn right to left, or glyph 0 (a
// box too, drawn as Latin's U+0100, which the faces lack, is). The shaped
// faces are those of the made-font runs, with the reason for each glyph; stand-in.ttf lacks
// every character but U+0020 to U+007E and has the blank for its default character, and
// null-default.ttf maps U+0000 to the box with usDefaultChar 0.
TEST_F(Program, ComplexScriptPathDrawsWhatWindowsDraws) {
    enum class Drawn { box, glyph_zero, blank, after_blank };
    struct Case {
        const char* font;
        uint32_t point;
        Drawn drawn;
    };
    const Case cases[] = {
        {"shaped-alone.ttf", 0x628, Drawn::blank},       // isol
        {"shaped-alone.ttf", 0x62A, Drawn::box},         // no isol lookup, no presentation form
        {"shaped-alone.ttf", 0x62B, Drawn::after_blank}, // ccmp's split, not joined again
        {"shaped-alone.ttf", 0xE01, Drawn::blank},       // ccmp's two single substitutions
        {"shaped-alone.ttf", 0xE33, Drawn::blank},       // ccmp's split, joined again
        {"shaped-forms.ttf", 0x600, Drawn::box},         // a number sign is not shaped
        {"shaped-forms.ttf", 0x628, Drawn::blank},       // its isolated presentation form
        {"shaped-forms.ttf", 0x62A, Drawn::blank},       // the default character for it
        {"shaped-unlisted.ttf", 0x628, Drawn::box},      // Arabic not shaped
        {"shaped-unlisted.ttf", 0x62B, Drawn::box},      // Arabic not shaped
        {"stand-in.ttf", 0x378, Drawn::glyph_zero},      // unassigned Greek
        {"stand-in.ttf", 0x5B0, Drawn::glyph_zero},      // a Hebrew point
        {"stand-in.ttf", 0x5D0, Drawn::blank},           // a Hebrew letter
        {"stand-in.ttf", 0x600, Drawn::glyph_zero},      // an Arabic number sign
        {"stand-in.ttf", 0x628, Drawn::glyph_zero},      // Arabic, without GSUB
        {"stand-in.ttf", 0x800, Drawn::blank},           // Samaritan
        {"stand-in.ttf", 0x8A0, Drawn::blank},           // Arabic Extended-A
        {"stand-in.ttf", 0xB80, Drawn::blank},           // unassigned Tamil
        {"stand-in.ttf", 0xB95, Drawn::glyph_zero},      // Tamil, without GSUB
        {"stand-in.ttf", 0xD85, Drawn::blank},           // Sinhala
        {"stand-in.ttf", 0xDDA, Drawn::blank},           // a Sinhala sign, in two parts
        {"stand-in.ttf", 0xE5C, Drawn::blank},           // unassigned Thai
        {"stand-in.ttf", 0xA840, Drawn::blank},          // Phags-pa
        {"null-default.ttf", 0x5D0, Drawn::blank},       // glyph 0, blank in this face
    };
    std::string fonts_conf = private_fonts(root, false);
    auto capture = [&](const std::string& font, const std::string& points) {
        ProgramRun run = run_glyphmill(
            dir, {"--unicode", points, "--font-file", root + "/" + font, "-o", "font.c"},
            {{fonts_conf}});
        EXPECT_EQ(run.status, 1) << run.err;
        ParsedFontFile parsed;
        std::string error;
        EXPECT_TRUE(parse_capture(read_file(dir + "/font.c"), parsed, error)) << error;
        remove((dir + "/font.c").c_str());
        return parsed;
    };
    for (const MadeFontFile& file : made_font_files())
        write_file(root + "/" + file.name, file.content);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.point));
        ParsedFontFile plain = capture(c.font, "0x20,0x41,0x100");
        ASSERT_EQ(plain.glyphs.size(), 3u);
        const std::vector<std::string>& box = plain.glyphs[1].picture;
        const size_t blank = size_t(plain.glyphs[0].width);
        ParsedFontFile shaped = capture(c.font, std::to_string(c.point));
        ASSERT_EQ(shaped.glyphs.size(), 1u);
        std::vector<std::string> expected =
            c.drawn == Drawn::glyph_zero ? plain.glyphs[2].picture : box;
        for (std::string& row : expected) {
            if (c.drawn == Drawn::blank) row.assign(row.size(), ' ');
            if (c.drawn == Drawn::after_blank)
                row = (std::string(blank, ' ') + row).substr(0, row.size());
        }
        EXPECT_EQ(shaped.glyphs[0].picture, expected);
    }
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

// What is in a folder after a run: every name below it, and what it is. A regular file is
// "font" when it parses as a capture, "picture" for a PNG, "bdf" for a BDF font, else "=" and
// its text, with its mode added where it is not the usual 0644.
std::map<std::string, std::string> describe_tree(const std::string& dir,
                                                 const std::string& prefix = "") {
    std::map<std::string, std::string> tree;
    for (const std::string& name : files_in(dir)) {
        std::string path = dir + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) continue;
        std::string& what = tree[prefix + name];
        if (S_ISLNK(status.st_mode)) {
            std::string target(4096, '\0');
            target.resize(size_t(std::max(0L, long(readlink(path.c_str(), target.data(), 4096)))));
            what = "->" + target;
        } else if (S_ISFIFO(status.st_mode)) {
            what = "fifo";
        } else if (S_ISSOCK(status.st_mode)) {
            what = "socket";
        } else if (S_ISDIR(status.st_mode)) {
            what = "folder";
            tree.merge(describe_tree(path, prefix + name + "/"));
        } else {
            std::string text = read_file(path);
            ParsedFontFile font;
            std::string error;
            if (parse_font_file(text, font, error))
                what = "font";
            else if (text.rfind("\x89PNG", 0) == 0)
                what = "picture";
            else if (text.rfind("STARTFONT", 0) == 0)
                what = "bdf";
            else
                what = "=" + text;
            if ((status.st_mode & 07777) != 0644) {
                char mode[8];
                snprintf(mode, sizeof mode, " %04o", unsigned(status.st_mode & 07777));
                what += mode;
            }
        }
    }
    return tree;
}

void make_socket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

// The reading end of the pipe a row writes into, opened before the run without waiting for a
// writer; a small capture fits the pipe's buffer, so the run does not wait for it either.
int pipe_reader = -1;

// A folder's names handed to nobody, so that an unprivileged run may write there; a name that
// a row gave to someone else stays theirs.
void give_to_nobody(const std::string& path) {
    const uid_t nobody = 65534;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return;
    if (status.st_uid == geteuid()) {
        EXPECT_EQ(lchown(path.c_str(), nobody, nobody), 0) << path;
    }
    if (S_ISDIR(status.st_mode))
        for (const std::string& name : files_in(path)) give_to_nobody(path + "/" + name);
}

// Someone who is neither the user, nor nobody, nor root: a number no account has.
const uid_t stranger = 54321;

// A folder that anyone may add names to, where only a name's owner may remove it, as /tmp.
void share_like_tmp() {
    EXPECT_EQ(chmod(".", 01777), 0);
}

void link_as(const char* target, const char* name, uid_t owner) {
    EXPECT_EQ(symlink(target, name), 0) << name;
    EXPECT_EQ(lchown(name, owner, owner), 0) << name;
}

const char menu[] = "Men\xc3\xbc\n";
const char source[] = "puts(\"Gr\xc3\xb6\xc3\x9f\x65\");\n";
const char catalogue[] = "msgid \"Size\"\nmsgstr \"\xd0\xa0\"\n";
const char strings[] = "80\tGr\xc3\xb6\xc3\x9f\x65\n";

struct HostileOutput {
    const char* name;
    void (*set_up)();                   // runs in the row's folder
    std::vector<std::string> arguments; // before the face: DejaVu Sans, or the font file's
    int status;
    std::string report; // a part of the one line said; none when the run succeeds
    std::map<std::string, std::string> after;
    bool pipe_gets_font = false;
    bool needs_root = false; // gives a name to another user
};

const std::string face = "DejaVu Sans";
const std::string bdf = bdf_font("Glyphmill Test", 5);
// A path past the 1,023 characters a fixed buffer once held: six folders of 200 characters.
const std::string folder_part(200, 'd');

std::string deep_folder() {
    std::string path = folder_part;
    for (int level = 1; level < 6; ++level) path += "/" + folder_part;
    return path;
}

std::map<std::string, std::string> deep_tree() {
    std::map<std::string, std::string> tree;
    std::string path = folder_part;
    for (int level = 0; level < 6; ++level, path += "/" + folder_part) tree[path] = "folder";
    tree[deep_folder() + "/font.c"] = "font";
    return tree;
}

// Outputs that are not plain new files. Each row runs in a folder of its own.
const HostileOutput hostile_outputs[] = {
    {"character device", [] {}, {"-o", "/dev/null"}, 1, "", {}},
    {"character device with a picture",
     [] {},
     {"-o", "/dev/null", "--preview", "sheet.png"},
     1,
     "",
     {{"sheet.png", "picture"}}},
    {"pipe",
     [] {
         mkfifo("pipe", 0644);
         pipe_reader = open("pipe", O_RDONLY | O_NONBLOCK);
     },
     {"-o", "pipe"},
     1,
     "",
     {{"pipe", "fifo"}},
     true},
    {"socket",
     [] { make_socket("socket"); },
     {"-o", "socket"},
     2,
     "cannot write socket: it is a socket, which takes no file",
     {{"socket", "socket"}}},
    {"symbolic link",
     [] {
         write_file("real.c", "old\n");
         symlink("real.c", "link.c");
     },
     {"-o", "link.c"},
     1,
     "",
     {{"link.c", "->real.c"}, {"real.c", "font"}}},
    {"symbolic link to a new name",
     [] { symlink("made.c", "link.c"); },
     {"-o", "link.c"},
     1,
     "",
     {{"link.c", "->made.c"}, {"made.c", "font"}}},
    {"mode 0600 kept",
     [] {
         write_file("secret.c", "old\n");
         chmod("secret.c", 0600);
     },
     {"-o", "secret.c"},
     1,
     "",
     {{"secret.c", "font 0600"}}},
    {"same as input",
     [] { write_file("test.bdf", bdf); },
     {"--font-file", "test.bdf", "-o", "test.bdf"},
     2,
     "cannot write test.bdf: it is the font file being captured",
     {{"test.bdf", "bdf"}}},
    {"same as input through a link",
     [] {
         write_file("test.bdf", bdf);
         symlink("test.bdf", "link.bdf");
     },
     {"--font-file", "link.bdf", "-o", "./test.bdf"},
     2,
     "cannot write ./test.bdf: it is the font file being captured",
     {{"test.bdf", "bdf"}, {"link.bdf", "->test.bdf"}}},
    {"picture same as input by a second name",
     [] {
         write_file("test.bdf", bdf);
         link("test.bdf", "second.png");
     },
     {"--font-file", "test.bdf", "--preview", "second.png", "-o", "font.c"},
     2,
     "cannot write second.png: it is the font file being captured",
     {{"test.bdf", "bdf"}, {"second.png", "bdf"}}},
    {"same as the characters file",
     [] { write_file("m.txt", menu); },
     {"--chars-file", "m.txt", "-o", "m.txt"},
     2,
     "cannot write m.txt: it is the --chars-file being read",
     {{"m.txt", std::string("=") + menu}}},
    {"same as the characters file named through a link",
     [] {
         write_file("m.txt", menu);
         symlink("m.txt", "link.txt");
     },
     {"--chars-file", "link.txt", "-o", "./m.txt"},
     2,
     "cannot write ./m.txt: it is the --chars-file being read",
     {{"m.txt", std::string("=") + menu}, {"link.txt", "->m.txt"}}},
    {"picture same as the characters file through a link",
     [] {
         write_file("m.txt", menu);
         symlink("m.txt", "sheet.png");
     },
     {"--chars-file", "m.txt", "-o", "font.c", "--preview", "sheet.png"},
     2,
     "cannot write sheet.png: it is the --chars-file being read",
     {{"m.txt", std::string("=") + menu}, {"sheet.png", "->m.txt"}}},
    {"same as a source of characters, the second of two",
     [] {
         write_file("ui.c", source);
         write_file("de.po", catalogue);
     },
     {"--chars-from", "ui.c", "--chars-from", "de.po", "-o", "font.c", "--preview", "./de.po"},
     2,
     "cannot write ./de.po: it is a --chars-from source being read",
     {{"ui.c", std::string("=") + source}, {"de.po", std::string("=") + catalogue}}},
    {"same as the file of strings",
     [] { write_file("ui.txt", strings); },
     {"--text", "ui.txt", "-o", "./ui.txt"},
     2,
     "cannot write ./ui.txt: it is the --text being read",
     {{"ui.txt", std::string("=") + strings}}},
    {"picture same as the file of strings through a link",
     [] {
         write_file("ui.txt", strings);
         symlink("ui.txt", "sheet.png");
     },
     {"--text", "ui.txt", "-o", "font.c", "--preview", "sheet.png"},
     2,
     "cannot write sheet.png: it is the --text being read",
     {{"ui.txt", std::string("=") + strings}, {"sheet.png", "->ui.txt"}}},
    {"same as picture",
     [] {},
     {"-o", "x.c", "--preview", "x.c"},
     2,
     "cannot write x.c: the C file goes there too",
     {}},
    {"same as picture by another name",
     [] { write_file("x.c", "old\n"); },
     {"-o", "x.c", "--preview", "./x.c"},
     2,
     "cannot write ./x.c: the C file goes there too",
     {{"x.c", "=old\n"}}},
    {"same as picture by a second name",
     [] {
         write_file("x.c", "old\n");
         link("x.c", "x.png");
     },
     {"-o", "x.c", "--preview", "x.png"},
     2,
     "cannot write x.png: the C file goes there too",
     {{"x.c", "=old\n"}, {"x.png", "=old\n"}}},
    {"long path",
     [] { EXPECT_EQ(system(("mkdir -p " + deep_folder()).c_str()), 0); },
     {"-o", deep_folder() + "/font.c"},
     1,
     "",
     deep_tree()},
    {"earlier picture kept when the C file cannot move",
     [] {
         write_file("sheet.png", "old picture\n");
         mkdir("fonts", 0755);
         mkdir("fonts/f.c", 0755);
         write_file("fonts/f.c/keep", "kept\n");
     },
     {"--name", "f", "-o", "fonts", "--preview", "sheet.png"},
     2,
     "cannot write fonts/f.c: Is a directory",
     {{"sheet.png", "=old picture\n"},
      {"fonts", "folder"},
      {"fonts/f.c", "folder"},
      {"fonts/f.c/keep", "=kept\n"}}},
    // Names that Windows keeps for devices are plain names on Linux.
    {"names reserved on Windows alone",
     [] {},
     {"-o", "AUX.c", "--preview", "NUL"},
     1,
     "",
     {{"AUX.c", "font"}, {"NUL", "picture"}}},
    {"new picture removed when the C file cannot move",
     [] {
         mkdir("fonts", 0755);
         mkdir("fonts/f.c", 0755);
         write_file("fonts/f.c/keep", "kept\n");
     },
     {"--name", "f", "-o", "fonts", "--preview", "sheet.png"},
     2,
     "cannot write fonts/f.c: Is a directory",
     {{"fonts", "folder"}, {"fonts/f.c", "folder"}, {"fonts/f.c/keep", "=kept\n"}}},
    // A link in a folder shared like /tmp is followed only as the kernel's protected_symlinks
    // rule would: when it is the user's or the folder owner's.
    {"another's link at the usual name in a shared folder",
     [] {
         share_like_tmp();
         write_file("mine.c", "old\n");
         link_as("mine.c", "winDejaVuSans31x13.c", stranger);
     },
     {},
     2,
     "cannot write winDejaVuSans31x13.c: it is a symbolic link owned by neither you nor the "
     "folder's owner, in a sticky world-writable folder, so it is not followed",
     {{"winDejaVuSans31x13.c", "->mine.c"}, {"mine.c", "=old\n"}},
     false,
     true},
    {"another's link to a folder in a shared folder",
     [] {
         share_like_tmp();
         mkdir("fonts", 0755);
         link_as("fonts", "out", stranger);
     },
     {"-o", "out"},
     2,
     "cannot write out: it is a symbolic link owned by neither you nor the folder's owner",
     {{"fonts", "folder"}, {"out", "->fonts"}},
     false,
     true},
    {"another's link behind the user's own in a shared folder",
     [] {
         share_like_tmp();
         write_file("mine.c", "old\n");
         link_as("mine.c", "planted.c", stranger);
         symlink("planted.c", "font.c");
     },
     {"-o", "font.c"},
     2,
     "cannot write font.c: it is a symbolic link owned by neither you nor the folder's owner",
     {{"font.c", "->planted.c"}, {"planted.c", "->mine.c"}, {"mine.c", "=old\n"}},
     false,
     true},
    {"own link in a shared folder",
     [] {
         share_like_tmp();
         write_file("mine.c", "old\n");
         symlink("mine.c", "winDejaVuSans31x13.c");
     },
     {},
     1,
     "",
     {{"winDejaVuSans31x13.c", "->mine.c"}, {"mine.c", "font"}}},
    {"the folder owner's link in a shared folder",
     [] {
         EXPECT_EQ(chown(".", stranger, stranger), 0);
         share_like_tmp();
         write_file("mine.c", "old\n");
         link_as("mine.c", "winDejaVuSans31x13.c", stranger);
     },
     {},
     1,
     "",
     {{"winDejaVuSans31x13.c", "->mine.c"}, {"mine.c", "font"}},
     false,
     true},
    {"another's link in a world-writable folder that is not sticky",
     [] {
         EXPECT_EQ(chmod(".", 0777), 0);
         write_file("mine.c", "old\n");
         link_as("mine.c", "winDejaVuSans31x13.c", stranger);
     },
     {},
     1,
     "",
     {{"winDejaVuSans31x13.c", "->mine.c"}, {"mine.c", "font"}},
     false,
     true},
    {"another's link in a sticky folder that is not world-writable",
     [] {
         EXPECT_EQ(chmod(".", 01775), 0);
         write_file("mine.c", "old\n");
         link_as("mine.c", "winDejaVuSans31x13.c", stranger);
     },
     {},
     1,
     "",
     {{"winDejaVuSans31x13.c", "->mine.c"}, {"mine.c", "font"}},
     false,
     true},
};

std::string row_folder;

void enter_row_folder_and_set_up(const HostileOutput& row) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(row_folder.c_str()), 0);
    row.set_up();
    ASSERT_EQ(chdir(here), 0);
}

// Every row as the superuser and as nobody: a device or pipe is written into and never
// replaced, a link stays and its file is replaced keeping its mode, an output that is an input
// or both outputs in one file is refused before anything is written, another's link in a
// shared folder is not followed, and no failure loses an earlier file or leaves a temporary
// one. A row that gives a name to another user needs a superuser to run the tests.
TEST_F(Program, HostileOutputsHarmNothing) {
    for (bool unprivileged : {false, true}) {
        chmod(root.c_str(), 0755);
        chmod(dir.c_str(), 0755);
        int serial = 0;
        for (const HostileOutput& row : hostile_outputs) {
            SCOPED_TRACE(std::string(row.name) + (unprivileged ? ", as nobody" : ", as root"));
            if (row.needs_root && geteuid() != 0) {
                printf("skipped, as it needs root: %s\n", row.name);
                continue;
            }
            row_folder = dir + "/" + std::to_string(++serial);
            mkdir(row_folder.c_str(), 0755);
            enter_row_folder_and_set_up(row);
            if (unprivileged) give_to_nobody(row_folder);
            Setting setting;
            setting.unprivileged = unprivileged;
            std::vector<std::string> arguments = row.arguments;
            auto given = [&arguments](const char* option) {
                return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
            };
            // The characters files choose the codes themselves.
            if (!given("--chars-file") && !given("--chars-from") && !given("--text"))
                arguments.insert(arguments.end(), {"--range", "65-66"});
            arguments.push_back(given("--font-file") ? "Glyphmill Test" : face);
            ProgramRun run = run_glyphmill(row_folder, arguments, setting);
            EXPECT_EQ(run.status, row.status) << run.err;
            if (row.report.empty())
                EXPECT_EQ(run.err, "");
            else
                expect_one_line_report(run, "glyphmill: " + row.report);
            EXPECT_EQ(describe_tree(row_folder), row.after);
            if (row.pipe_gets_font) {
                std::string text(65536, '\0');
                text.resize(size_t(std::max(0L, long(read(pipe_reader, text.data(), 65536)))));
                close(pipe_reader);
                ParsedFontFile font;
                std::string error;
                EXPECT_TRUE(parse_font_file(text, font, error)) << error;
            }
            struct stat null_device;
            ASSERT_EQ(lstat("/dev/null", &null_device), 0);
            EXPECT_TRUE(S_ISCHR(null_device.st_mode));
            remove_tree(row_folder);
        }
    }
}

// The program's file system as one without unnamed files: opening with O_TMPFILE fails with
// EOPNOTSUPP, as it fails there. The flags are openat's third argument, whose low half comes
// first on a little-endian machine.
void refuse_unnamed_files() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(98);
}

bool has_unnamed_files(const std::string& dir) {
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// A run stopped while its files are written leaves no temporary file and ends as the signal
// ends a process; the earlier file stays. The picture goes into a pipe no one reads, so the run
// waits there with the C file's temporary file made. Where the file system has unnamed files,
// the temporary file has no name, so that even SIGKILL leaves nothing; where it has none, the
// caught signals remove the named one.
TEST_F(Program, StoppedRunLeavesNoTemporaryFile) {
    struct Stop {
        int signal;
        bool named; // the file system refuses unnamed files
    };
    const Stop stops[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGKILL, false},
                          {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true}};
    for (bool unprivileged : {false, true}) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(std::to_string(stop.signal) + (stop.named ? ", named" : ", unnamed") +
                         (unprivileged ? ", as nobody" : ", as root"));
            if (!stop.named && !has_unnamed_files(dir)) {
                printf("skipped, as %s has no unnamed files: signal %d\n", dir.c_str(),
                       stop.signal);
                continue;
            }
            chmod(root.c_str(), 0755);
            write_file(dir + "/font.c", "old\n");
            mkfifo((dir + "/sheet.png").c_str(), 0644);
            if (unprivileged) give_to_nobody(dir);
            Setting setting;
            setting.unprivileged = unprivileged;
            setting.stop_signal = stop.signal;
            if (stop.named) setting.before_exec = refuse_unnamed_files;
            ProgramRun run =
                run_glyphmill(dir, {"-o", "font.c", "--preview", "sheet.png", face}, setting);
            EXPECT_EQ(run.status, 128 + stop.signal) << run.err;
            EXPECT_EQ(describe_tree(dir), (std::map<std::string, std::string>{
                                              {"font.c", "=old\n"}, {"sheet.png", "fifo"}}));
            remove((dir + "/font.c").c_str());
            remove((dir + "/sheet.png").c_str());
        }
    }
}

} // namespace

namespace {

// The comment picture and row words of the glyph headed by the heading, up to its empty line.
std::string glyph_block(const std::string& text, const std::string& heading) {
    size_t start = text.find(heading);
    if (start == std::string::npos) return "";
    start = text.find("   ht=", start);
    return text.substr(start, text.find("\n\n", start) - start);
}

// A glyph drawn by code point is the very glyph the code page draws for it.
TEST_F(Program, CodePointDrawsWhatItsCodePageDraws) {
    for (const char* style : {"--pixels", "--bold", "--italic"}) {
        SCOPED_TRACE(style);
        std::vector<std::string> size = {"--pixels", "12"};
        if (std::string(style) != "--pixels") size.push_back(style);
        std::vector<std::string> unicode = size, russian = size;
        unicode.insert(unicode.end(), {"-o", "unicode.c", "--unicode", "U+0416", "DejaVu Sans"});
        russian.insert(russian.end(), {"-o", "russian.c", "--charset", "russian", "--range",
                                       "0xc6-0xc6", "DejaVu Sans"});
        ASSERT_EQ(run_glyphmill(dir, unicode).status, 1);
        ASSERT_EQ(run_glyphmill(dir, russian).status, 1);
        std::string by_point = glyph_block(read_file(dir + "/unicode.c"), "(U+0416):\n");
        EXPECT_NE(by_point, "");
        EXPECT_EQ(by_point, glyph_block(read_file(dir + "/russian.c"), "(0xc6):\n"));
    }
}

// The name says Unicode after the style, and the file compiles and reads back through the
// FONT descriptor: the skipped codes all point at one empty glyph of the font's height, the
// chosen ones at glyphs of their own, drawn as the code page draws them.
TEST_F(Program, SparseUnicodeSetReadsBackThroughTheDescriptor) {
    write_file(root + "/chars.txt", "\xc3\xa9\r\nC\n");
    ProgramRun run = run_glyphmill(
        dir, {"--bold", "--unicode", "U+0041", "--chars-file", root + "/chars.txt", "DejaVu Sans"});
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string tag = "winDejaVuSansBoldUnicode33x13";
    ASSERT_EQ(files_in(dir), std::set<std::string>{tag + ".c"});
    std::string text = read_file(dir + "/" + tag + ".c");
    EXPECT_NE(text.find("/* Character \xc3\xa9 (U+00E9):\n"), std::string::npos);
    EXPECT_NE(text.find("  0,\t /* A (U+0041) */\n"), std::string::npos);
    size_t shared = text.find("/* Every code not chosen (empty):\n");
    ASSERT_NE(shared, std::string::npos);
    EXPECT_EQ(text.find("/* Every code not chosen", shared + 1), std::string::npos);

    std::string scratch = root + "/read";
    mkdir(scratch.c_str(), 0700);
    std::string listing, error;
    ASSERT_TRUE(read_back_font(dir + "/" + tag + ".c", tag, scratch, listing, error)) << error;
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(listing.substr(start, end - start));
    // The name, the widest glyph and the height, then codes U+0041 to U+00E9.
    ASSERT_EQ(lines[0], tag + " 33 13 65 169");
    const int height = 13;
    ASSERT_EQ(lines.size(), 1 + 169 * size_t(1 + height));
    std::set<int> drawn;
    for (int i = 0; i < 169; ++i) {
        int code = 65 + i;
        const std::string& head = lines[1 + size_t(i) * (1 + height)];
        int width = std::stoi(head.substr(head.find(' ') + 1));
        EXPECT_EQ(head.substr(0, head.find(' ')), std::to_string(code));
        bool chosen = code == 'A' || code == 'C' || code == 0xE9;
        if (!chosen) {
            EXPECT_EQ(width, 0) << code;
            continue;
        }
        EXPECT_GT(width, 0) << code;
        // The rows the firmware reads are the picture in the comment.
        char heading[32];
        snprintf(heading, sizeof heading, "(U+%04X):\n", code);
        std::string block = glyph_block(text, heading);
        std::string picture;
        for (int y = 0; y < height; ++y) {
            std::string row = lines[2 + size_t(i) * (1 + height) + size_t(y)];
            for (char& c : row) c = c == '#' ? '*' : ' ';
            picture += "   |" + row + "|\n";
        }
        EXPECT_NE(block.find(picture), std::string::npos) << code;
        drawn.insert(code);
    }
    EXPECT_EQ(drawn.size(), 3u);
    // Every code not chosen points at the one shared glyph, whose rows follow glyph A's.
    std::regex entry("  (\\d+),\t /\\* (.*) \\(U\\+([0-9A-F]{4})\\) \\*/\n");
    size_t table = text.find("_offset[] = {\n");
    std::string offsets = text.substr(table, text.find("};", table) - table);
    std::set<std::string> skipped_offsets;
    int entries = 0;
    for (std::sregex_iterator it(offsets.begin(), offsets.end(), entry), end; it != end; ++it) {
        int code = std::stoi((*it)[3].str(), nullptr, 16);
        if (code != 'A' && code != 'C' && code != 0xE9) skipped_offsets.insert((*it)[1].str());
        ++entries;
    }
    EXPECT_EQ(entries, 169);
    EXPECT_EQ(skipped_offsets, std::set<std::string>{std::to_string(height)});
}

// The characters of a C source's literals and of a catalogue's translations make the same file
// as --chars with those characters; a string in a comment adds none.
TEST_F(Program, CharsFromCapturesTheStringsOfTheSources) {
    write_file(root + "/ui.c", "/* \"\xce\xa9\" */\nputs(\"Gr\\u00f6\xc3\x9f\x65\" \"!\");\n");
    write_file(root + "/de.po", "msgid \"\"\nmsgstr \"X-\xce\xa9: 1\\n\"\n\nmsgid \"Size\"\n"
                                "msgstr \"\xd0\x96\"\n");
    ProgramRun from =
        run_glyphmill(dir, {"--pixels", "12", "--chars-from", root + "/ui.c", "--chars-from",
                            root + "/de.po", "-o", "from.c", "--name", "ui", "DejaVu Sans"});
    ASSERT_EQ(from.status, 1) << from.err;
    EXPECT_EQ(without_ink_loss(from.err), "");
    ProgramRun chars =
        run_glyphmill(dir, {"--pixels", "12", "--chars", "Gr\xc3\xb6\xc3\x9f\x65!\xd0\x96", "-o",
                            "chars.c", "--name", "ui", "DejaVu Sans"});
    ASSERT_EQ(chars.status, 1) << chars.err;
    std::string text = read_file(dir + "/from.c");
    EXPECT_NE(text.find("/* Character \xd0\x96 (U+0416):\n"), std::string::npos);
    EXPECT_EQ(text.find("/* Character \xce\xa9 (U+03A9)"), std::string::npos)
        << "a comment's string is no text, nor is the catalogue's header";
    EXPECT_EQ(text, read_file(dir + "/chars.c"));

    write_file(root + "/notes.txt", "\"a\"\n");
    write_file(root + "/bad.c", "int a;\nputs(\"\\xff\");\n");
    struct Case {
        std::string path;
        std::string report;
    };
    const Case cases[] = {
        {root + "/notes.txt", "glyphmill: --chars-from " + root +
                                  "/notes.txt is neither a C or C++ source (.c .h .cc .cpp .cxx "
                                  ".hpp .hh .hxx .inc .ino) nor a gettext catalogue (.po .pot)"},
        {root + "/bad.c", "glyphmill: " + root +
                              "/bad.c:2: not UTF-8: byte 0xff begins no "
                              "character"},
        {root + "/missing.po",
         "glyphmill: cannot open --chars-from " + root + "/missing.po: No such file or directory"},
        {root, "glyphmill: --chars-from " + root + " is neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ProgramRun run = run_glyphmill(dir, {"--chars-from", root + "/ui.c", "--chars-from", c.path,
                                             "-o", "refused.c", "DejaVu Sans"});
        EXPECT_EQ(run.status, 2);
        expect_one_line_report(run, c.report);
        EXPECT_EQ(files_in(dir).count("refused.c"), 0u);
    }
}

// The row words of each glyph that parse_capture read as a picture.
void fill_words_from_pictures(ParsedFontFile& font) {
    for (ParsedGlyph& glyph : font.glyphs) {
        glyph.words.assign(glyph.picture.size(),
                           std::vector<uint16_t>(size_t(glyph.width + 15) / 16));
        for (size_t y = 0; y < glyph.picture.size(); ++y)
            for (size_t x = 0; x < glyph.picture[y].size(); ++x)
                if (glyph.picture[y][x] == '*')
                    glyph.words[y][x / 16] =
                        uint16_t(glyph.words[y][x / 16] | (0x8000 >> (x % 16)));
    }
}

// The strings of --text: their characters are captured, as --chars captures them; each string
// wider than its field is named once the files are written, in the classic and the compact
// format alike, and --strict names them and refuses the capture with no file. The preview
// draws the strings below the grid, the too-wide framed in orange, black only their ink.
TEST_F(Program, TextStringsWiderThanTheirFieldsAreNamed) {
    const std::string text = "80\tSpeichern unter\r\n\r\n\xc3\x96"
                             "ffnen\r\n40\tZapisz jako\r\n"
                             "44\t\xd0\x9f\xd0\xb5\xd1\x87\xd0\xb0\xd1\x82\xd1\x8c\r\n100\tOK\r\n";
    write_file(root + "/ui.txt", text);
    write_file(root + "/fits.txt", "100\tSpeichern unter\n");
    const std::string lines =
        "glyphmill: ../ui.txt:1: \"Speichern unter\" is 98 pixels wide, 18 more than its field "
        "of 80\n"
        "glyphmill: ../ui.txt:4: \"Zapisz jako\" is 66 pixels wide, 26 more than its field of 40\n";
    const std::string refused = "glyphmill: --strict refuses 2 strings wider than their fields\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"--text", "../ui.txt"}, 1, lines},
        {{"--text", "../ui.txt", "--exit-zero"}, 0, lines},
        {{"--text", "../ui.txt", "--format", "compact"}, 1, lines},
        {{"--text", "../ui.txt", "--strict"}, 2, lines + refused},
        {{"--text", "../ui.txt", "--strict", "--allow-missing"}, 2, lines + refused},
        {{"--text", "../fits.txt", "--strict"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--pixels", "12", "-o", "font.c", "--preview",
                                           "sheet.png", "DejaVu Sans"});
        ProgramRun run = run_glyphmill(dir, arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(without_ink_loss(run.err), c.said);
        std::set<std::string> written = {"font.c", "sheet.png"};
        EXPECT_EQ(files_in(dir), c.status == 2 ? std::set<std::string>() : written);
        if (c.arguments.size() != 2) {
            for (const std::string& file : files_in(dir)) remove((dir + "/" + file).c_str());
            continue;
        }
        ParsedFontFile font;
        std::string error;
        ASSERT_TRUE(parse_capture(read_file(dir + "/font.c"), font, error)) << error;
        fill_words_from_pictures(font);
        std::vector<uint32_t> chosen;
        for (const ParsedGlyph& glyph : font.glyphs) chosen.push_back(uint32_t(glyph.code));
        UiText ui;
        ASSERT_TRUE(read_ui_strings(text, "ui.txt", ui, error)) << error;
        std::vector<SheetString> strings = sheet_strings(ui);
        std::string sheet = read_file(dir + "/sheet.png");
        PreviewLayout grid = chosen_points_layout(font, chosen);
        EXPECT_TRUE(check_string_sheet_ink(sheet, grid, font.glyphs, strings, error)) << error;
        EXPECT_EQ(preview_orange_strings(sheet, grid, font.glyphs, strings),
                  (std::vector<int>{0, 2}));
        EXPECT_EQ(sheet_string_width(font.glyphs, strings[3]), 44);

        // The same characters by --chars make the same file.
        ProgramRun chars = run_glyphmill(dir, {"--chars",
                                               "Speichern unter\xc3\x96"
                                               "ffnenZapisz jako\xd0\x9f\xd0\xb5\xd1\x87"
                                               "\xd0\xb0\xd1\x82\xd1\x8cOK",
                                               "--pixels", "12", "-o", "chars.c", "DejaVu Sans"});
        EXPECT_EQ(chars.status, 1) << chars.err;
        EXPECT_EQ(read_file(dir + "/chars.c"), read_file(dir + "/font.c"));
        for (const std::string& file : files_in(dir)) remove((dir + "/" + file).c_str());
    }

    // The preview draws the first strings of a long file, and says so; the run still names
    // every string that is too wide.
    std::string many;
    for (int i = 0; i < preview_strings_at_most; ++i) many += "A\n";
    many += "5\tAA\n";
    write_file(root + "/many.txt", many);
    ProgramRun run = run_glyphmill(dir, {"--text", "../many.txt", "--pixels", "12", "--preview",
                                         "sheet.png", "-o", "font.c", "DejaVu Sans"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "glyphmill: ../many.txt:501: \"AA\" is 16 pixels wide, 11 more than its "
                       "field of 5\nglyphmill: the preview draws the first 500 of the 501 "
                       "strings of ../many.txt\n");
}

// A file of strings that cannot be read is refused with one line that names it, and the line
// where there is one, and nothing is written.
TEST_F(Program, TextFileFaultsAreOneLine) {
    write_file(root + "/bad.txt", "80\tSave\n8O\tOpen\n");
    write_file(root + "/latin1.txt", "Save\nOpen\ncaf\xe9\n");
    write_file(root + "/blank.txt", "\r\n\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string report;
    };
    const Case cases[] = {
        {{"--text", "../bad.txt"},
         "glyphmill: ../bad.txt:2: the field \"8O\" before the tab is not a whole number of "
         "pixels from 1 to 65535"},
        {{"--text", "../latin1.txt"},
         "glyphmill: ../latin1.txt:3: not UTF-8: byte 0xe9 begins no character"},
        {{"--text", "../blank.txt"}, "glyphmill: --text ../blank.txt holds nothing but line ends"},
        {{"--text", "../missing.txt"},
         "glyphmill: cannot open --text ../missing.txt: No such file or directory"},
        {{"--text", ".."}, "glyphmill: --text .. is a folder, not a file of characters"},
        {{"--text", "../bad.txt", "--range", "32-126"},
         "glyphmill: --unicode, --chars, --chars-file, --chars-from and --text choose the codes "
         "themselves; they do not go with --range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("DejaVu Sans");
        ProgramRun run = run_glyphmill(dir, arguments);
        EXPECT_EQ(run.status, 2);
        expect_one_line_report(run, c.report);
        EXPECT_TRUE(files_in(dir).empty());
    }
}

TEST_F(Program, RefusesBadCharacterSets) {
    write_file(root + "/empty.txt", "");
    write_file(root + "/latin1.txt", "caf\xe9\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string report;
    };
    const Case cases[] = {
        {{"--unicode", "0x41", "--charset", "russian", "DejaVu Sans"},
         "glyphmill: --unicode, --chars, --chars-file, --chars-from and --text choose the "
         "codes themselves; they do not go with --charset"},
        {{"--chars", "abc", "--range", "1-9", "DejaVu Sans"}, "they do not go with --range"},
        {{"--unicode", "U+110000", "DejaVu Sans"},
         "glyphmill: --unicode: \"U+110000\" lies above U+10FFFF"},
        {{"--unicode", "0x45F-0x400", "DejaVu Sans"},
         "glyphmill: --unicode: \"0x45F-0x400\" is reversed"},
        {{"--chars-file", root + "/missing.txt", "DejaVu Sans"},
         "glyphmill: cannot open --chars-file " + root + "/missing.txt: No such file"},
        {{"--chars-file", root + "/empty.txt", "DejaVu Sans"},
         "glyphmill: --chars-file " + root + "/empty.txt is empty"},
        {{"--chars-file", root + "/latin1.txt", "DejaVu Sans"},
         "glyphmill: " + root + "/latin1.txt is not UTF-8: byte 3 (0xe9) begins no character"},
        {{"--chars", "\xff", "DejaVu Sans"},
         "glyphmill: --chars is not UTF-8: byte 0 (0xff) begins no character"},
        {{"--pixels", "40", "--unicode", "0x20-0x2FFF", "DejaVu Sans"},
         "glyphmill: cannot capture DejaVu Sans: the 12256 characters chosen need "},
        {{"-o", "-", "--pixels", "40", "--unicode", "0x20-0x2FFF", "DejaVu Sans"},
         " words of glyph data, more than the 65535 an unsigned short offset can index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        ProgramRun run = run_glyphmill(dir, c.arguments);
        EXPECT_EQ(run.status, 2);
        expect_one_line_report(run, c.report);
        EXPECT_TRUE(files_in(dir).empty());
        EXPECT_EQ(run.out, "") << "nothing of a refused set reaches standard output";
    }
}

// Unicode's Bidi_Control characters in UTF-8, each ended by a zero, the list by two.
const char bidi_controls[] = "\xd8\x9c\0"                                 // U+061C
                             "\xe2\x80\x8e\0\xe2\x80\x8f\0"               // U+200E, U+200F
                             "\xe2\x80\xaa\0\xe2\x80\xab\0\xe2\x80\xac\0" // U+202A to U+202E
                             "\xe2\x80\xad\0\xe2\x80\xae\0"
                             "\xe2\x81\xa6\0\xe2\x81\xa7\0\xe2\x81\xa8\0" // U+2066 to U+2069
                             "\xe2\x81\xa9\0";

// Inputs a careful user or an attacker might give: each is refused with status 2, one line and
// no file, or taken exactly as given. No run may block on what it is given to read.
std::string repeated(const std::string& text, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) whole += text;
    return whole;
}

TEST_F(Program, HostileInputs) {
    std::string fifo = root + "/pipe.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = root + "/folder.ttf";
    mkdir(folder.c_str(), 0700);
    // A collection header that claims 100,000 fonts.
    std::string collection = root + "/many.ttc";
    write_file(collection, std::string("ttcf\0\1\0\0\0\1\x86\xa0", 12) + std::string(64, '\0'));
    std::string bdf = root + "/test.bdf";
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    // 43 characters: Windows keeps the first 31 of a face name and finds the family by them.
    const std::string long_family = "Glyphmill Test With A Very Long Family Name";
    std::string long_bdf = root + "/long.bdf";
    write_file(long_bdf, bdf_font(long_family, 5));
    // DejaVu Sans is installed too (pinned); its bold face as a file is told apart by its width.
    std::string installed_family = root + "/bold.ttf";
    write_file(installed_family, read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    // 2 GB that take no room on the disk, and a socket: characters files that are not text.
    std::string sparse = root + "/sparse.txt";
    write_file(sparse, "");
    ASSERT_EQ(truncate(sparse.c_str(), off_t(2) << 30), 0);
    std::string socket = root + "/socket.txt";
    make_socket(socket);
    // Every bidirectional control between Hebrew and Arabic letters, as UI strings hold them.
    std::string bidi = root + "/bidi.txt";
    std::string ui_text = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    for (const char* control = bidi_controls; *control; control += strlen(control) + 1)
        ui_text += control;
    write_file(bidi, ui_text + "\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\n");
    // Every code point 400 times over.
    std::string every_code_point = "0-0x10FFFF";
    for (int repeat = 1; repeat < 400; ++repeat) every_code_point += ",0-0x10FFFF";
    // The same face, and a collection of it twice, in files of 512 MB that are a hole past the
    // tables: a file of an installed family is named by its own name table, and only the
    // tables a face needs may be read.
    const off_t large = off_t(512) << 20;
    std::string holed_font = root + "/holed.ttf";
    write_file(holed_font, read_file(installed_family));
    ASSERT_EQ(truncate(holed_font.c_str(), large), 0);
    std::string holed_collection = root + "/holed.ttc";
    write_file(holed_collection, collection_of({installed_family, installed_family}));
    ASSERT_EQ(truncate(holed_collection.c_str(), large), 0);
    // A face whose Thai ccmp is a context that calls itself 64 times at the glyph: 64 to the
    // power of the depth of nesting allowed, were the lookups a feature tries not bounded.
    std::string self_calling = root + "/self-calling.ttf";
    SfntFontFields calling;
    calling.family = "Made Self Calling";
    calling.more_points = {{0xE01, 'A'}};
    calling.gsub_scripts = {"thai"};
    calling.gsub_lookups = {{"ccmp", 5, "A", std::string(64, 'A')}};
    write_file(self_calling, sfnt_font(calling));
    using Files = std::set<std::string>;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string report; // the one line on standard error, in part; empty: nothing said
        Files files;
        void (*before_exec)() = nullptr;
    };
    const Case cases[] = {
        // An empty argument is an empty value, not a dropped one that takes the face's place.
        {{"-o", "", "DejaVu Sans"}, 2, "glyphmill: -o takes a file or folder name", {}},
        {{"--name", "", "DejaVu Sans"}, 2, "glyphmill: --name takes a C identifier", {}},
        {{"--preview", "", "DejaVu Sans"}, 2, "glyphmill: --preview takes a file name", {}},
        {{"--name=", "DejaVu Sans"}, 2, "glyphmill: --name takes a C identifier", {}},
        // A value holding blanks, quotes and backslashes reaches the program as given.
        {{"-o", "a \"quoted\" \\name\\", "DejaVu Sans"}, 1, "", {"a \"quoted\" \\name\\"}},
        // Options after the face, short ones too.
        {{"DejaVu Sans", "-o", "x.c"}, 2, "glyphmill: options go before the face: -o", {}},
        {{"DejaVu", "Sans", "-h"}, 2, "glyphmill: options go before the face: -h", {}},
        {{"DejaVu Sans", "--name=x"}, 2, "glyphmill: options go before the face: --name", {}},
        // The same option twice.
        {{"--bold", "--bold", "DejaVu Sans"}, 2, "glyphmill: --bold is given twice", {}},
        {{"-o", "a.c", "-o", "b.c", "DejaVu Sans"}, 2, "glyphmill: -o is given twice", {}},
        {{"--pixels", "12", "--pixels=13", "DejaVu Sans"}, 2, "--pixels is given twice", {}},
        // Sizes that round to no pixel or that no glyph can hold.
        {{"--points", "1", "--dpi", "30", "DejaVu Sans"},
         2,
         "glyphmill: 1 point at 30 dpi rounds to an em of 0 pixels: give a larger size",
         {}},
        {{"--points", "1000", "--dpi", "4800", "DejaVu Sans"},
         2,
         "glyphmill: 1000 points at 4800 dpi is an em of 66667 pixels, more than the 255 rows a "
         "glyph can have",
         {}},
        {{"--points", "1000", "DejaVu Sans"}, 2, "1000 points at 96 dpi is an em of 1333", {}},
        {{"--cell", "256", "DejaVu Sans"}, 2, "--cell 256 is a cell of 256 pixels", {}},
        {{"--pixels", "1000", "DejaVu Sans"}, 2, "--pixels 1000 is an em of 1000 pixels", {}},
        {{"--points", "1", "--dpi", "36", "--exit-zero", "DejaVu Sans"},
         0,
         "",
         {"winDejaVuSans3x1.c"}},
        // Font files that are no files, or that would take long to read.
        {{"--font-file", fifo}, 2, "glyphmill: " + fifo + " is a named pipe, not a font file", {}},
        {{"--font-file", folder}, 2, "glyphmill: " + folder + " is a folder, not a font file", {}},
        {{"--font-file", "/dev/zero"}, 2, "glyphmill: /dev/zero is a device, not a font file", {}},
        // A message is never cut, whatever it quotes: the reason stays at its end, and an
        // escape is never split.
        {{"--font-file", std::string(600, 'a') + ".ttf"},
         2,
         "glyphmill: cannot open the font file " + std::string(600, 'a') +
             ".ttf: File name too long",
         {}},
        {{"--font-file", repeated("\xc3\xa9", 200) + ".ttf"},
         2,
         "glyphmill: cannot open the font file " + repeated("\\xc3\\xa9", 200) +
             ".ttf: File name too long",
         {}},
        {{"--font-file", collection},
         2,
         "glyphmill: " + collection +
             " is a collection of 100000 fonts; glyphmill reads at most 1000",
         {}},
        {{"--unicode", "0xE01", "-o", "calls.c", "--font-file", self_calling}, 1, "", {"calls.c"}},
        // A face the file does not hold.
        {{"--font-file", bdf, "DejaVu Sans"},
         2,
         "glyphmill: " + bdf + " holds no face \"DejaVu Sans\", only Glyphmill Test",
         {}},
        // A file whose family is installed too is captured from the file, and checked.
        {{"--font-file", installed_family}, 1, "", {"winDejaVuSans33x13.c"}},
        {{"--font-file", installed_family, "Liberation Sans"},
         2,
         "glyphmill: " + installed_family + " holds no face \"Liberation Sans\", only DejaVu Sans",
         {}},
        {{"--font-file", holed_font}, 1, "", {"winDejaVuSans33x13.c"}},
        {{"--font-file", holed_collection}, 1, "", {"winDejaVuSans33x13.c"}},
        // A family of more than 31 characters, found by the file alone or by its whole name.
        {{"--font-file", long_bdf}, 1, "", {"winGlyphmillTestWithAVeryLong5x8.c"}},
        {{"--font-file", long_bdf, long_family}, 1, "", {"winGlyphmillTestWithAVeryLong5x8.c"}},
        // Characters files that are no text files, or would not end: each is refused at once,
        // with the reason, and none is read further than its bound.
        {{"--chars-file", fifo, "DejaVu Sans"},
         2,
         "glyphmill: --chars-file " + fifo + " is a pipe that no program wrote to",
         {}},
        {{"--chars-file", folder, "DejaVu Sans"},
         2,
         "glyphmill: --chars-file " + folder + " is a folder, not a file of characters",
         {}},
        {{"--chars-file", "/dev/zero", "DejaVu Sans"},
         2,
         "glyphmill: --chars-file /dev/zero is a device, not a file of characters",
         {}},
        {{"--chars-file", socket, "DejaVu Sans"},
         2,
         "glyphmill: --chars-file " + socket + " is a socket, not a file of characters",
         {}},
        {{"--chars-file", sparse, "DejaVu Sans"},
         2,
         "glyphmill: --chars-file " + sparse + " holds more than 16 MiB, the most glyphmill reads",
         {}},
        // A pipe is read, as standard input too.
        {{"--chars-file", "/dev/stdin", "-o", "piped.c", "DejaVu Sans"},
         1,
         "",
         {"piped.c"},
         [] {
             int ends[2];
             if (pipe(ends) != 0 || write(ends[1], "xy\n", 3) != 3) _exit(98);
             close(ends[1]);
             dup2(ends[0], 0);
         }},
        // Characters that a compiler warns about in a comment are shown as blanks.
        {{"--chars-file", bidi, "-o", "bidi.c", "DejaVu Sans"}, 1, "", {"bidi.c"}},
        // Repeats cost nothing: the set is the same whatever is given how often.
        {{"--unicode", every_code_point, "DejaVu Sans"},
         2,
         "glyphmill: cannot capture DejaVu Sans: the 1112064 characters chosen need",
         {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& argument : c.arguments) trace += "[" + argument + "] ";
        SCOPED_TRACE(trace.substr(0, 200));
        Setting setting;
        setting.before_exec = c.before_exec;
        ProgramRun run = run_glyphmill(dir, c.arguments, setting);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.report.empty())
            EXPECT_EQ(without_glyph_reports(run.err), "");
        else
            expect_one_line_report(run, c.report);
        for (const char* control = bidi_controls; *control; control += strlen(control) + 1)
            EXPECT_EQ(run.err.find(control), std::string::npos);
        EXPECT_EQ(files_in(dir), c.files);
        // A capture holds about 10 MB, 35 under the sanitizers; the test's own pages, which
        // the program held before it started, count as well.
        EXPECT_LT(run.peak_kilobytes, 256 * 1024);
        for (const std::string& file : files_in(dir)) {
            std::string text = read_file(dir + "/" + file);
            for (const char* control = bidi_controls; *control; control += strlen(control) + 1)
                EXPECT_EQ(text.find(control), std::string::npos) << file;
            EXPECT_EQ(strict_compile_errors(dir + "/" + file, root), "") << file;
            remove((dir + "/" + file).c_str());
        }
    }
}

// Random command lines made of the option words, values good and bad, and faces, with a fixed
// seed so that a failure repeats. Whatever the words, a run ends with 2 and one line and leaves
// the folders as they were, or ends with 1 (0 only with --exit-zero) having added one C file that
// parses, and a picture only where one was asked for.
TEST_F(Program, RandomCommandLinesKeepTheirPromises) {
    std::string bdf = root + "/test.bdf";
    write_file(bdf, bdf_font("Glyphmill Test", 5));
    std::string fifo = root + "/pipe.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = dir + "/sub";
    const std::vector<std::string> options = {
        "--points",    "--dpi",  "--pixels",  "--cell",      "--charset", "--range",
        "-o",          "--name", "--preview", "--font-file", "--bold",    "--italic",
        "--exit-zero", "--",     "-x",        "--points=9",  "--name=",   "-o="};
    const std::vector<std::string> values = {"",       "0",     "1",       "12",      "30",
                                             "300",    "4800",  "russian", "klingon", "0x41-0x43",
                                             "9-3",    "x.c",   "sub",     "a b.c",   "font_a",
                                             "9lives", "p.png", "a\"b",    "x\\\""};
    // Font files apart: -o naming a pipe or a folder outside the test's own has rules of its own.
    const std::vector<std::string> font_files = {bdf, fifo, root, "missing.ttf", ""};
    const std::vector<std::string> faces = {"DejaVu Sans", "Liberation Mono", "3",
                                            "5",           "Glyphmill Test",  ""};
    std::mt19937 random(20261218);
    auto pick = [&random](const std::vector<std::string>& words) {
        return words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
    };
    for (int round = 0; round < 80; ++round) {
        mkdir(sub.c_str(), 0700);
        std::vector<std::string> arguments;
        int words = std::uniform_int_distribution<int>(0, 5)(random);
        for (int w = 0; w < words; ++w) {
            arguments.push_back(pick(options));
            if (random() % 3 != 0)
                arguments.push_back(pick(arguments.back() == "--font-file" ? font_files : values));
        }
        if (random() % 4 != 0) arguments.push_back(pick(faces));
        std::string trace;
        for (const std::string& argument : arguments) trace += "[" + argument + "] ";
        SCOPED_TRACE(trace);
        ProgramRun run = run_glyphmill(dir, arguments);
        std::set<std::string> added = files_in(dir);
        added.erase("sub");
        for (const std::string& file : files_in(sub)) added.insert("sub/" + file);
        bool exit_zero = false;
        bool preview = false;
        bool named = false;
        for (const std::string& argument : arguments) {
            exit_zero = exit_zero || argument == "--exit-zero";
            preview = preview || argument == "--preview";
            named = named || argument.rfind("--name", 0) == 0;
        }
        if (run.status == 2) {
            EXPECT_EQ(run.err.find("glyphmill: "), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_TRUE(added.empty());
        } else {
            // A quote in the face's words may take later words into the face, --exit-zero too.
            EXPECT_TRUE(run.status == 1 || (run.status == 0 && exit_zero)) << run.err;
            // A written run says nothing but the lines about cut and missing glyphs, and the
            // one line of a face drawn in another's place.
            std::string said = without_glyph_reports(run.err);
            EXPECT_TRUE(said.empty() || (said.rfind("glyphmill: ", 0) == 0 &&
                                         said.find(" instead\n") == said.size() - 9))
                << run.err;
            int sources = 0;
            for (const std::string& file : added) {
                std::string text = read_file(dir + "/" + file);
                ParsedFontFile font;
                std::string error;
                if (text.rfind("/* Generated by glyphmill.exe*/", 0) == 0) {
                    ++sources;
                    std::smatch tag;
                    std::regex_search(text, tag, std::regex("IMAGEBITS (\\w+)_bits"));
                    EXPECT_TRUE(parse_font_file(text, font, error, named ? tag.str(1) : ""))
                        << file << ": " << error;
                } else {
                    EXPECT_TRUE(preview && text.rfind("\x89PNG", 0) == 0) << file;
                }
            }
            EXPECT_EQ(sources, 1);
        }
        for (const std::string& file : added) remove((dir + "/" + file).c_str());
        EXPECT_TRUE(files_in(dir) == std::set<std::string>({"sub"}));
    }
}

} // namespace
