#include "device_names.h"

#include <algorithm>

// The names in capitals; COM and LPT take the superscript digits ¹, ² and ³ as digits too.
static const char* const devices[] = {
    "CON",         "PRN",        "AUX",         "NUL",         "CONIN$",      "CONOUT$",
    "COM0",        "COM1",       "COM2",        "COM3",        "COM4",        "COM5",
    "COM6",        "COM7",       "COM8",        "COM9",        "LPT0",        "LPT1",
    "LPT2",        "LPT3",       "LPT4",        "LPT5",        "LPT6",        "LPT7",
    "LPT8",        "LPT9",       "COM\xc2\xb9", "COM\xc2\xb2", "COM\xc2\xb3", "LPT\xc2\xb9",
    "LPT\xc2\xb2", "LPT\xc2\xb3"};

// The last part of the path, in capitals (ASCII letters only: no device name has others).
static std::string last_part(const std::string& path) {
    size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos && separator >= start) start = separator + 1;
    std::string part = path.substr(start);
    for (char& c : part)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return part;
}

const char* reserved_device(const std::string& path) {
    std::string name = last_part(path);
    name.resize(std::min(name.find_first_of(".:"), name.size()));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (const char* device : devices)
        if (name == device) return device;
    return nullptr;
}

bool is_null_device(const std::string& path) {
    std::string name = last_part(path);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    return name == "NUL";
}
