/*
 * Formats printf-style arguments into a string in two passes, one to measure and one to write;
 * both variadic functions share that helper.
 */
#include "failure.h"

#include <cstdarg>
#include <cstdio>

static std::string format_list(const char* format, va_list arguments) {
    va_list again;
    // The measuring pass uses up arguments, so the writing pass needs a copy taken beforehand.
    va_copy(again, arguments);
    int length = vsnprintf(nullptr, 0, format, arguments);
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    return text;
}

std::string format_text(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = format_list(format, arguments);
    va_end(arguments);
    return text;
}

bool refuse(std::string& error, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    error = format_list(format, arguments);
    va_end(arguments);
    return false;
}
