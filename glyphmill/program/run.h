// glyphmill's run as a function, so that the Windows entry, the Linux entry and the fuzz target
// all run the same program.
#pragma once

#include <windows.h>

#include <cstdio>

// Runs glyphmill on the command-line tail, as Windows hands it to WinMain, and returns the exit
// status: 1 when the file was written (0 with --exit-zero), 0 when the window was closed first,
// 2 on failure. Messages go to err, and "-o -" writes the C file to out. Each run registers its
// window class, and any font file it adds, and gives them back before it returns, so that runs
// can follow one another in one process.
int glyphmill_run(HINSTANCE instance, const char* tail, FILE* out, FILE* err);
