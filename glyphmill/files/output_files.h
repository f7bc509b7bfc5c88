// Where glyphmill's two outputs, the C file and the preview, go and how they get there, on both
// builds. A file is written whole as a temporary file beside its target and the two are put in
// place together at the end, so that a failure or a stopped run leaves every earlier file as it
// was and no temporary file behind. On Linux the temporary file has no name until it is put in
// place, where the file system allows (O_TMPFILE), so that even a killed run leaves nothing; it
// has a name of its own elsewhere, which a caught stopping signal removes. A device, a pipe and
// standard output are written into as the data is made instead: such a node is never replaced.
//
// A run calls these in order: plan_outputs, then for each output open_output and close_output,
// then put_outputs_in_place. On any failure it calls discard_outputs and ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum class Output { c_file, preview };

// The stream that "-" names: the process's standard output unless the run was given another.
void use_standard_output(FILE* out);

// The C file's name: "-" (standard output) as it stands, tag.c in the working directory when
// output is empty, tag.c inside the folder output names (through a link only where
// plan_outputs would follow it), or else output itself.
std::string name_c_file(const std::string& output, const std::string& tag);

// A file the run reads, which no output may replace.
struct InputFile {
    std::string path;
    std::string role; // what a refusal calls it: "the font file being captured"
};

// Settles how each output is reached, and refuses, before anything is written, an output that
// is one of the inputs, both outputs in one file, and a node that cannot take a file (a socket,
// a block device). Sameness is that of the file, not of its name. A symbolic link is followed
// to the file it names, except where the kernel's protected_symlinks rule would not follow it:
// in a sticky, world-writable folder (/tmp) a link that belongs neither to the user nor to the
// folder's owner is refused. An empty preview is none. From here on a SIGINT, SIGTERM or SIGHUP
// (on Windows a console Ctrl-C or close) removes the temporary files before it ends the process
// as it would have. On failure returns false with the line to say.
bool plan_outputs(const std::string& c_file, const std::string& preview,
                  const std::vector<InputFile>& inputs, std::string& error);

// The stream to write the output into: a new temporary file beside the target (without a name
// where the file system allows), the node itself, or standard output. On failure returns none
// with the line to say.
FILE* open_output(Output which, std::string& error);

// Flushes and closes what open_output gave (standard output is only flushed). On failure
// returns false with the line to say.
bool close_output(Output which, FILE* out, std::string& error);

// The line that says the output cannot be written for the reason given.
std::string output_failure(Output which, const char* reason);

// Puts the temporary files in place over their targets: both of them, or, on failure, neither,
// with every earlier file restored. A temporary file without a name gets one beside its target
// first, an instant before it moves. On failure returns false with the line to say.
bool put_outputs_in_place(std::string& error);

// Removes every temporary file still there; one without a name goes as it is closed. Safe to
// call at any point, and from a signal handler.
void discard_outputs();

// Opens a new text file (a binary one when binary is set) for writing beside target, under a
// name that no one can foresee: target, a random part and ".tmp". It never opens a name that
// exists already, so a link, pipe or file planted there is passed over for another name. The
// file gets mode, less the user's umask. Returns none, with errno set, when no file can be made.
FILE* create_file_beside(const std::string& target, std::string& temp_name, bool binary,
                         unsigned mode = 0666);
