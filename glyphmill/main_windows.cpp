// The process entry of the Windows program.
#include <windows.h>

#include <cstdio>

#include "command_tail.h"
#include "run.h"

// The tail that MinGW's start-up hands over can lose the face (see command_tail.h), so the
// whole command line is read again.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return glyphmill_run(instance, command_tail(GetCommandLineA()), stdout, stderr);
}
