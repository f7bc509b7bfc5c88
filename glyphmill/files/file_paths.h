// Files named by path, on both builds. A path stays text as the user gave it: on Windows UTF-8,
// read from the wide command line, and handed to Windows' wide calls, since its ANSI calls turn
// every character outside the ANSI code page into '?'; on Linux the bytes as given.
#pragma once

#include <cstdio>
#include <string>

// What a path names, past symbolic links.
enum class FileKind { none, regular, folder, pipe, device, other };

// The kind of file at path; none, with errno set, where nothing can be looked at. On Windows a
// reserved device name (CON, nul.txt, COM1.c) is a device in every folder.
FileKind file_kind(const std::string& path);

// Opens the file at path for reading, in binary. None, with errno set, on failure.
FILE* open_read(const std::string& path);
