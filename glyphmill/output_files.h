// Where glyphmill's two outputs, the C file and the preview, go and how they get there, on both
// builds. A file is written whole under a temporary name beside its target and the two are put
// in place together at the end, so that a failure or a stopped run leaves every earlier file as
// it was and no temporary file behind. A device, a pipe and standard output are written into as
// the data is made instead: such a node is never replaced.
//
// A run calls these in order: plan_outputs, then for each output open_output and close_output,
// then put_outputs_in_place. On any failure it calls discard_outputs and ends.
#pragma once

#include <cstdio>
#include <string>

enum class Output { c_file, preview };

// The stream that "-" names: the process's standard output unless the run was given another.
void use_standard_output(FILE* out);

// The C file's name: "-" (standard output) as it stands, tag.c in the working directory when
// output is empty, tag.c inside the folder output names, or else output itself.
std::string name_c_file(const std::string& output, const std::string& tag);

// Settles how each output is reached, following a symbolic link to the file it names, and
// refuses, before anything is written, an output that is the font file being read, both
// outputs in one file, and a node that cannot take a file (a socket, a block device). Sameness
// is that of the file, not of its name. An empty preview or font_file is none. From here on a
// SIGINT, SIGTERM or SIGHUP (on Windows a console Ctrl-C or close) removes the temporary files
// before it ends the process as it would have. On failure returns false with the line to say.
bool plan_outputs(const std::string& c_file, const std::string& preview,
                  const std::string& font_file, std::string& error);

// The stream to write the output into: a new temporary file beside the target, the node
// itself, or standard output. On failure returns none with the line to say.
FILE* open_output(Output which, std::string& error);

// Flushes and closes what open_output gave (standard output is only flushed). On failure
// returns false with the line to say.
bool close_output(Output which, FILE* out, std::string& error);

// The line that says the output cannot be written for the reason given.
std::string output_failure(Output which, const char* reason);

// Puts the temporary files in place over their targets: both of them, or, on failure, neither,
// with every earlier file restored. On failure returns false with the line to say.
bool put_outputs_in_place(std::string& error);

// Removes every temporary file still there. Safe to call at any point, and from a signal
// handler.
void discard_outputs();

// Opens a new text file (a binary one when binary is set) for writing beside target, under a
// name that no one can foresee: target, a random part and ".tmp". It never opens a name that
// exists already, so a link, pipe or file planted there is passed over for another name. The
// file gets mode, less the user's umask. Returns none, with errno set, when no file can be made.
FILE* create_file_beside(const std::string& target, std::string& temp_name, bool binary,
                         unsigned mode = 0666);
