// Proves a generated font file usable: compiles it with the system C compiler against a test
// device.h, links a reader that walks the FONT tables, and compares the glyphs it reads with
// the pictures in the file.
#pragma once

#include "font_file.h"

#include <string>

// The glyphs of a parsed file in the reader's listing format.
std::string font_listing(const ParsedFontFile& font);

// Compiles c_file in work_dir and returns the reader's listing; false with error on failure.
bool read_back_font(const std::string& c_file, const std::string& tag, const std::string& work_dir,
                    std::string& listing, std::string& error);

// Parses the file at c_file, reads it back through the compiler and compares the two; the tag
// is the usual one unless given.
bool check_round_trip(const std::string& c_file, const std::string& work_dir, std::string& error,
                      const std::string& given_tag = "");

// What GCC and Clang say of a generated file compiled as a firmware build compiles it, warnings
// as errors; GCC warns on every bidirectional control, not only an unpaired one. Empty when
// both are silent; work_dir takes their log.
std::string strict_compile_errors(const std::string& c_file, const std::string& work_dir);
