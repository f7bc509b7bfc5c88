// The process entry on Linux: the command-line tail that Windows hands to WinMain is the
// arguments after the program's name, joined by single blanks. An option's value that holds a
// blank, such as a path, is put in double quotes, as a Windows shell passes it, so that it
// stays one word; the face behind the options is joined as it stands, as it always was, but
// in Windows' ANSI code page, as Windows hands it over.
#include "windows.h"

#include "objects.h"

#include "options.h"

#include <cstring>
#include <string>

struct HINSTANCE__ {};

int main(int argc, char** argv) {
    static HINSTANCE__ module;
    std::string tail;
    bool options = true;
    bool value_next = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (i > 1) tail += ' ';
        bool value = value_next;
        value_next = false;
        if (options && !value) {
            if (strcmp(argument, "--") == 0 || argument[0] != '-' || !argument[1] ||
                (argument[1] >= '0' && argument[1] <= '9'))
                options = false;
            else
                value_next = !strchr(argument, '=') && option_takes_value(argument);
        }
        bool quote = options && strpbrk(argument, " \t") && !strchr(argument, '"');
        if (quote) tail += '"';
        tail += options ? argument : ansi_from_utf8(argument);
        if (quote) tail += '"';
    }
    return WinMain(&module, nullptr, tail.data(), SW_SHOW);
}
