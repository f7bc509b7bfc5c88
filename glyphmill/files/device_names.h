// Windows' reserved device names. In every folder, the last part of a path that is one of
// CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9 (COM and LPT with the superscript digits 1, 2
// and 3 too), CONIN$ or CONOUT$, in any case and with any extension, or blanks before it,
// names that device rather than a file: writing AUX.c talks to the serial port, writing nul.c
// writes nothing.
#pragma once

#include <string>

// The device, in capitals ("AUX"), that the last part of the path names, or none (nullptr)
// for a path that names a file. A path's parts are parted by '/' or '\\', and a drive ("C:")
// may lead it; an extension begins at the first '.', a stream at the first ':'.
const char* reserved_device(const std::string& path);

// Whether the last part of the path is NUL alone, trailing dots and blanks aside: the null
// device, as /dev/null is on Linux. A NUL with an extension (nul.c) is reserved all the same,
// but is no way a user asks for the null device.
bool is_null_device(const std::string& path);
