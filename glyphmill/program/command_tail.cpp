#include "command_tail.h"

const char* command_tail(const char* command_line) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(command_line);
    if (*c == '"') {
        ++c;
        while (*c && *c != '"') ++c;
        if (*c) ++c;
    } else {
        // Every byte above the blank belongs to the name, those of non-ASCII letters too.
        while (*c > ' ') ++c;
    }
    while (*c == ' ' || *c == '\t') ++c;
    return reinterpret_cast<const char*>(c);
}
