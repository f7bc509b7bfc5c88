// The run as a user meets it, called in-process as the entries call it: closed before its first
// paint, clicked before it, and run again and again in one process, which must keep nothing of
// an earlier run.
#include "layer.h"
#include "run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

std::string fresh_dir(const std::string& name) {
    std::string dir = testing::TempDir() + "run_" + name + "_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string read_stream(FILE* stream) {
    std::string text(size_t(ftell(stream)), '\0');
    rewind(stream);
    EXPECT_EQ(fread(text.data(), 1, text.size(), stream), text.size());
    fclose(stream);
    return text;
}

// Runs the tail in dir with fresh streams, and comes back to the folder it was in.
RunResult run_in(const std::string& dir, const char* tail) {
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    int status = glyphmill_run(nullptr, tail, out, err);
    EXPECT_EQ(chdir(previous), 0);
    return {status, read_stream(out), read_stream(err)};
}

void remove_dir(const std::string& dir) {
    for (const std::string& name : files_in(dir)) remove((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

TEST(Run, ClosedBeforeFirstPaintEndsWithZeroAndNoFile) {
    std::string dir = fresh_dir("closed");
    layer_queue_user_message(WM_CLOSE, 0, 0);
    RunResult result = run_in(dir, "DejaVu Sans");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(files_in(dir).empty());
    remove_dir(dir);
}

TEST(Run, LeftClickChangesNothing) {
    std::string plain = fresh_dir("plain");
    std::string clicked = fresh_dir("clicked");
    EXPECT_EQ(run_in(plain, "DejaVu Sans").status, 1);
    layer_queue_user_message(WM_LBUTTONDOWN, 0, 0x00050005);
    EXPECT_EQ(run_in(clicked, "DejaVu Sans").status, 1);
    std::set<std::string> expected = {"winDejaVuSans31x13.c"};
    ASSERT_EQ(files_in(plain), expected);
    ASSERT_EQ(files_in(clicked), expected);
    std::string file = read_file(plain + "/winDejaVuSans31x13.c");
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(read_file(clicked + "/winDejaVuSans31x13.c"), file);
    remove_dir(plain);
    remove_dir(clicked);
}

// Runs of every kind one after another: each must give what it gives in a process of its own,
// so a run that left a window, a class, a font file or a chosen set behind shows here.
TEST(Run, RunsFollowOneAnotherInOneProcess) {
    std::string dir = fresh_dir("again");
    std::string font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    const char* tails[] = {
        "-o - --pixels 9 --range 0x41-0x43 \"DejaVu Sans\"",
        "-o - --pixels 9 --chars AB \"DejaVu Sans\"",
        "-o - --pixels 9 --range 0x41-0x43 \"DejaVu Sans\"",
        "--bogus",
        "--strict \"No Such Face\"",
    };
    constexpr int runs = sizeof tails / sizeof *tails;
    std::string first[runs];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < runs; ++i) {
            RunResult result = run_in(dir, tails[i]);
            std::string seen = std::to_string(result.status) + "\n" + result.out + result.err;
            if (round == 0)
                first[i] = seen;
            else
                EXPECT_EQ(seen, first[i]) << tails[i];
        }
        std::string tail = "-o - --pixels 9 --range 0x41-0x41 --font-file " + font_file;
        RunResult from_file = run_in(dir, tail.c_str());
        EXPECT_EQ(from_file.status, 1) << from_file.err;
        EXPECT_NE(from_file.out.find("DejaVuSerif"), std::string::npos);
    }
    EXPECT_EQ(first[0], first[2]);
    EXPECT_NE(first[1].find("U+0041"), std::string::npos);
    EXPECT_EQ(first[3].substr(0, 2), "2\n");
    EXPECT_EQ(first[4].substr(0, 2), "2\n");
    EXPECT_TRUE(files_in(dir).empty());
    EXPECT_EQ(layer_open_dcs(), 0);
    remove_dir(dir);
}

// A capture that fails writes nothing at all, standard output included: the tables are made and
// checked before the first byte goes out.
TEST(Run, FailedCaptureWritesNothingToStandardOutput) {
    std::string dir = fresh_dir("failed");
    RunResult result = run_in(dir, "--pixels 80 -o - \"DejaVu Sans\"");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("cannot capture"), std::string::npos) << result.err;
    EXPECT_TRUE(files_in(dir).empty());
    remove_dir(dir);
}

} // namespace
