// The user interface's strings that --text names: their characters join the capture, and each
// is measured as the firmware draws it, so that a string wider than its field is found before
// the device shows it cut.
//
// The file is UTF-8, one string a line, each optionally after the width of its field in pixels
// and a tab ("80<TAB>Speichern unter"):
// - A line ends at LF; a CR right before it belongs to the line end, as Windows editors write.
// - A line with nothing on it is skipped. A line of blanks is a string: blanks take room.
// - In a line that holds a tab, the text before the first tab is the field: a whole decimal
//   number of pixels from 1 to 65535. The rest is the string, any further tab included.
// - A UTF-8 byte order mark that begins the file is no character; every other line is a string
//   (there are no comments, since # or // may well begin one).
// - Control characters (a further tab, say) are part of the string but never captured, and add
//   nothing to its width, as glyphmill::text draws nothing for a code point the font lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capture.h"

constexpr uint32_t widest_field = 65535;

struct UiString {
    int line;       // in the file, from 1
    uint32_t field; // the pixels it must fit in; 0: none given
    size_t first;   // its code points: UiText::points[first .. first + count)
    size_t count;
};

struct UiText {
    std::string path; // as given, for the lines that name a string
    std::vector<uint32_t> points;
    std::vector<UiString> strings; // in the order of the file
};

// Reads the strings of the file's text (the rules above). False, with a one-line reason that
// begins with path:line, for a field that is not such a number and a line that is not UTF-8;
// with a reason that names the file, for a file that holds no string.
bool read_ui_strings(const std::string& text, const std::string& path, UiText& ui,
                     std::string& error);

// Reads the file that --text names (see read_chars_file for the kinds and sizes refused) and
// its strings.
bool read_ui_text(const std::string& path, UiText& ui, std::string& error);

// The advances the captured font gives the string's characters, added up without kerning, as
// the firmware draws it in either format; a character the font does not hold adds nothing.
int64_t ui_string_width(const CapturedFont& font, const UiText& ui, const UiString& string);

// The line that names a string wider than its field: the path escaped, and the string between
// double quotes as its characters, but for a quote and a backslash (each after a backslash) and
// a character that does not show as itself (shows_as_itself in code_set.h), which is written as
// the escapes of its bytes. It is said as it is, without another escape.
std::string too_wide_line(const UiText& ui, const UiString& string, int64_t width);
