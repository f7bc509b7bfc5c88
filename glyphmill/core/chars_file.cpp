#include "chars_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include "file_paths.h"
#ifdef _WIN32
#include "windows_paths.h"
#include <io.h>
#else
#include <unistd.h>
#endif

// A named pipe is opened without waiting for a writer, and then read as any pipe: its reads
// wait on a program that has it open for writing, and end at once when none has.
static int open_for_reading(const std::string& path) {
#ifdef _WIN32
    return _wopen(wide_path(path).c_str(), O_RDONLY | O_BINARY);
#else
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (file >= 0) fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return file;
#endif
}

// What the node is when it is neither a regular file nor a pipe: a folder holds no text, and
// a device may never end (/dev/zero) or wait on a user (a terminal).
static const char* refused_kind(const struct stat& status) {
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) return nullptr;
    if (S_ISDIR(status.st_mode)) return "a folder";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
    // stat follows links, so no other kind is left.
    return "a socket";
}

static bool refuse(const char* option, const std::string& path, const char* why,
                   std::string& error) {
    char line[1200];
    snprintf(line, sizeof line, "%s %.1000s %s", option, path.c_str(), why);
    error = line;
    return false;
}

static bool refuse_kind(const char* option, const std::string& path, const struct stat& status,
                        std::string& error) {
    char why[80];
    snprintf(why, sizeof why, "is %s, not a file of characters", refused_kind(status));
    return refuse(option, path, why, error);
}

static bool refuse_size(const char* option, const std::string& path, std::string& error) {
    char why[80];
    snprintf(why, sizeof why, "holds more than %zu MiB, the most glyphmill reads",
             max_chars_file_bytes >> 20);
    return refuse(option, path, why, error);
}

static bool fail_system(const char* doing, const char* option, const std::string& path,
                        std::string& error) {
    char line[1200];
    snprintf(line, sizeof line, "cannot %s %s %.1000s: %s", doing, option, path.c_str(),
             strerror(errno));
    error = line;
    return false;
}

static bool read_open_file(int file, const char* option, const std::string& path, std::string& text,
                           std::string& error) {
    struct stat status;
    // The name may have been given to another node since it was looked at.
    if (fstat(file, &status) != 0) return fail_system("read", option, path, error);
    if (refused_kind(status)) return refuse_kind(option, path, status, error);
    if (S_ISREG(status.st_mode) && uint64_t(status.st_size) > max_chars_file_bytes)
        return refuse_size(option, path, error);
    // A file's size is known, so that its text is not copied as it grows.
    if (S_ISREG(status.st_mode)) text.reserve(size_t(status.st_size));
    char block[65536];
    for (;;) {
        auto got = read(file, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail_system("read", option, path, error);
        if (got == 0) break;
        if (text.size() + size_t(got) > max_chars_file_bytes)
            return refuse_size(option, path, error);
        text.append(block, size_t(got));
    }
    if (text.empty() && S_ISFIFO(status.st_mode))
        return refuse(option, path, "is a pipe that no program wrote to", error);
    return true;
}

bool read_chars_file(const char* option, const std::string& path, std::string& text,
                     std::string& error) {
    text.clear();
    // The kind is looked at before the name is opened, so that a device is never opened at
    // all; on Windows a reserved name (CON, nul.txt) is a device in every folder.
    FileKind kind = file_kind(path);
    if (kind == FileKind::none) return fail_system("open", option, path, error);
    const char* refused = kind == FileKind::folder   ? "is a folder, not a file of characters"
                          : kind == FileKind::device ? "is a device, not a file of characters"
                          : kind == FileKind::other  ? "is a socket, not a file of characters"
                                                     : nullptr;
    if (refused) return refuse(option, path, refused, error);
    int file = open_for_reading(path);
    if (file < 0) return fail_system("open", option, path, error);
    bool whole = read_open_file(file, option, path, text, error);
    close(file);
    if (!whole) text.clear();
    return whole;
}
