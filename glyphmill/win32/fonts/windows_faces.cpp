// What Windows' font mapper knows beyond the installed fonts: its face substitutions, its own
// fonts, and the faces it falls back to. Each entry is what the Windows program was seen to do
// under Wine, with Wine's own fonts (Debian's fonts-wine) in its Fonts folder.
#include "objects.h"

#include <strings.h>

// Substitutions apply before any face is looked for. An entry with a character set applies only
// to requests in that set, and keeps it.
struct FaceSubstitute {
    const char* face;
    int charset; // -1 for any
    const char* substitute;
};

static const FaceSubstitute face_substitutes[] = {
    {"MS Shell Dlg", -1, "Tahoma"},
    {"MS Shell Dlg 2", -1, "Tahoma"},
    {"Helv", -1, "MS Sans Serif"},
    {"Helvetica", -1, "Arial"},
    {"Times", -1, "Times New Roman"},
    {"Tms Rmn", -1, "Times New Roman"},
    {"Arial Baltic", BALTIC_CHARSET, "Arial"},
    {"Arial CE", EASTEUROPE_CHARSET, "Arial"},
    {"Arial CYR", RUSSIAN_CHARSET, "Arial"},
    {"Arial Greek", GREEK_CHARSET, "Arial"},
    {"Arial TUR", TURKISH_CHARSET, "Arial"},
    {"Courier New Baltic", BALTIC_CHARSET, "Courier New"},
    {"Courier New CE", EASTEUROPE_CHARSET, "Courier New"},
    {"Courier New CYR", RUSSIAN_CHARSET, "Courier New"},
    {"Courier New Greek", GREEK_CHARSET, "Courier New"},
    {"Courier New TUR", TURKISH_CHARSET, "Courier New"},
    {"Times New Roman Baltic", BALTIC_CHARSET, "Times New Roman"},
    {"Times New Roman CE", EASTEUROPE_CHARSET, "Times New Roman"},
    {"Times New Roman CYR", RUSSIAN_CHARSET, "Times New Roman"},
    {"Times New Roman Greek", GREEK_CHARSET, "Times New Roman"},
    {"Times New Roman TUR", TURKISH_CHARSET, "Times New Roman"},
};

const char* substitute_face(const char* face, BYTE charset) {
    for (const FaceSubstitute& entry : face_substitutes)
        if (strcasecmp(entry.face, face) == 0 && (entry.charset < 0 || entry.charset == charset))
            return entry.substitute;
    return face;
}

// The fonts that a Western European Windows at 96 dots per inch registers, as fonts-wine
// provides them. Windows sees only these there: the other code pages' and resolutions' .fon
// files beside them, and the TrueType files of bitmap strikes, stay unused. Terminal
// (vgaoem.fon) and MS Serif (serife.fon) are not among Wine's fonts.
const char* const windows_font_folder = "/usr/share/wine/fonts";

const WindowsFontFile windows_font_files[] = {
    {"sserife.fon", "MS Sans Serif"}, {"coure.fon", "Courier"},      {"smalle.fon", "Small Fonts"},
    {"vgasys.fon", "System"},         {"vgafix.fon", "Fixedsys"},    {"tahoma.ttf", "Tahoma"},
    {"tahomabd.ttf", "Tahoma"},       {"marlett.ttf", "Marlett"},    {"symbol.ttf", "Symbol"},
    {"webdings.ttf", "Webdings"},     {"wingding.ttf", "Wingdings"},
};
const int windows_font_file_count = sizeof windows_font_files / sizeof windows_font_files[0];

// A face that is not installed, or that lacks the character set, gives way to the default
// face for its pitch.
const char* fallback_face(BYTE pitch_and_family) {
    constexpr BYTE fixed_pitch = 1;
    constexpr BYTE modern = 0x30;
    if ((pitch_and_family & 3) == fixed_pitch || (pitch_and_family & 0xF0) == modern)
        return "Liberation Mono";
    return "Liberation Sans";
}
