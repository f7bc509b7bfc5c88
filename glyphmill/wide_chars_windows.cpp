#include "wide_chars_windows.h"

#include <windows.h>

#include "options.h"

bool read_wide_chars(std::string& chars, std::string& error) {
    const WCHAR* line = GetCommandLineW();
    int length = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        error = "cannot read the command line for --chars";
        return false;
    }
    std::string text(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), length, nullptr, nullptr);
    // The program's name ends at its closing quote, or else at the first blank, as Windows
    // splits it off before WinMain's tail.
    size_t start = 0;
    if (text[0] == '"') {
        size_t quote = text.find('"', 1);
        start = quote == std::string::npos ? text.size() : quote + 1;
    } else {
        start = text.find_first_of(" \t");
        if (start == std::string::npos) start = text.size();
    }
    CaptureOptions wide_options;
    if (!parse_options(text.c_str() + start, wide_options, error)) return false;
    chars = wide_options.chars;
    return true;
}
