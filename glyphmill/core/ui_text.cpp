/*
 * Turns a text of UI strings, one to a line with an optional pixel width and a tab in front, into
 * code points, and measures those strings in a captured font. read_ui_text loads the file and
 * hands it to read_ui_strings, which decodes every string into the one shared ui.points; each
 * UiString keeps its line, its field and its range there. ui_string_width and too_wide_line walk
 * that range, so they need the same UiText the string was read into.
 */
#include "ui_text.h"

#include "chars_file.h"
#include "code_set.h"
#include "failure.h"
#include "options.h"
#include "utf8.h"

// The field's digits, as they stood before the tab, are quoted in the refusal.
static bool read_field(const std::string& text, size_t start, size_t tab, const std::string& path,
                       int line, uint32_t* field, std::string& error) {
    if (read_number(text.data() + start, tab - start, NumberForms::decimal, widest_field, field) ==
            NumberRead::read &&
        *field >= 1)
        return true;
    // At most 40 bytes of the field are quoted, so a long line with a late tab still gives a short
    // message.
    return refuse(error,
                  "%.1000s:%d: the field \"%.*s\" before the tab is not a whole number of pixels "
                  "from 1 to %u",
                  path.c_str(), line, int(tab - start < 40 ? tab - start : 40), text.data() + start,
                  unsigned(widest_field));
}

bool read_ui_strings(const std::string& text, const std::string& path, UiText& ui,
                     std::string& error) {
    // Earlier contents are dropped first. After a refusal ui may hold the lines read before the
    // bad one, so use it only on true.
    ui.path = path;
    ui.points.clear();
    ui.strings.clear();
    // Editors on Windows begin a UTF-8 file with a byte order mark.
    size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t at = bom;
    for (int line = 1; at < text.size(); ++line) {
        size_t next = text.find('\n', at);
        size_t end = next == std::string::npos ? text.size() : next;
        if (end > at && text[end - 1] == '\r') --end;
        if (end > at) {
            // A field of 0 means the line gave none; read_field refuses 0, so the two cannot be
            // confused. For "120\tStart" the field is 120 and count becomes 5.
            UiString string = {line, 0, ui.points.size(), 0};
            size_t tab = text.find('\t', at);
            size_t start = at;
            // The search may run past this line: a tab on a later line, or npos, is not below end
            // and so counts as no tab.
            if (tab < end) {
                if (!read_field(text, at, tab, path, line, &string.field, error)) return false;
                start = tab + 1;
            }
            for (size_t i = start; i < end;) {
                uint32_t point = 0;
                size_t length = decode_utf8(text, i, &point);
                if (length == 0)
                    return refuse(error, "%.1000s:%d: not UTF-8: byte 0x%02x begins no character",
                                  path.c_str(), line, static_cast<unsigned char>(text[i]));
                ui.points.push_back(point);
                i += length;
            }
            string.count = ui.points.size() - string.first;
            ui.strings.push_back(string);
        }
        // A last line without a line end is kept; blank lines are skipped yet still numbered.
        if (next == std::string::npos) break;
        at = next + 1;
    }
    if (ui.strings.empty())
        return refuse(error, "--text %.1000s %s", path.c_str(),
                      text.size() == bom ? "is empty" : "holds nothing but line ends");
    return true;
}

bool read_ui_text(const std::string& path, UiText& ui, std::string& error) {
    std::string text;
    return read_chars_file("--text", path, text, error) && read_ui_strings(text, path, ui, error);
}

int64_t ui_string_width(const CapturedFont& font, const UiText& ui, const UiString& string) {
    int64_t width = 0;
    // Characters outside first to end - 1 add nothing to the width.
    for (size_t i = string.first; i < string.first + string.count; ++i) {
        uint32_t point = ui.points[i];
        if (point >= uint32_t(font.first) && point < uint32_t(font.end))
            width += font.widths[point];
    }
    return width;
}

// The string between double quotes, written as the C literal that holds it would be: a quote
// and a backslash escaped, and a character that shows not as itself as the escapes of its bytes.
static std::string quoted(const UiText& ui, const UiString& string) {
    std::string shown = "\"";
    for (size_t i = string.first; i < string.first + string.count; ++i) {
        uint32_t point = ui.points[i];
        std::string character;
        append_utf8(character, point);
        if (point == '"' || point == '\\')
            shown += "\\" + character;
        else
            shown += shows_as_itself(point) ? character : escape_text(character);
    }
    return shown + "\"";
}

std::string too_wide_line(const UiText& ui, const UiString& string, int64_t width) {
    // The excess is width less field, 131 against 120 giving 11, so call this only when the width
    // exceeds the field.
    return format_text("%s:%d: %s is %lld pixels wide, %lld more than its field of %u",
                       escape_text(ui.path).c_str(), string.line, quoted(ui, string).c_str(),
                       static_cast<long long>(width), static_cast<long long>(width - string.field),
                       unsigned(string.field));
}
