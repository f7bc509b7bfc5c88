/*
 * Converts text with the Windows calls, each time measuring first and then filling a buffer of
 * that size: the wide command line into UTF-8, and UTF-8 through UTF-16 into the ANSI code page.
 */
#include "wide_chars_windows.h"

#include <windows.h>

#include "command_tail.h"

bool read_wide_tail(std::string& tail, std::string& error) {
    const WCHAR* line = GetCommandLineW();
    // Given -1, the call counts the closing null too, so even an empty line gives 1 and 0 means
    // failure.
    int length = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        error = "cannot read the command line";
        return false;
    }
    std::string text(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), length, nullptr, nullptr);
    tail = command_tail(text.c_str());
    return true;
}

std::string ansi_text(const char* text) {
    int wide_length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (wide_length <= 0) return "";
    std::wstring wide(size_t(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), wide_length);
    // A character the code page lacks is replaced without an error.
    int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "";
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), length, nullptr, nullptr);
    // Drops the counted null: "Arial" measures 6 and keeps 5.
    ansi.resize(size_t(length) - 1);
    return ansi;
}
