// What putting the outputs in place needs from each system, given by output_files_posix.cpp and
// output_files_windows.cpp, and the records that the shared half and a system half both use.
// A step one system does not have is there on the other all the same, doing nothing, so that
// output_files.cpp reads the same on both builds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// ---- Stopping: a SIGINT, SIGTERM, SIGHUP or SIGPIPE, on Windows a console Ctrl-C or close.

// From here on a stop removes the temporary files, through remove_temporary_files, and then
// ends the process as it would have.
void end_cleanly_on_stops();

// Keeps stops out while a name is made and recorded, or files are moved; a stop that comes
// meanwhile is handled as they are let in again.
void hold_stops();
void release_stops();

// Removes every temporary file that has a name. The shared half gives it, for the stop
// handler; it calls only remove_name, and so is safe in a signal handler.
void remove_temporary_files();

// ---- Names.

void remove_name(const char* name);

// Moves a file to a new name, over any file there. Returns false on failure.
bool move_over(const char* from, const char* to);

// Gives an existing file a second name. Returns false on failure.
bool link_name(const char* existing, const char* name);

// Whether the call that failed last failed because its name is there already.
bool name_exists_error();

// Why the call that failed last failed, in the system's words.
std::string last_system_error();

// ---- Files.

// Makes and opens for writing a new file under name, text or binary, with mode less the
// user's umask where the system has modes. It never opens a name that is there already.
// Returns the descriptor, or -1 on failure, with taken set when the name is there already.
int create_new_file(const std::string& name, bool binary, unsigned mode, bool& taken);

void close_descriptor(int fd);

// Gives the new file the earlier file's mode, where the system has modes.
void keep_mode(FILE* out, unsigned mode);

// Opens for writing a device or pipe that a target names. None on failure.
FILE* open_node(const std::string& path);

// Makes the target's temporary file without a name, beside its target, recorded as its
// unnamed descriptor. None where the system or its file system has no such files, or on
// failure; the temporary file is then made with a name.
FILE* open_unnamed_file(Target& target);

// Gives the unnamed file a name. Returns false on failure, which name_exists_error and
// last_system_error tell of.
bool link_unnamed_file(int unnamed, const std::string& name);

// ---- What a name is.

// Whether the path names a folder to put the C file in.
bool is_folder(const std::string& path);

// The identity of the file at path, or that of a new name where none is there; an unknown
// identity where it cannot be looked at.
FileIdentity identify(const std::string& path);

// The identity of the file a stream writes into.
FileIdentity identify_stream(FILE* stream);

// Settles the target's way and its path, what it replaces and its mode, from what the path
// names. On failure returns false with the reason the output cannot be written.
bool settle_way(Target& target, std::string& reason);
