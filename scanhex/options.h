// The command line of scanhex as a record.
#pragma once

struct Options {
    const char* path;
    // The file named "-": the listing comes from standard input.
    bool standard_input;
    bool help;
    // Find the scan by the segment lengths from the start of image instead of
    // by a search for its marker bytes.
    bool segments;
    // End the listing at the first marker after the entropy-coded data.
    bool scan_only;
    // List the segments instead of the scan data.
    bool info;
    // Write the words as a C array of this name; null for the plain listing.
    const char* c_array;
    bool little_endian;
    // Nothing on standard error but a failure's message.
    bool quiet;
};

// Why a command line is refused, as a fixed text in which each %s stands for
// the argument first, then second, then third, in turn.
struct Fault {
    // Null for no fault.
    const char* format = nullptr;
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
};

// Fills options from the arguments. A command line that must be answered with
// the usage gives false and the fault, which names the argument at fault: an
// unknown option, an option given twice (-i and --c-array are one option, -h
// and --help too), a second file, a missing or unfit array name (a keyword, a
// name of the C library or of the compiler, main, or one that begins with _),
// help beside anything else, or --info beside an option that shapes a listing.
bool parse_options(int argc, char** argv, Options& options, Fault& fault);
