// The output file's temporary twin: always a new file of the usual mode, under a fresh name.
#include "output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// Both files are open at once for the same target, so the second call has to find a name other
// than the one already taken.
TEST(CreateFileBeside, MakesANewFileUnderAFreshName) {
    std::string target = testing::TempDir() + "output_file_test.c";
    // The mode of a new file depends on the umask, so it is fixed for both calls: 0666 without 022
    // leaves the 0644 checked below. It is put back before the first assertion that could leave
    // the test.
    mode_t old_mask = umask(022);
    char first[512];
    char second[512];
    FILE* a = create_file_beside(target.c_str(), first, sizeof first);
    FILE* b = create_file_beside(target.c_str(), second, sizeof second);
    umask(old_mask);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STRNE(first, second);
    // With position 0, rfind can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(std::string(first).rfind(target + ".", 0), 0u) << first;
    EXPECT_EQ(std::string(first).substr(std::string(first).size() - 4), ".tmp");
    struct stat status;
    ASSERT_EQ(stat(first, &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0644u) << "the mode a new file usually gets";
    EXPECT_EQ(status.st_size, 0);
    fclose(a);
    fclose(b);
    remove(first);
    remove(second);
}

TEST(CreateFileBeside, ReportsAFolderThatCannotBeWritten) {
    char name[512];
    // Cleared first, so that the ENOENT below must come from this call.
    errno = 0;
    EXPECT_EQ(create_file_beside("/nonexistent-folder/x.c", name, sizeof name), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
