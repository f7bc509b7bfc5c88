// The output file's temporary twin: always a new file of the usual mode, under a fresh name,
// or no name at all until it is put in place; and the outputs that are refused before it is
// made.
#include "output_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// A folder of its own for each test, removed after it.
class OutputFiles : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        dir = testing::TempDir() + "output_files_" + test->name() + "_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
    }
    void TearDown() override {
        discard_outputs();
        EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string dir;
};

// Every input is guarded, under whatever name the output gives it; the refusal names the
// output as given and the input's role.
TEST_F(OutputFiles, NoOutputIsAnInput) {
    write("font.ttf", "font");
    write("menu.txt", "menu");
    ASSERT_EQ(symlink("menu.txt", (dir + "/link.txt").c_str()), 0);
    ASSERT_EQ(link((dir + "/font.ttf").c_str(), (dir + "/second.png").c_str()), 0);
    const std::vector<InputFile> inputs = {{dir + "/font.ttf", "the font file being captured"},
                                           {dir + "/link.txt", "the --chars-file being read"}};
    struct Case {
        std::string c_file;
        std::string preview;
        std::string refusal; // empty: planned
    };
    const Case cases[] = {
        {dir + "/menu.txt", "",
         "cannot write " + dir + "/menu.txt: it is the --chars-file being read"},
        {dir + "/font.c", dir + "/link.txt",
         "cannot write " + dir + "/link.txt: it is the --chars-file being read"},
        {dir + "/font.c", dir + "/second.png",
         "cannot write " + dir + "/second.png: it is the font file being captured"},
        {dir + "/./font.ttf", "",
         "cannot write " + dir + "/./font.ttf: it is the font file being captured"},
        {dir + "/font.c", dir + "/sheet.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c_file + " " + c.preview);
        std::string error;
        EXPECT_EQ(plan_outputs(c.c_file, c.preview, inputs, error), c.refusal.empty());
        EXPECT_EQ(error, c.refusal);
    }
}

// A device or pipe read as an input is only written into, never replaced, so it may be an
// output too: the terminal that a run reads and writes.
TEST_F(OutputFiles, AnInputDeviceMayBeWrittenInto) {
    std::string error;
    EXPECT_TRUE(
        plan_outputs("/dev/null", "", {{"/dev/null", "the --chars-file being read"}}, error))
        << error;
}

// Where the file system has unnamed files, the output has no name in its folder until it is put
// in place, so that nothing could be left of it.
TEST_F(OutputFiles, UnnamedUntilPutInPlace) {
    int probe = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << dir << " has no unnamed files";
    close(probe);
    write("font.c", "old\n");
    std::string error;
    ASSERT_TRUE(plan_outputs(dir + "/font.c", dir + "/sheet.png", {}, error)) << error;
    for (Output which : {Output::c_file, Output::preview}) {
        FILE* out = open_output(which, error);
        ASSERT_NE(out, nullptr) << error;
        fputs(which == Output::c_file ? "new\n" : "picture\n", out);
        ASSERT_TRUE(close_output(which, out, error)) << error;
    }
    EXPECT_EQ(files_in(dir), std::set<std::string>{"font.c"});
    EXPECT_EQ(read_file(dir + "/font.c"), "old\n");
    ASSERT_TRUE(put_outputs_in_place(error)) << error;
    EXPECT_EQ(files_in(dir), std::set<std::string>({"font.c", "sheet.png"}));
    EXPECT_EQ(read_file(dir + "/font.c"), "new\n");
    EXPECT_EQ(read_file(dir + "/sheet.png"), "picture\n");
}

// The kernel's protected_symlinks rule: a link in a sticky, world-writable folder is followed
// only when it belongs to the user or to the folder's owner. A row that gives a name to another
// user needs root.
TEST_F(OutputFiles, FollowsALinkInASharedFolderOnlyAsTheKernelWould) {
    const uid_t me = geteuid(), stranger = 54321, neighbour = 54322;
    auto group_of = [me](uid_t owner) { return owner == me ? getegid() : gid_t(owner); };
    struct Case {
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    };
    const Case cases[] = {
        {01777, me, stranger, false}, {01777, stranger, neighbour, false},
        {01777, me, me, true},        {01777, stranger, stranger, true},
        {01777, stranger, me, true},  {00777, me, stranger, true},
        {01775, me, stranger, true},  {01757, me, stranger, false},
    };
    write("mine.c", "old\n");
    std::string shared = dir + "/shared";
    for (const Case& c : cases) {
        char trace[64];
        snprintf(trace, sizeof trace, "folder %04o of %u, link of %u", unsigned(c.folder_mode),
                 unsigned(c.folder_owner), unsigned(c.link_owner));
        SCOPED_TRACE(trace);
        if (me != 0 && (c.folder_owner != me || c.link_owner != me)) {
            printf("skipped, as it needs root: %s\n", trace);
            continue;
        }
        mkdir(shared.c_str(), 0700);
        ASSERT_EQ(chown(shared.c_str(), c.folder_owner, group_of(c.folder_owner)), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
        std::string link = shared + "/font.c";
        ASSERT_EQ(symlink("../mine.c", link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, group_of(c.link_owner)), 0);
        std::string error;
        EXPECT_EQ(plan_outputs(link, "", {}, error), c.followed);
        if (!c.followed) {
            EXPECT_EQ(error, "cannot write " + link +
                                 ": it is a symbolic link owned by neither you nor the folder's "
                                 "owner, in a sticky world-writable folder, so it is not followed");
        }
        remove(link.c_str());
        rmdir(shared.c_str());
    }
}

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
