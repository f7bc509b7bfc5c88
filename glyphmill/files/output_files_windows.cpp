#include "output_system.h"

#include "device_names.h"
#include "file_paths.h"
#include "windows_paths.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// ---- Stopping.

// The console's handler runs in a thread of its own; holding the signals is keeping it out
// while a name is made or a file moved.
static CRITICAL_SECTION held;

void hold_stops() {
    EnterCriticalSection(&held);
}

void release_stops() {
    LeaveCriticalSection(&held);
}

// The temporary files are open for deletion too, so they go even while still being written,
// at the latest as the process ends.
static BOOL WINAPI on_stop(DWORD) {
    EnterCriticalSection(&held);
    remove_temporary_files();
    // The next handler, the system's own, ends the process as a Ctrl-C or close does.
    return FALSE;
}

void end_cleanly_on_stops() {
    InitializeCriticalSection(&held);
    SetConsoleCtrlHandler(on_stop, TRUE);
}

// ---- Names.

void remove_name(const char* name) {
    DeleteFileW(wide_path(name).c_str());
}

bool move_over(const char* from, const char* to) {
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
           0;
}

bool link_name(const char* existing, const char* name) {
    return CreateHardLinkW(wide_path(name).c_str(), wide_path(existing).c_str(), nullptr) != 0;
}

bool name_exists_error() {
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

std::string last_system_error() {
    char text[256];
    DWORD error = GetLastError();
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    if (length == 0) return "system error " + std::to_string(error);
    return std::string(text, length);
}

// ---- Files.

int create_new_file(const std::string& name, bool binary, unsigned mode, bool& taken) {
    (void)mode;
    // CREATE_NEW refuses any name that exists; sharing deletion lets a stopped run remove
    // the file while it is still open.
    HANDLE file = CreateFileW(wide_path(name).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        taken = name_exists_error();
        return -1;
    }
    // Text mode on Windows would turn every byte 10 of a PNG file into 13 10.
    int fd = _open_osfhandle(intptr_t(file), binary ? _O_BINARY : _O_TEXT);
    if (fd < 0) {
        CloseHandle(file);
        remove_name(name.c_str());
    }
    return fd;
}

void close_descriptor(int fd) {
    close(fd);
}

// Windows files have no permission bits to keep.
void keep_mode(FILE*, unsigned) {}

// The null device is opened as it stands; nothing is ever made in its place.
FILE* open_node(const std::string& path) {
    HANDLE device =
        CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return nullptr;
    int fd = _open_osfhandle(intptr_t(device), _O_BINARY);
    if (fd < 0) {
        CloseHandle(device);
        return nullptr;
    }
    FILE* out = fdopen(fd, "wb");
    if (!out) close(fd);
    return out;
}

// Windows makes no file without a name: the temporary file is always made with one.
FILE* open_unnamed_file(Target&) {
    return nullptr;
}

bool link_unnamed_file(int, const std::string&) {
    return false;
}

// ---- What a name is.

bool is_folder(const std::string& path) {
    return file_kind(path) == FileKind::folder;
}

static FileIdentity identify_handle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return {};
    return {true, true, information.dwVolumeSerialNumber,
            (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow, ""};
}

FileIdentity identify(const std::string& path) {
    // The null device gives no file numbers; it is one file all the same, as /dev/null is.
    if (is_null_device(path)) return {true, true, 0, 0, "NUL"};
    std::wstring wide = wide_path(path);
    HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FileIdentity identity = identify_handle(handle);
        CloseHandle(handle);
        return identity;
    }
    // A new name: its full path in capitals, as Windows compares names in every script: x.c is
    // X.C, and привет.c is ПРИВЕТ.c.
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
    CharUpperBuffW(full.data(), DWORD(full.size()));
    return {true, false, 0, 0, utf8_path(full)};
}

FileIdentity identify_stream(FILE* stream) {
    int fd = fileno(stream);
    if (fd < 0) return {};
    return identify_handle(HANDLE(_get_osfhandle(fd)));
}

// Windows has no links to follow here. Its one node that glyphmill writes into is the null
// device, named NUL as Linux's /dev/null, which discards the file; every other reserved name
// reaches a device (the console, a port) instead of a file, with any extension, and is refused.
bool settle_way(Target& target, std::string& reason) {
    if (is_null_device(target.path)) {
        target.path = "\\\\.\\NUL";
        target.way = Way::node;
        return true;
    }
    if (const char* device = reserved_device(target.path)) {
        reason = "the name " + std::string(device) +
                 " is reserved on Windows for a device, in every folder and with any extension";
        return false;
    }
    target.way = Way::file;
    DWORD attributes = GetFileAttributesW(wide_path(target.path).c_str());
    target.replaces =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
}
