// Runs the built scanhex program as its own process and collects what it
// writes, and keeps the input files of a test in a directory of their own.
#pragma once

#include "reference_model.h"

#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A fresh directory for one test's files, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

void write_file(const std::string& path, std::span<const unsigned char> bytes);

// The in_fd that starts scanhex with standard input closed; a negative one
// else leaves it the test's own.
constexpr int no_input = -2;

// Starts scanhex with args in the working directory dir, standard output on
// out_fd, standard error on err_fd and standard input on in_fd; returns its
// process id.
int start_scanhex(const std::vector<std::string>& args, const std::string& dir, int out_fd,
                  int err_fd, int in_fd = -1);

// The exit status of the process, or 128 + the signal that ended it.
int wait_scanhex(int pid);

// Reads everything written to the memory file fd and closes it.
std::string take_text(int fd);

// Runs scanhex to the end and returns standard output, standard error and
// exit status.
ScanhexResult run_scanhex(const std::vector<std::string>& args, const std::string& dir = ".",
                          int in_fd = -1);

// Compares two runs field by field; a difference in a long text is shown as
// its first differing place, not as the whole text.
void expect_same_run(const ScanhexResult& got, const ScanhexResult& want);
