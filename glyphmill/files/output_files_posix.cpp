#include "output_system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Stopping.

// SIGPIPE too: a pipe given for one output whose reader goes away must not leave the other's
// temporary file behind.
static const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
static sigset_t held_signals;
static sigset_t signals_before;

void hold_stops() {
    sigprocmask(SIG_BLOCK, &held_signals, &signals_before);
}

void release_stops() {
    sigprocmask(SIG_SETMASK, &signals_before, nullptr);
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
void end_cleanly_on_stops() {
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

// ---- Names.

void remove_name(const char* name) {
    unlink(name);
}

bool move_over(const char* from, const char* to) {
    return rename(from, to) == 0;
}

bool link_name(const char* existing, const char* name) {
    return link(existing, name) == 0;
}

bool name_exists_error() {
    return errno == EEXIST;
}

std::string last_system_error() {
    return strerror(errno);
}

// ---- Files.

int create_new_file(const std::string& name, bool binary, unsigned mode, bool& taken) {
    (void)binary;
    // O_EXCL with O_CREAT refuses any name that exists, a symbolic link included.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0) taken = errno == EEXIST;
    return fd;
}

void close_descriptor(int fd) {
    close(fd);
}

// The umask may have taken bits from the earlier file's mode; a file system without modes
// refuses this, and its files have none to keep.
void keep_mode(FILE* out, unsigned mode) {
    fchmod(fileno(out), mode);
}

// A device or pipe is opened as it stands, never made or cut; it must still be one once open,
// or a file put in its place meanwhile would be written over.
FILE* open_node(const std::string& path) {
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

static std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Where the file system allows (O_TMPFILE), the temporary file is made without a name, so that
// nothing is left of it however the run ends, kill -9 included; it gets a name beside its
// target only to be moved there at once. That name is given through /proc/self/fd, which needs
// no privilege. A file system that has no such files refuses with EOPNOTSUPP (EISDIR or EINVAL
// on older kernels), and any refusal leaves the named way, whose own failure says why.
FILE* open_unnamed_file(Target& target) {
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

bool link_unnamed_file(int unnamed, const std::string& name) {
    char descriptor[32];
    snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", unnamed);
    return linkat(AT_FDCWD, descriptor, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// ---- What a name is.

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
bool is_folder(const std::string& given) {
    std::string path = given;
    struct stat status;
    return follow_links(path).empty() && stat(path.c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

static FileIdentity identify_status(const struct stat& status) {
    FileIdentity identity = {true, true, status.st_dev, status.st_ino, ""};
    identity.device_or_pipe = S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode);
    return identity;
}

FileIdentity identify(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return identify_status(status);
    if (stat(folder_of(path).c_str(), &status) != 0) return {};
    size_t slash = path.rfind('/');
    return {true, false, status.st_dev, status.st_ino,
            slash == std::string::npos ? path : path.substr(slash + 1)};
}

FileIdentity identify_stream(FILE* stream) {
    struct stat status;
    int fd = fileno(stream);
    if (fd < 0 || fstat(fd, &status) != 0) return {};
    return identify_status(status);
}

bool settle_way(Target& target, std::string& reason) {
    reason = follow_links(target.path);
    if (!reason.empty()) return false;
    target.way = Way::file;
    struct stat status;
    // A name that cannot be looked at is a new one; making the file then says why it fails.
    if (stat(target.path.c_str(), &status) != 0) return true;
    if (S_ISSOCK(status.st_mode)) {
        reason = "it is a socket, which takes no file";
        return false;
    }
    if (S_ISBLK(status.st_mode)) {
        reason = "it is a block device, which glyphmill does not write";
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
