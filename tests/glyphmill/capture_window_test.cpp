// The capture window's run as a user meets it: closed before its first paint, or clicked
// before it. Each run ends the process, so it runs in a child of the test.
#include "layer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The process id in the name keeps test runs that overlap out of each other's folders.
std::string fresh_dir(const std::string& name) {
    std::string dir =
        testing::TempDir() + "capture_window_" + name + "_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

// Must be called in the child of a death test, since it changes the working directory, where the
// run leaves its file, and ends the process. The exit code is what WinMain returns; 99 stands
// apart from the 0 and 1 the tests expect.
[[noreturn]] void run_in(const std::string& dir, const char* tail) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    // WinMain takes its command line as writable text, so the constant is copied, cut to 63
    // characters if longer.
    char text[64];
    snprintf(text, sizeof text, "%s", tail);
    exit(WinMain(nullptr, nullptr, text, SW_SHOW));
}

TEST(CaptureWindowDeathTest, ClosedBeforeFirstPaintEndsWithZeroAndNoFile) {
    std::string dir = fresh_dir("closed");
    EXPECT_EXIT(
        {
            layer_queue_user_message(WM_CLOSE, 0, 0);
            run_in(dir, "DejaVu Sans");
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(files_in(dir).empty());
    rmdir(dir.c_str());
}

TEST(CaptureWindowDeathTest, LeftClickChangesNothing) {
    std::string plain = fresh_dir("plain");
    std::string clicked = fresh_dir("clicked");
    // A run left to finish ends with 1 and leaves its file.
    EXPECT_EXIT(run_in(plain, "DejaVu Sans"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            layer_queue_user_message(WM_LBUTTONDOWN, 0, 0x00050005);
            run_in(clicked, "DejaVu Sans");
        },
        testing::ExitedWithCode(1), "");
    std::set<std::string> expected = {"winDejaVuSans31x13.c"};
    ASSERT_EQ(files_in(plain), expected);
    ASSERT_EQ(files_in(clicked), expected);
    std::string file = read_file(plain + "/winDejaVuSans31x13.c");
    // Without this, two empty files would pass as equal.
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(read_file(clicked + "/winDejaVuSans31x13.c"), file);
    for (const std::string& dir : {plain, clicked}) {
        remove((dir + "/winDejaVuSans31x13.c").c_str());
        rmdir(dir.c_str());
    }
}

} // namespace
