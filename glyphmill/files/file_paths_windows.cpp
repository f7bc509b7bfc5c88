/*
 * Converts paths between UTF-8 and UTF-16, so that looking at a file and opening it both go
 * through wide_path to the wide calls.
 */
#include "file_paths.h"

#include "device_names.h"
#include "windows_paths.h"

#include <windows.h>

#include <sys/stat.h>

// The first call only counts: given a length, it adds no ending zero, so the 4 bytes of "é.c" make
// 3 units. An empty path stays empty.
std::wstring wide_path(const std::string& path) {
    int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), length);
    return wide;
}

// Sized by a first call as in wide_path; here the count is in bytes.
std::string utf8_path(const std::wstring& path) {
    int length = WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), text.data(), length, nullptr,
                            nullptr);
    return text;
}

// A reserved name is a device in every folder, whatever a folder holds under that name.
FileKind file_kind(const std::string& path) {
    // Asked before the disk, so nul.txt is a device even where no such file exists.
    if (reserved_device(path)) return FileKind::device;
    struct _stat64 status;
    if (_wstat64(wide_path(path).c_str(), &status) != 0) return FileKind::none;
    if (S_ISREG(status.st_mode)) return FileKind::regular;
    if (S_ISDIR(status.st_mode)) return FileKind::folder;
    if (S_ISFIFO(status.st_mode)) return FileKind::pipe;
    if (S_ISCHR(status.st_mode)) return FileKind::device;
    return FileKind::other;
}

FILE* open_read(const std::string& path) {
    return _wfopen(wide_path(path).c_str(), L"rb");
}
