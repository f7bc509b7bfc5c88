// The command-line tail read once into options and the font it names. Both builds hand the
// tail over as one string, as Windows gives it to WinMain, so both parse it here the same way.
#pragma once

#include "numbers.h"
#include "option_table.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Numbers that choose a font: 0 takes the face name from the tail, 1 to 4 a stock font.
constexpr int highest_font_number = 4;

enum class Action { capture, help, version };
enum class SizeUnit { points, pixels, cell };
// The C file's format: the classic tables, or the compact one that glyphmill::text draws.
enum class FileFormat { classic, compact };

struct CaptureOptions {
    Action action;
    // The tail behind the options: a face name or a stock font number, read as ever.
    const char* face_tail;
    SizeUnit size_unit;
    int size; // 8 points unless an option says otherwise
    int dpi;  // 0: the screen's own resolution
    bool size_given;
    bool bold;
    bool italic;
    int charset;   // the LOGFONT character set
    int code_page; // the code page that character set draws in, for the file's name
    bool range_given;
    int range_first;
    int range_last;
    std::string output; // empty: the usual name in the working directory; "-": standard output
    std::string name;   // empty: the usual font tag
    bool exit_zero;
    std::string preview;   // empty: no picture of the glyphs
    std::string font_file; // empty: the face is an installed font
    bool const_tables;     // static const arrays, which firmware keeps in flash
    bool strict;           // refuse a face that is not installed instead of drawing a fallback,
                           // and characters the face lacks instead of drawing its box
    bool allow_missing;    // with strict, draw the characters the face lacks after all
    FileFormat format;
    bool charset_given;
    // A Unicode capture: the codes are code points, chosen by these four together.
    std::vector<NumberRange> unicode; // --unicode's ranges; empty: none
    bool chars_given;
    std::string chars; // --chars text, UTF-8
    bool chars_file_given;
    std::string chars_file;
    std::vector<std::string> chars_from; // sources whose literals give characters, each once
    std::string text;                    // the file of the interface's strings; empty: none
};

// Whether the options ask for a capture by code point rather than through a code page.
bool unicode_capture(const CaptureOptions& options);

constexpr int default_code_page = 1252;

// The integer the tail begins with, read as atoi reads it, except that a number too large for
// an int saturates instead of overflowing. length, when given, receives how many characters
// the number took, blanks and sign included, so that a message can quote it as given.
int font_number(const char* tail, size_t* length = nullptr);

// The face a tail names: MS Sans Serif for an empty tail, else the whole tail with its quote
// characters dropped.
std::string face_from_tail(const char* tail);

// Every option, in the order --help lists them.
std::span<const OptionRow> glyphmill_option_table();

// Whether the option word (without any "=value") takes a value.
bool option_takes_value(const char* word);

// Reads the options at the head of the tail. On a bad option, returns false with a one-line
// reason in error; the tail itself is not changed and options.face_tail points into it.
bool parse_options(const char* tail, CaptureOptions& options, std::string& error);

// The text with every byte outside printable ASCII, and the backslash, written as an escape
// (\n, \t, \r, \\, \xHH), so that a message stays on one line and cannot drive a terminal.
std::string escape_text(const std::string& text);
