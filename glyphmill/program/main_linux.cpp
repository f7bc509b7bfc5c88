// The process entry on Linux. glyphmill reads its command line as the Windows program gets it:
// the tail that Windows hands to WinMain is the arguments after the program's name, joined by
// single blanks. The options and their values are
// quoted as a Windows command line carries them, so that the options are read back exactly as
// given: an empty value stays an empty value (""), a path with blanks or quotes stays one word.
// The face behind the options is joined as it stands, as it always was, but in Windows' ANSI
// code page, as Windows hands it over; an empty argument is kept as "", as Windows passes it.
#include <cstdio>
#include <cstring>
#include <string>

#include "layer.h"
#include "options.h"
#include "run.h"

// The word quoted so that Windows' C runtime, and the options' reader, split it back out whole:
// a double quote gets a backslash, and backslashes before a quote, the closing one included,
// are doubled.
static void append_quoted(std::string& tail, const char* word) {
    if (*word && !strpbrk(word, " \t\"")) {
        tail += word;
        return;
    }
    tail += '"';
    size_t backslashes = 0;
    for (const char* c = word; *c; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        tail.append(*c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        tail += *c;
        backslashes = 0;
    }
    tail.append(2 * backslashes, '\\');
    tail += '"';
}

// What the options' reader takes for an option: - and then a letter or a second -.
static bool is_option_word(const char* word) {
    return word[0] == '-' && (word[1] == '-' || (word[1] >= 'a' && word[1] <= 'z') ||
                              (word[1] >= 'A' && word[1] <= 'Z'));
}

int main(int argc, char** argv) {
    std::string tail;
    bool options = true;
    bool value_next = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (i > 1) tail += ' ';
        bool value = value_next;
        value_next = false;
        if (options && !value) {
            if (strcmp(argument, "--") == 0 || !is_option_word(argument))
                options = false;
            else
                value_next = !strchr(argument, '=') && option_takes_value(argument);
        }
        if (options || !*argument)
            append_quoted(tail, argument);
        else
            tail += ansi_from_utf8(argument);
    }
    return glyphmill_run(nullptr, tail.c_str(), stdout, stderr);
}
