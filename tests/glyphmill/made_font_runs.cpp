#include "made_font_runs.h"

#include "bdf_font.h"
#include "sfnt_font.h"

namespace {

std::string made(const std::string& family, void (*change)(SfntFontFields& fields)) {
    SfntFontFields fields;
    fields.family = family;
    change(fields);
    return sfnt_font(fields);
}

// The BDF text without the property line that begins so, its count of properties set anew.
std::string without_line(std::string text, const std::string& starting, int properties) {
    size_t at = text.find(starting);
    text.erase(at, text.find('\n', at) + 1 - at);
    at = text.find("STARTPROPERTIES ");
    text.replace(at, text.find('\n', at) - at, "STARTPROPERTIES " + std::to_string(properties));
    return text;
}

// Tamil's E sign the blank and its AA sign a box, with its O (E and AA) and AU signs a box too,
// and a GSUB table that lists Tamil with a feature its shaping looks for.
void split_vowels(SfntFontFields& s) {
    s.last_char_index = 0xBCC;
    s.blank_advance = 300;
    s.more_points = {{0xBBE, 'A'}, {0xBC6, ' '}, {0xBCA, 'A'}, {0xBCC, 'A'}};
    s.gsub_script = "taml";
}

} // namespace

std::vector<MadeFontFile> made_font_files() {
    return {
        {"zero-fields.ttf", made("Made Zero Fields", [](SfntFontFields& s) { s.os2_version = 0; }),
         false},
        {"clear-bits.ttf",
         made("Made Clear Bits",
              [](SfntFontFields& s) {
                  s.os2_version = 1;
                  s.code_pages[0] = 0;
              }),
         false},
        {"clear-bits-installed.ttf",
         made("Made Installed Clear", [](SfntFontFields& s) { s.code_pages[0] = 0; }), true},
        {"cyrillic.ttf", made("Made Cyrillic", [](SfntFontFields& s) { s.code_pages[0] = 4; }),
         false},
        {"cff-past-byte.otf",
         made("Made Cff Past",
              [](SfntFontFields& s) {
                  s.cff = true;
                  s.first_char_index = 0x2588;
                  s.last_char_index = 0xE0B3;
              }),
         false},
        {"truetype-past-byte.ttf",
         made("Made TrueType Past",
              [](SfntFontFields& s) {
                  s.first_char_index = 0x2588;
                  s.last_char_index = 0xE0B3;
              }),
         false},
        {"zero-range.ttf",
         made("Made Zero Range",
              [](SfntFontFields& s) {
                  s.first_char_index = 0;
                  s.last_char_index = 0;
              }),
         false},
        {"backwards.ttf",
         made("Made Backwards",
              [](SfntFontFields& s) {
                  s.first_char_index = 0x41;
                  s.last_char_index = 0x30;
              }),
         false},
        {"mac-names.ttf",
         made("Made Mac Names", [](SfntFontFields& s) { s.windows_names = false; }), true},
        {"mac-names-copy.ttf",
         made("Made Mac Names", [](SfntFontFields& s) { s.windows_names = false; }), false},
        {"strikes-only.ttf", made("Made Strikes", [](SfntFontFields& s) { s.outlines = false; }),
         false},
        {"strikes-only-installed.ttf",
         made("Made Installed Strikes", [](SfntFontFields& s) { s.outlines = false; }), true},
        {"type-one.pfb",
         std::string("\x80\x01\x2A\x00\x00\x00", 6) +
             "%!PS-AdobeFont-1.0: MadeTypeOne 001.000\n/FontName /MadeTypeOne def\n",
         false},
        {"type-one.pfa", "%!PS-AdobeFont-1.0: MadeTypeOne 001.000\n/FontName /MadeTypeOne def\n",
         false},
        {"stand-in.ttf",
         made("Made Stand In",
              [](SfntFontFields& s) {
                  s.code_pages[0] = 0x21; // Latin 1 and Hebrew
                  s.last_char_index = 0x5EA;
                  s.notdef_box = true;
                  s.default_char = ' ';
                  s.blank_advance = 300;
              }),
         false},
        {"split-vowels.ttf", made("Made Split Vowels", split_vowels), false},
        {"split-vowels-ccmp.ttf",
         made("Made Split Ccmp",
              [](SfntFontFields& s) {
                  split_vowels(s);
                  s.gsub_feature = "ccmp";
              }),
         false},
        {"no-registry.bdf", without_line(bdf_font("Made Bdf", 5), "CHARSET_REGISTRY", 5), false},
        {"no-encoding.bdf", without_line(bdf_font("Made Bdf", 5), "CHARSET_ENCODING", 5), false},
    };
}

std::vector<MadeFontRun> made_font_runs() {
    const std::string no_face = "glyphmill: cannot capture @";
    const std::string bdf = " is a BDF font without the property ";
    const std::string unknown = "; no code page is known for its characters\n";
    const std::string undrawn = ", which Windows does not draw; glyphmill captures TrueType and "
                                "OpenType outlines, Windows FON, BDF and PCF files\n";
    return {
        {"OS/2 version 0 has no code-page fields: Latin 1",
         {"--font-file", "@zero-fields.ttf"},
         1,
         "",
         30,
         97},
        {"OS/2 version 0: no other code page",
         {"--charset", "russian", "--font-file", "@zero-fields.ttf"},
         2,
         no_face + "zero-fields.ttf: \"Made Zero Fields\" has no face for code page 1251\n",
         0,
         0},
        {"OS/2 version 1 with its code-page bits all clear: no code page",
         {"--font-file", "@clear-bits.ttf"},
         2,
         no_face + "clear-bits.ttf: \"Made Clear Bits\" has no face for code page 1252\n",
         0,
         0},
        {"code page 437 is drawn from any face",
         {"--charset", "oem", "--font-file", "@clear-bits.ttf"},
         1,
         "",
         30,
         97},
        {"code page 437 from a face of Cyrillic alone",
         {"--charset", "oem", "--font-file", "@cyrillic.ttf"},
         1,
         "",
         30,
         97},
        {"an installed face with its code-page bits clear: a fallback face",
         {"Made Installed Clear"},
         1,
         "glyphmill: \"Made Installed Clear\" has no face for code page 1252; drawing Liberation "
         "Sans instead\n",
         31,
         225},
        {"OS/2 usFirstCharIndex past 0xFF: 0xFF for CFF outlines",
         {"--font-file", "@cff-past-byte.otf"},
         1,
         "",
         255,
         1},
        {"OS/2 usFirstCharIndex past 0xFF: the blank's for TrueType outlines",
         {"--font-file", "@truetype-past-byte.ttf"},
         1,
         "",
         30,
         226},
        {"OS/2 usFirstCharIndex and usLastCharIndex both 0: code 0 alone",
         {"--font-file", "@zero-range.ttf"},
         1,
         "",
         0,
         1},
        {"OS/2 usLastCharIndex before usFirstCharIndex: kept, and refused by the capture",
         {"--font-file", "@backwards.ttf"},
         2,
         "glyphmill: cannot capture Made Backwards: the font lists no characters to capture "
         "(first 63, last 48)\n",
         0,
         0},
        {"family names on the Macintosh platform alone, of an installed family",
         {"--font-file", "@mac-names-copy.ttf"},
         1,
         "",
         30,
         97},
        {"TrueType without outlines: bitmap strikes alone",
         {"--font-file", "@strikes-only.ttf"},
         2,
         "glyphmill: @strikes-only.ttf is a font of bitmap strikes without outlines" + undrawn,
         0,
         0},
        {"an installed face without outlines",
         {"Made Installed Strikes"},
         2,
         "glyphmill: cannot capture \"Made Installed Strikes\": the face has no outlines (its glyf "
         "and CFF tables are missing or empty), and Windows draws its characters blank\n",
         0,
         0},
        {"Type 1, PFB",
         {"--font-file", "@type-one.pfb"},
         2,
         "glyphmill: @type-one.pfb is a Type 1 font" + undrawn,
         0,
         0},
        {"Type 1, PFA",
         {"--font-file", "@type-one.pfa", "Made Type One"},
         2,
         "glyphmill: @type-one.pfa is a Type 1 font" + undrawn,
         0,
         0},
        {"a right-to-left mark, and a Hebrew letter the face lacks: its blank and its OS/2 "
         "usDefaultChar, through a code page",
         {"--charset", "hebrew", "--font-file", "@stand-in.ttf"},
         1,
         "",
         30,
         226},
        {"the same by code point, beside the plain path's box for a Hebrew point, a left-to-right "
         "mark and an Arabic letter of a face without GSUB",
         {"--unicode", "0x20,0x41,0x5B0,0x5D0,0x627,0xE01,0x200E,0x200F", "--font-file",
          "@stand-in.ttf"},
         1,
         "",
         0x20,
         0x200F - 0x20 + 1},
        {"a two-part vowel sign of a script the face's GSUB lists: its parts, one after the other",
         {"--unicode", "0x41,0xBBE,0xBC6,0xBCA,0xBCC", "--font-file", "@split-vowels.ttf"},
         1,
         "",
         0x41,
         0xBCC - 0x41 + 1},
        {"the same where the script lists none of the features its shaping looks for: whole",
         {"--unicode", "0x41,0xBBE,0xBC6,0xBCA,0xBCC", "--font-file", "@split-vowels-ccmp.ttf"},
         1,
         "",
         0x41,
         0xBCC - 0x41 + 1},
        {"BDF without CHARSET_REGISTRY",
         {"--font-file", "@no-registry.bdf"},
         2,
         "glyphmill: @no-registry.bdf" + bdf + "CHARSET_REGISTRY" + unknown,
         0,
         0},
        {"BDF without CHARSET_ENCODING",
         {"--charset", "oem", "--font-file", "@no-encoding.bdf"},
         2,
         "glyphmill: @no-encoding.bdf" + bdf + "CHARSET_ENCODING" + unknown,
         0,
         0},
    };
}

std::string with_made_font_paths(const std::string& text, const std::string& folder) {
    std::string result;
    for (char c : text) result += c == '@' ? folder + "/" : std::string(1, c);
    return result;
}
