// The file that --chars-file or --chars-from names, read whole within a bound that no input
// passes.
#pragma once

#include <cstddef>
#include <string>

// The most bytes a characters file may hold, 16 MiB: every Unicode character once is 4.3 MB of
// UTF-8, and a product's texts are far less.
constexpr size_t max_chars_file_bytes = size_t(16) << 20;

// Reads a regular file, or a pipe, whole. A folder, a device, a socket, a pipe that nothing
// was written to and more than max_chars_file_bytes are refused with a one-line reason, with
// no more than that read: a file is read in blocks and a pipe that no program has open for
// writing ends at once instead of being waited on. option names the file in a reason.
bool read_chars_file(const char* option, const std::string& path, std::string& text,
                     std::string& error);
