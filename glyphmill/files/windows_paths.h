// Paths on their way into Windows' wide calls.
#pragma once

#include <string>

// The UTF-8 path in UTF-16. The program's paths come from the wide command line, so each
// converts whole; a byte that is no UTF-8 would become U+FFFD.
std::wstring wide_path(const std::string& path);

// A path that Windows gives, such as a full path, back in UTF-8.
std::string utf8_path(const std::wstring& path);
