// The output file's temporary twin: always a new file of the usual mode, under a fresh name.
#include "output_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

TEST(CreateFileBeside, MakesANewFileUnderAFreshName) {
    std::string target = testing::TempDir() + "output_file_test.c";
    mode_t old_mask = umask(022);
    std::string first;
    std::string second;
    FILE* a = create_file_beside(target, first, false);
    FILE* b = create_file_beside(target, second, false);
    umask(old_mask);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(target + ".", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".tmp");
    struct stat status;
    ASSERT_EQ(stat(first.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0644u) << "the mode a new file usually gets";
    EXPECT_EQ(status.st_size, 0);
    fclose(a);
    fclose(b);
    remove(first.c_str());
    remove(second.c_str());
}

TEST(CreateFileBeside, ReportsAFolderThatCannotBeWritten) {
    std::string name;
    errno = 0;
    EXPECT_EQ(create_file_beside("/nonexistent-folder/x.c", name, false), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
