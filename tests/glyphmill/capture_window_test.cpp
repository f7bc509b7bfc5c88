// The capture window's run as a user meets it: closed before its first paint, or clicked
// before it. Each run ends the process, so it runs in a child of the test.
#include "layer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string fresh_dir(const std::string& name) {
    std::string dir =
        testing::TempDir() + "capture_window_" + name + "_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::set<std::string> files_in(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* listing = opendir(dir.c_str())) {
        while (dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.') names.insert(entry->d_name);
        closedir(listing);
    }
    return names;
}

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

[[noreturn]] void run_in(const std::string& dir, const char* tail) {
    if (chdir(dir.c_str()) != 0) _exit(99);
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
    std::string file = contents(plain + "/winDejaVuSans31x13.c");
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(contents(clicked + "/winDejaVuSans31x13.c"), file);
    for (const std::string& dir : {plain, clicked}) {
        remove((dir + "/winDejaVuSans31x13.c").c_str());
        rmdir(dir.c_str());
    }
}

} // namespace
