// The Windows program's command line in wide characters. WinMain's tail, and GetCommandLineA,
// are in the ANSI code page, which turns every character outside it into '?' (or its best fit):
// a path or a --chars text in another script would be lost. The wide command line keeps them.
#pragma once

#include <string>

// The tail of the wide command line (GetCommandLineW), past the program's name, in UTF-8.
// False, with a one-line reason, when it cannot be read.
bool read_wide_tail(std::string& tail, std::string& error);

// The UTF-8 text in the ANSI code page, with the best fit Windows gives GetCommandLineA: how
// the face reaches the ANSI font calls, as it always has.
std::string ansi_text(const char* text);
