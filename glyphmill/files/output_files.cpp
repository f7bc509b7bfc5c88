#include "output_files.h"

#include "file_paths.h"
#include "options.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <vector>
#ifdef _WIN32
#include "device_names.h"
#include "windows_paths.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// How an output is reached.
enum class Way {
    none,            // not asked for
    standard_output, // written as made
    node,            // a device or pipe, written into as made and never replaced
    file,            // a temporary file beside the target, moved over it at the end
};

struct Target {
    std::string given; // as the user named it, for messages
    std::string path;  // the file it names, past any symbolic link
    Way way = Way::none;
    bool replaces = false; // an earlier file is there, and is kept should the run fail
    unsigned mode = 0666;  // the earlier file's, which the new one keeps
    std::string temp;      // the temporary file's name while it has one
    int unnamed = -1;      // the temporary file while it has none
    // A large capture writes a megabyte or more; the stream's own buffer of a few kilobytes
    // would make that hundreds of system calls. It stays until the run ends, past fclose.
    std::vector<char> buffer;
};

static Target targets[2];
static FILE* standard_output = stdout;

// The temporary files a stopping signal must remove. The handler reads only these pointers,
// into strings that are not changed while the pointers are set, and every change is made with
// the signals held, so the handler never sees one half made.
static const char* volatile temporary_names[2];

static Target& target_of(Output which) {
    return targets[int(which)];
}

// ---- What each system provides: holding the signals, removing, moving and linking names.

#ifdef _WIN32

// The console's handler runs in a thread of its own; holding the signals is keeping it out
// while a name is made or a file moved.
static CRITICAL_SECTION held;

static void hold_stops() {
    EnterCriticalSection(&held);
}

static void release_stops() {
    LeaveCriticalSection(&held);
}

static void remove_name(const char* name) {
    DeleteFileW(wide_path(name).c_str());
}

static void remove_temporary_files() {
    for (const char* name : temporary_names)
        if (name) remove_name(name);
}

// The temporary files are open for deletion too, so they go even while still being written,
// at the latest as the process ends.
static BOOL WINAPI on_stop(DWORD) {
    EnterCriticalSection(&held);
    remove_temporary_files();
    // The next handler, the system's own, ends the process as a Ctrl-C or close does.
    return FALSE;
}

static void end_cleanly_on_stops() {
    InitializeCriticalSection(&held);
    SetConsoleCtrlHandler(on_stop, TRUE);
}

static std::string last_system_error() {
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

static bool move_over(const char* from, const char* to) {
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
           0;
}

static bool link_name(const char* existing, const char* name) {
    return CreateHardLinkW(wide_path(name).c_str(), wide_path(existing).c_str(), nullptr) != 0;
}

static bool name_exists_error() {
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The null device is opened as it stands; nothing is ever made in its place.
static FILE* open_node(const std::string& path) {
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

#else

// SIGPIPE too: a pipe given for one output whose reader goes away must not leave the other's
// temporary file behind.
static const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
static sigset_t held_signals;
static sigset_t signals_before;

static void hold_stops() {
    sigprocmask(SIG_BLOCK, &held_signals, &signals_before);
}

static void release_stops() {
    sigprocmask(SIG_SETMASK, &signals_before, nullptr);
}

static void remove_name(const char* name) {
    unlink(name);
}

static void remove_temporary_files() {
    for (const char* name : temporary_names)
        if (name) remove_name(name);
}

// Only unlink, sigaction and raise here, all safe in a handler. The signal raised again stays
// pending until the handler returns, and then ends the process with its default action.
static void on_stop(int signal_number) {
    remove_temporary_files();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    raise(signal_number);
}

// A signal ignored when the program started (nohup) stays ignored.
static void end_cleanly_on_stops() {
    sigemptyset(&held_signals);
    for (int signal_number : stop_signals) sigaddset(&held_signals, signal_number);
    for (int signal_number : stop_signals) {
        struct sigaction before = {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = on_stop;
        action.sa_mask = held_signals;
        sigaction(signal_number, &action, nullptr);
    }
}

static std::string last_system_error() {
    return strerror(errno);
}

static bool move_over(const char* from, const char* to) {
    return rename(from, to) == 0;
}

static bool link_name(const char* existing, const char* name) {
    return link(existing, name) == 0;
}

static bool name_exists_error() {
    return errno == EEXIST;
}

static std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The kernel's protected_symlinks rule, held whatever the system's setting, since glyphmill
// reads links itself: in a sticky, world-writable folder such as /tmp anyone may plant a link at
// a name another user will write, so a link there is followed only when it belongs to the user
// or to the folder's owner. A link whose folder cannot be looked at is not followed either.
static bool planted_link(const std::string& path, const struct stat& link) {
    struct stat folder;
    if (stat(folder_of(path).c_str(), &folder) != 0) return true;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

static const char planted_reason[] = "it is a symbolic link owned by neither you nor the "
                                     "folder's owner, in a sticky world-writable folder, so it "
                                     "is not followed";

// The file a name stands for, past every symbolic link in its last part, so that a link given
// stays and the file it points to is replaced. The folders on the way need no following: the
// temporary file is made in the folder of the file it replaces. On failure returns the reason.
static std::string follow_links(std::string& path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return "";
        if (planted_link(path, status)) return planted_reason;
        // Some file systems give links a size of 0; the buffer grows until the target fits.
        std::string target(size_t(status.st_size) + 1, '\0');
        ssize_t length = 0;
        while ((length = readlink(path.c_str(), target.data(), target.size())) ==
               ssize_t(target.size()))
            target.resize(target.size() * 2);
        if (length < 0) return strerror(errno);
        target.resize(size_t(length));
        size_t slash = path.rfind('/');
        path = target[0] == '/' || slash == std::string::npos ? target
                                                              : path.substr(0, slash + 1) + target;
    }
    return strerror(ELOOP);
}

// Whether -o names a folder to put the file in; a planted link is not followed there either,
// so the name stays a file's, which settle_way refuses.
static bool is_folder(std::string path) {
    struct stat status;
    return follow_links(path).empty() && stat(path.c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

// A device or pipe is opened as it stands, never made or cut; it must still be one once open,
// or a file put in its place meanwhile would be written over.
static FILE* open_node(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat status;
    if (fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FILE* out = fdopen(fd, "w");
    if (!out) close(fd);
    return out;
}

#endif

// ---- Names and sameness.

// With a random part of 64 bits a second collision means someone is planting names; a few
// more tries are enough to tell that from bad luck.
constexpr int tries = 8;

static std::string fresh_name(const std::string& target) {
    static std::random_device random;
    uint64_t part = (uint64_t(random()) << 32) | random();
    char text[24];
    snprintf(text, sizeof text, ".%016" PRIx64, part);
    return target + text + ".tmp";
}

FILE* create_file_beside(const std::string& target, std::string& temp_name, bool binary,
                         unsigned mode) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        temp_name = fresh_name(target);
#ifdef _WIN32
        (void)mode;
        // CREATE_NEW refuses any name that exists; sharing deletion lets a stopped run remove
        // the file while it is still open.
        HANDLE file = CreateFileW(wide_path(temp_name).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (name_exists_error()) continue;
            return nullptr;
        }
        // Text mode on Windows would turn every byte 10 of a PNG file into 13 10.
        int fd = _open_osfhandle(intptr_t(file), binary ? _O_BINARY : _O_TEXT);
        if (fd < 0) {
            CloseHandle(file);
            remove_name(temp_name.c_str());
            return nullptr;
        }
#else
        (void)binary;
        // O_EXCL with O_CREAT refuses any name that exists, a symbolic link included.
        int fd = open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
#endif
        FILE* out = fdopen(fd, binary ? "wb" : "w");
        if (!out) {
            int error = errno;
            close(fd);
            remove_name(temp_name.c_str());
            errno = error;
        }
        return out;
    }
    errno = EEXIST;
    return nullptr;
}

#ifndef _WIN32

// Where the file system allows (O_TMPFILE), the temporary file is made without a name, so that
// nothing is left of it however the run ends, kill -9 included; it gets a name beside its
// target only to be moved there at once. That name is given through /proc/self/fd, which needs
// no privilege. A file system that has no such files refuses with EOPNOTSUPP (EISDIR or EINVAL
// on older kernels), and any refusal leaves the named way, whose own failure says why.
static FILE* open_unnamed_file(Target& target) {
    if (access("/proc/self/fd", X_OK) != 0) return nullptr;
    target.unnamed = open(folder_of(target.path).c_str(), O_TMPFILE | O_WRONLY, target.mode);
    if (target.unnamed < 0) return nullptr;
    // The stream closes its own descriptor; the file lives on through this one until placed.
    int fd = dup(target.unnamed);
    FILE* out = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!out) {
        if (fd >= 0) close(fd);
        close(target.unnamed);
        target.unnamed = -1;
    }
    return out;
}

// The name an unnamed temporary file gets before it moves, recorded for the signal handler
// in the same step as in open_output. On failure returns false with the line to say.
static bool name_unnamed_file(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.unnamed < 0) return true;
    char descriptor[32];
    snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", target.unnamed);
    for (int attempt = 0; attempt < tries; ++attempt) {
        target.temp = fresh_name(target.path);
        if (linkat(AT_FDCWD, descriptor, AT_FDCWD, target.temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_names[int(which)] = target.temp.c_str();
            close(target.unnamed);
            target.unnamed = -1;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = output_failure(which, strerror(errno));
    return false;
}

#endif

std::string output_failure(Output which, const char* reason) {
    return "cannot write " + target_of(which).given + ": " + reason;
}

void use_standard_output(FILE* out) {
    standard_output = out;
}

std::string name_c_file(const std::string& output, const std::string& tag) {
    if (output.empty()) return tag + ".c";
#ifdef _WIN32
    bool folder = file_kind(output) == FileKind::folder;
#else
    bool folder = is_folder(output);
#endif
    if (output != "-" && folder) return output + (output.back() == '/' ? "" : "/") + tag + ".c";
    return output;
}

// What makes two names one file: the file's own numbers where it exists, else the folder's
// and the last part of the name.
struct FileIdentity {
    bool known = false;
    bool exists = false;
    uint64_t device = 0;
    uint64_t file = 0;
    std::string new_name;
    // Written into, never replaced: an input that is one is not harmed by the output.
    bool device_or_pipe = false;
};

static bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.exists == b.exists && a.device == b.device && a.file == b.file &&
           a.new_name == b.new_name;
}

#ifdef _WIN32

static FileIdentity identify_handle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return {};
    return {true, true, information.dwVolumeSerialNumber,
            (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow, ""};
}

static FileIdentity identify(const std::string& path) {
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

static FileIdentity identify_standard_output() {
    int fd = fileno(standard_output);
    if (fd < 0) return {};
    return identify_handle(HANDLE(_get_osfhandle(fd)));
}

// Windows has no links to follow here. Its one node that glyphmill writes into is the null
// device, named NUL as Linux's /dev/null, which discards the file; every other reserved name
// reaches a device (the console, a port) instead of a file, with any extension, and is refused.
static bool settle_way(Output which, std::string& error) {
    Target& target = target_of(which);
    if (is_null_device(target.path)) {
        target.path = "\\\\.\\NUL";
        target.way = Way::node;
        return true;
    }
    if (const char* device = reserved_device(target.path)) {
        std::string reason = "the name " + std::string(device) +
                             " is reserved on Windows for a device, in every folder and with any "
                             "extension";
        error = output_failure(which, reason.c_str());
        return false;
    }
    target.way = Way::file;
    DWORD attributes = GetFileAttributesW(wide_path(target.path).c_str());
    target.replaces =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
}

#else

static FileIdentity identify_status(const struct stat& status) {
    FileIdentity identity = {true, true, status.st_dev, status.st_ino, ""};
    identity.device_or_pipe = S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode);
    return identity;
}

static FileIdentity identify(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return identify_status(status);
    if (stat(folder_of(path).c_str(), &status) != 0) return {};
    size_t slash = path.rfind('/');
    return {true, false, status.st_dev, status.st_ino,
            slash == std::string::npos ? path : path.substr(slash + 1)};
}

static FileIdentity identify_standard_output() {
    struct stat status;
    int fd = fileno(standard_output);
    if (fd < 0 || fstat(fd, &status) != 0) return {};
    return identify_status(status);
}

static bool settle_way(Output which, std::string& error) {
    Target& target = target_of(which);
    std::string reason = follow_links(target.path);
    if (!reason.empty()) {
        error = output_failure(which, reason.c_str());
        return false;
    }
    target.way = Way::file;
    struct stat status;
    // A name that cannot be looked at is a new one; making the file then says why it fails.
    if (stat(target.path.c_str(), &status) != 0) return true;
    if (S_ISSOCK(status.st_mode)) {
        error = output_failure(which, "it is a socket, which takes no file");
        return false;
    }
    if (S_ISBLK(status.st_mode)) {
        error = output_failure(which, "it is a block device, which glyphmill does not write");
        return false;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) target.way = Way::node;
    // The permission bits only: set-user-ID and the like are not carried to a file made anew.
    if (S_ISREG(status.st_mode)) {
        target.replaces = true;
        target.mode = status.st_mode & 0777;
    }
    return true;
}

#endif

static FileIdentity identify_target(const Target& target) {
    return target.way == Way::standard_output ? identify_standard_output() : identify(target.path);
}

bool plan_outputs(const std::string& c_file, const std::string& preview,
                  const std::vector<InputFile>& inputs, std::string& error) {
    end_cleanly_on_stops();
    Target& c_target = target_of(Output::c_file);
    c_target = Target{};
    if (c_file == "-") {
        c_target.given = "standard output";
        c_target.way = Way::standard_output;
    } else {
        c_target.given = c_target.path = c_file;
        if (!settle_way(Output::c_file, error)) return false;
    }
    Target& preview_target = target_of(Output::preview);
    preview_target = Target{};
    if (!preview.empty()) {
        preview_target.given = preview_target.path = preview;
        if (!settle_way(Output::preview, error)) return false;
    }

    FileIdentity c_identity = identify_target(c_target);
    FileIdentity preview_identity;
    if (preview_target.way != Way::none) preview_identity = identify_target(preview_target);
    for (const InputFile& input : inputs) {
        FileIdentity identity = identify(input.path);
        if (!identity.exists || identity.device_or_pipe) continue;
        std::string reason = "it is " + input.role;
        if (same_file(identity, c_identity)) {
            error = output_failure(Output::c_file, reason.c_str());
            return false;
        }
        if (same_file(identity, preview_identity)) {
            error = output_failure(Output::preview, reason.c_str());
            return false;
        }
    }
    if (same_file(c_identity, preview_identity)) {
        error = output_failure(Output::preview, "the C file goes there too");
        return false;
    }
    return true;
}

FILE* open_output(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.way == Way::standard_output) return standard_output;
    FILE* out = nullptr;
    std::string reason;
    if (target.way == Way::node) {
        out = open_node(target.path);
        if (!out) error = output_failure(which, last_system_error().c_str());
        return out;
    }
#ifndef _WIN32
    out = open_unnamed_file(target);
#endif
    if (!out) {
        // The name is made and recorded for the signal handler in one step.
        hold_stops();
        out = create_file_beside(target.path, target.temp, which == Output::preview, target.mode);
        reason = out ? "" : last_system_error();
        if (out) temporary_names[int(which)] = target.temp.c_str();
        release_stops();
    }
#ifndef _WIN32
    // The umask may have taken bits from the earlier file's mode; a file system without modes
    // refuses this, and its files have none to keep.
    if (out && target.replaces) fchmod(fileno(out), target.mode);
#endif
    if (!out) error = output_failure(which, reason.c_str());
    if (out) {
        target.buffer.resize(size_t(1) << 16);
        setvbuf(out, target.buffer.data(), _IOFBF, target.buffer.size());
    }
    return out;
}

bool close_output(Output which, FILE* out, std::string& error) {
    bool written = fflush(out) == 0 && !ferror(out);
    int reason = errno;
    bool closed = out == standard_output || fclose(out) == 0;
    if (written && closed) return true;
    if (written) reason = errno;
    error = output_failure(which, reason ? strerror(reason) : "write error");
    return false;
}

static bool move_temporary(Output which, std::string& error) {
    Target& target = target_of(which);
    if (target.way != Way::file) return true;
    if (!move_over(target.temp.c_str(), target.path.c_str())) {
        error = output_failure(which, last_system_error().c_str());
        return false;
    }
    temporary_names[int(which)] = nullptr;
    return true;
}

// A second name for the earlier file, beside it, so that it can be put back. Where no link can
// be made (a FAT file system; another user's file under protected links) the file itself
// moves to that name; the signals are held, so it is back or replaced before any ends the run.
static bool keep_aside(const std::string& path, std::string& kept) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        kept = fresh_name(path);
        if (link_name(path.c_str(), kept.c_str())) return true;
        if (!name_exists_error()) return move_over(path.c_str(), kept.c_str());
    }
    return false;
}

// The earlier file back under its name. Where the move finds both names one file still (the
// new one never came), it changes nothing, so the second name goes after.
static void put_back(const std::string& kept, const std::string& path) {
    move_over(kept.c_str(), path.c_str());
    remove_name(kept.c_str());
}

// The picture goes first and the C file last, so that the file a build waits for appears
// only with its picture beside it. Before the picture moves, an earlier picture gets a second
// name (a hard link: at every moment one of the two is in its place); should the C file then
// fail to move, the earlier picture is moved back, or the new one removed where there was none, and
// so every failure leaves both earlier files as they were. The stopping signals are held from
// the first move to the last, so a stopped run never ends between them; the handler has only
// temporary files to remove.
bool put_outputs_in_place(std::string& error) {
    Target& c_target = target_of(Output::c_file);
    Target& preview_target = target_of(Output::preview);
    bool pair = c_target.way == Way::file && preview_target.way == Way::file;
    bool keep = pair && preview_target.replaces;
    std::string kept;
    hold_stops();
#ifndef _WIN32
    if (!name_unnamed_file(Output::preview, error) || !name_unnamed_file(Output::c_file, error)) {
        release_stops();
        return false;
    }
#endif
    if (keep && !keep_aside(preview_target.path, kept)) {
        std::string reason =
            "cannot keep the earlier file while the C file is moved: " + last_system_error();
        error = output_failure(Output::preview, reason.c_str());
        release_stops();
        return false;
    }
    if (!move_temporary(Output::preview, error)) {
        if (keep) put_back(kept, preview_target.path);
        release_stops();
        return false;
    }
    if (!move_temporary(Output::c_file, error)) {
        if (keep)
            put_back(kept, preview_target.path);
        else if (pair)
            remove_name(preview_target.path.c_str());
        release_stops();
        return false;
    }
    if (keep) remove_name(kept.c_str());
    release_stops();
    return true;
}

void discard_outputs() {
    hold_stops();
    remove_temporary_files();
    for (const char* volatile& name : temporary_names) name = nullptr;
#ifndef _WIN32
    for (Target& target : targets) {
        if (target.unnamed >= 0) close(target.unnamed);
        target.unnamed = -1;
    }
#endif
    release_stops();
}
