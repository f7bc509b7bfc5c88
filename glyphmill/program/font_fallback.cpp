#include "font_fallback.h"

#include "failure.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Windows compares face names without regard to case.
static bool same_face(const char* a, const char* b) {
    for (; *a && tolower((unsigned char)*a) == tolower((unsigned char)*b); ++a, ++b) {
    }
    return *a == *b;
}

static int CALLBACK count_family(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 1;
}

// Whether enumerating by the name finds a family: Windows finds a face by its family or its
// full name, where a face of it carries the character set.
static bool is_installed(HDC dc, const char* face, BYTE charset) {
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    description.lfCharSet = charset;
    int families = 0;
    EnumFontFamiliesExA(dc, &description, count_family, reinterpret_cast<LPARAM>(&families), 0);
    return families > 0;
}

// GetTextFaceA reports the family drawn, or the name asked for where a substitution (MS Shell
// Dlg for Tahoma) gave the face; a face found by its full name ("DejaVu Sans Bold") reports its
// family, so that name is looked for among the installed ones before it counts as missing.
// Both names are those of LOGFONT, cut to LF_FACESIZE - 1 characters, so a longer name asked for
// compares as Windows matched it.
bool find_fallback(HFONT font, const CaptureOptions& options, std::string& missing,
                   std::string& drawn) {
    if (font_number(options.face_tail) != 0) return false;
    LOGFONTA description;
    if (GetObjectA(font, sizeof description, &description) != int(sizeof description)) return false;
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(screen, sizeof face, face);
    bool fallback = !same_face(face, description.lfFaceName) &&
                    !is_installed(screen, description.lfFaceName, description.lfCharSet);
    bool other_code_page = fallback && description.lfCharSet != DEFAULT_CHARSET &&
                           is_installed(screen, description.lfFaceName, DEFAULT_CHARSET);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    if (!fallback) return false;

    const char* asked = description.lfFaceName;
    missing = other_code_page
                  ? format_text("\"%s\" has no face for code page %d", asked, options.code_page)
                  : format_text("no face \"%s\" is installed", asked);
    drawn = face;
    return true;
}
