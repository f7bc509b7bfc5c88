// The characters a program shows, read from its own sources for --chars-from: the string and
// character literals of C and C++ sources, and the translations of gettext catalogues.
//
// A C or C++ source gives every character of its literals, with every prefix ("", u8, u, U, L,
// and R for raw strings) and every escape decoded as the compiler decodes it. Left out: comments,
// header names (#include, #include_next, #import, #embed), the literals of every directive but
// #define (#line names a file, #error, #warning and #pragma speak to the compiler), and the
// language name of extern "C". The bytes of a narrow literal ("" and u8), \x and octal escapes
// included, are its UTF-8, decoded once adjacent literals are joined, so "\xC3" "\xA9" is é. In
// u and L literals \x and octal escapes are UTF-16 units, as Windows' wchar_t is; in U literals
// they are code points. Literals in code that #if leaves out count too: nothing is evaluated.
//
// A gettext catalogue (.po, .pot) gives its msgstr and msgstr[n] texts, continued lines joined;
// an entry that is not translated yet gives its msgid and msgid_plural, which gettext shows in
// its place. The header entry (the msgstr of msgid "") is no text of the program.
//
// Control characters (U+0000 to U+001F, U+007F to U+009F) are never added.
#pragma once

#include <string>

#include "code_set.h"

enum class SourceKind { unknown, c_source, catalogue };

// The kind the file name's extension tells, in any case: .c .h .cc .cpp .cxx .hpp .hh .hxx .inc
// .ino are C or C++ sources, .po and .pot gettext catalogues.
SourceKind source_kind(const std::string& path);

// Adds the characters of the literals of a C or C++ source. False, with a one-line reason that
// begins with path:line, for a literal or comment not ended, an escape the compiler would refuse,
// and an escape or byte that makes no character (a surrogate, beyond U+10FFFF, not UTF-8).
bool add_literal_characters(const std::string& text, const std::string& path, CodeSet& set,
                            std::string& error);

// Adds the characters of a gettext catalogue's texts. False, with a one-line reason that begins
// with path:line, for a line that is none of a catalogue's, a string not ended and the faults of
// add_literal_characters.
bool add_catalogue_characters(const std::string& text, const std::string& path, CodeSet& set,
                              std::string& error);

// Reads the file that --chars-from names and adds its characters by its kind. A name of no
// known kind is refused before anything is read.
bool add_characters_from(const std::string& path, CodeSet& set, std::string& error);
