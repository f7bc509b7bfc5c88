/*
 * Hands the path's bytes to the system unchanged; stat follows symbolic links, so a link to a
 * folder is a folder and a dangling one is none.
 */
#include "file_paths.h"

#include <sys/stat.h>

FileKind file_kind(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return FileKind::none;
    if (S_ISREG(status.st_mode)) return FileKind::regular;
    if (S_ISDIR(status.st_mode)) return FileKind::folder;
    if (S_ISFIFO(status.st_mode)) return FileKind::pipe;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FileKind::device;
    return FileKind::other;
}

FILE* open_read(const std::string& path) {
    return fopen(path.c_str(), "rb");
}
