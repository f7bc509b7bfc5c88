// The listing rules of scanhex stated the plain way, one byte at a time, as
// the oracle that tests and the fuzz target compare the program with.
#pragma once

#include <span>
#include <string>

struct ScanhexResult {
    std::string out;
    std::string err;
    int status;
};

// What scanhex writes and returns when the file it reads holds these bytes.
ScanhexResult reference_scanhex(std::span<const unsigned char> file);
