// The listing rules of scanhex stated the plain way, one byte at a time, as
// the oracle that tests and the fuzz target compare the program with.
#pragma once

#include <span>
#include <string>
#include <vector>

struct ScanhexResult {
    std::string out;
    std::string err;
    int status;
};

// The options that shape what scanhex writes.
struct ScanhexMode {
    bool segments = false;
    bool scan_only = false;
    bool info = false;
    // The C array's name; empty for plain lines.
    std::string c_array;
    bool little_endian = false;
    bool quiet = false;
};

// The command-line words that ask for mode.
std::vector<std::string> mode_args(const ScanhexMode& mode);

// What scanhex writes and returns when the file it reads holds these bytes.
ScanhexResult reference_scanhex(std::span<const unsigned char> file, const ScanhexMode& mode = {});
