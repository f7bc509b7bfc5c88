// The process entry on Linux: the command-line tail that Windows hands to WinMain is the
// arguments after the program's name, joined by single blanks.
#include "windows.h"

#include <string>

struct HINSTANCE__ {};

int main(int argc, char** argv) {
    static HINSTANCE__ module;
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return WinMain(&module, nullptr, tail.data(), SW_SHOW);
}
