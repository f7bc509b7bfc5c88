/*
 * Starts the program with posix_spawn, captures its output in memory files and compares the result
 * with an expected one. run_scanhex ties the steps together: it makes one memory file per stream,
 * hands both to start_scanhex, waits, and only then lets take_text read and close them. Because
 * files and not pipes take the output, the child cannot block on a full pipe while the test waits.
 */
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

TempDir::TempDir() {
    // mkdtemp fills in the X's in place, so pattern holds the real directory name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "scanhex-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
}

TempDir::~TempDir() {
    std::filesystem::remove_all(path);
}

void write_file(const std::string& path, std::span<const unsigned char> bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    // An empty span may have a null data pointer, so fwrite is skipped; the file is still created,
    // with length zero.
    if (!bytes.empty()) {
        EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    EXPECT_EQ(fclose(file), 0);
}

int start_scanhex(const std::vector<std::string>& args, const std::string& dir, int out_fd,
                  int err_fd, int in_fd) {
    // argv points into these strings, so words must be complete before the loop and outlive the
    // spawn.
    std::vector<std::string> words{SCANHEX_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    // An in_fd of -1 meets neither condition and leaves the descriptor inherited; no_input, -2,
    // meets only the second.
    if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
    if (in_fd == no_input) posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int failed = posix_spawn(&pid, SCANHEX_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0) << "cannot start " << SCANHEX_PROGRAM;
    return pid;
}

int wait_scanhex(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string take_text(int fd) {
    // The end position is the length; pread then reads from 0, whatever offset the child's writes
    // left.
    std::string text(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        ADD_FAILURE() << "cannot read the output back";
    close(fd);
    return text;
}

ScanhexResult run_scanhex(const std::vector<std::string>& args, const std::string& dir, int in_fd) {
    int out_fd = memfd_create("scanhex-out", MFD_CLOEXEC);
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    int status = wait_scanhex(start_scanhex(args, dir, out_fd, err_fd, in_fd));
    return {take_text(out_fd), take_text(err_fd), status};
}

namespace {

void expect_same_text(const char* name, const std::string& got, const std::string& want) {
    if (got == want) return;
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    // Up to 20 bytes of common text lead the excerpt: a difference at 50 shows bytes 30 to 69.
    size_t from = at < 20 ? 0 : at - 20;
    ADD_FAILURE() << name << " differs at byte " << at << " (length " << got.size() << ", want "
                  << want.size() << ")\n got: \"" << got.substr(from, 40) << "\"\nwant: \""
                  << want.substr(from, 40) << "\"";
}

} // namespace

void expect_same_run(const ScanhexResult& got, const ScanhexResult& want) {
    expect_same_text("standard output", got.out, want.out);
    expect_same_text("standard error", got.err, want.err);
    EXPECT_EQ(got.status, want.status);
}
