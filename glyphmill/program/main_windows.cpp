// The process entry of the Windows program.
#include <windows.h>

#include <cstdio>
#include <string>

#include "failure_notice.h"
#include "run.h"
#include "wide_chars_windows.h"

// Every option is read from the wide command line, so that paths and texts in any script
// reach the program whole; WinMain's own tail is in the ANSI code page.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::string tail;
    std::string error;
    if (!read_wide_tail(tail, error)) {
        fprintf(stderr, "glyphmill: %s\n", error.c_str());
        notice_failure(error);
        return 2;
    }
    return glyphmill_run(instance, tail.c_str(), stdout, stderr);
}
