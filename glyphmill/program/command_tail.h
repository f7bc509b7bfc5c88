// The command-line tail of the Windows program, taken from the whole command line.
#pragma once

// The command line past the program's name and the blanks after it, as Windows' C runtime
// finds it: a name that begins with a double quote runs to the next one, any other to the
// first blank. The tail that MinGW's start-up hands to WinMain is empty when its first byte is
// 0x80 or above (it compares signed chars), which loses a face such as "ÄÖÜ", so the Windows
// program reads its wide command line, in UTF-8, through this instead.
const char* command_tail(const char* command_line);
