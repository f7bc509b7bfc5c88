// A GUI program's standard error reaches only a console, script or terminal that handed it
// one. So every failure also goes to the debugger's log (DebugView, a debugger, Wine's
// debugstr channel), and a program started with no standard error at all, from Explorer or a
// shortcut, shows it in a message box that closes by itself, so that no run waits for a click.
#include "failure_notice.h"

#include <windows.h>

static const UINT notice_milliseconds = 10000;

// The message box's own message loop ends when it meets WM_QUIT.
static void CALLBACK close_notice(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(2);
}

// A window of ours that is painted while the box is up would start the capture again.
static BOOL CALLBACK hide_window(HWND window, LPARAM) {
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

void notice_failure(const std::string& line) {
    std::string text = "glyphmill: " + line + "\n";
    OutputDebugStringA(text.c_str());
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) return;
    EnumThreadWindows(GetCurrentThreadId(), hide_window, 0);
    SetTimer(nullptr, 0, notice_milliseconds, close_notice);
    MessageBoxA(nullptr, line.c_str(), "glyphmill", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
