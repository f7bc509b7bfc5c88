// A failure is one line of text, made where the failure is found and handed up unchanged to the
// one place that says it (escaped there, so that any byte a user gave is shown safely).
#pragma once

#include <string>

// Formats are checked as the C99 printf reads them; MinGW's C++ headers give glyphmill that
// printf on Windows too.
#ifdef _WIN32
#define PRINTF_FORMAT(text, first) __attribute__((format(gnu_printf, text, first)))
#else
#define PRINTF_FORMAT(text, first) __attribute__((format(printf, text, first)))
#endif

// The formatted text, however long.
std::string format_text(const char* format, ...) PRINTF_FORMAT(1, 2);

// Sets error to the formatted line and returns false, so that a check can end with
// `return refuse(error, ...)`.
bool refuse(std::string& error, const char* format, ...) PRINTF_FORMAT(2, 3);
