// The --chars text as the user typed it, on Windows. WinMain's tail is in the ANSI code page,
// which turns every character outside it into '?'; the wide command line keeps them all.
#pragma once

#include <string>

// Replaces chars with the --chars text read from GetCommandLineW, as UTF-8. False, with a
// one-line reason, when the wide command line cannot be read as the tail was.
bool read_wide_chars(std::string& chars, std::string& error);
