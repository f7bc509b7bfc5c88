/*
 * Builds small font files in memory, each with a few header or table fields set to an unusual
 * value, and lists the command lines that capture them with the exit status, messages and code
 * range expected. A run names its file as '@' and the file's name, which with_made_font_paths
 * turns into a path, or asks for an installed face by its family name. The two lists are therefore
 * tied by those strings alone, and a file or family renamed in one must be renamed in the other.
 * The expected ranges follow from the fields set here, so a changed field usually means a changed
 * run. picture_leans tells from a glyph's picture whether it was slanted.
 */
#include "made_font_runs.h"

#include "bdf_font.h"
#include "sfnt_font.h"

namespace {

// Starts from the default fields and lets change alter those a test is about, so each font differs
// from a plain one in what its entry shows. The parameter is a plain function pointer, which the
// lambdas below convert to as long as they capture nothing.
std::string made(const std::string& family, void (*change)(SfntFontFields& fields)) {
    SfntFontFields fields;
    fields.family = family;
    change(fields);
    return sfnt_font(fields);
}

// The BDF text without the property line that begins so, its count of properties set anew.
std::string without_line(std::string text, const std::string& starting, int properties) {
    // The first occurrence counts, wherever in the text it stands. The text must hold it: with
    // npos the erase below throws std::out_of_range.
    size_t at = text.find(starting);
    // The + 1 takes the line's newline along, so that no empty line is left behind.
    text.erase(at, text.find('\n', at) + 1 - at);
    // Searched for after the erase, which may have moved the line.
    at = text.find("STARTPROPERTIES ");
    // Stops before the newline, which stays in place. The caller gives the count that holds after
    // the removal; it is not worked out from the text.
    text.replace(at, text.find('\n', at) - at, "STARTPROPERTIES " + std::to_string(properties));
    return text;
}

// Tamil's E sign the blank and its AA sign a box, with its O (E and AA) and AU signs a box too,
// and a GSUB table that lists Tamil with a feature its shaping looks for.
void split_vowels(SfntFontFields& s) {
    s.last_char_index = 0xBCC;
    // A width unlike the box's makes the parts visible in the result: the O sign drawn as blank
    // and box is one and a half boxes wide, drawn whole it is one box.
    s.blank_advance = 300;
    // Each pair gives a code point the glyph of an ASCII character, here 'A' for a box and ' ' for
    // the blank.
    s.more_points = {{0xBBE, 'A'}, {0xBC6, ' '}, {0xBCA, 'A'}, {0xBCC, 'A'}};
    s.gsub_scripts = {"taml"};
}

// Every glyph a box but the blank, which advances half as far. Arabic and Thai listed with a
// joining feature (fina), and ccmp, isol and rlig lookups of both: Arabic's beh has the blank
// for its isol form and teh none, though the blank is the isolated presentation form of both;
// theh and jeem are each split into a box and the blank, which a later ligature of ccmp would
// join into the blank for theh and one of rlig does for jeem; Thai's sara am is split into the
// blank and a box, which a later ligature of ccmp joins into the blank; ko kai goes to another
// box and that one to the blank, and so would ARABIC-INDIC FOURTH ROOT, were it shaped.
void shaped_alone(SfntFontFields& s) {
    // Bits of the OS/2 code-page field: 0 for Latin 1, 6 for Arabic and 16 for Thai. Without the
    // last two the runs through code pages 1256 and 874 would find no face for them.
    s.code_pages[0] = 0x10041; // Latin 1, Arabic and Thai
    // The highest code point mapped below, the isolated form of teh.
    s.last_char_index = 0xFE95;
    s.blank_advance = 300;
    // Separate letters keep the scripts' lookups apart: beh starts from A, teh from B, theh from
    // H, ko kai from F and sara am from C, so a rule written for one does not touch another.
    s.more_points = {{0x628, 'A'}, {0x62A, 'B'},  {0x62B, 'H'}, {0xE01, 'F'},
                     {0xE33, 'C'}, {0xFE8F, ' '}, {0xFE95, ' '}};
    s.gsub_scripts = {"arab", "thai"};
    s.gsub_feature = "fina";
    s.gsub_lookups = {{"ccmp", 2, "H", "I "}, {"ccmp", 4, "I ", " "}, {"ccmp", 2, "C", " D"},
                      {"ccmp", 4, " D", " "}, {"ccmp", 1, "F", "G"},  {"ccmp", 1, "G", " "},
                      {"isol", 1, "A", " "},  {"ccmp", 2, "K", "L "}, {"rlig", 4, "L ", " "}};
}

// Arabic listed with required ligatures but no isol feature: beh's isolated presentation form
// is the blank, teh's is missing and the default character the blank, jeem is missing but its
// isolated form is a box, and ARABIC NUMBER SIGN has a box of its own. Glyph 0 is a box too.
void shaped_forms(SfntFontFields& s) {
    // Bits 0 and 6 of the OS/2 code-page field.
    s.code_pages[0] = 0x41; // Latin 1 and Arabic
    s.last_char_index = 0xFE9D;
    s.blank_advance = 300;
    s.default_char = ' ';
    s.notdef_box = true;
    // Teh has a box, but its isolated form 0xFE95 is left out; jeem is the reverse, with 0xFE9D
    // present and 0x62C left out. Beh has both, with different glyphs, so the picture shows which
    // was drawn.
    s.more_points = {{0x600, 'A'}, {0x628, 'A'}, {0x62A, 'A'}, {0xFE8F, ' '}, {0xFE9D, 'A'}};
    s.gsub_scripts = {"arab"};
    s.gsub_feature = "rlig";
}

// Arabic listed with no feature that Windows looks for before it shapes the script (fina and
// rlig left out), so that beh's isol lookup is not applied.
void shaped_unlisted(SfntFontFields& s) {
    // Called first because it sets the feature and the lookups that are changed below.
    shaped_alone(s);
    s.gsub_feature = "pres";
    // Changing gsub_feature alone would not do, since an rlig lookup brings that feature into the
    // table by itself. The isol lookup stays, so beh would turn blank if the script were shaped
    // after all.
    std::erase_if(s.gsub_lookups,
                  [](const GsubLookup& lookup) { return lookup.feature == "rlig"; });
}

} // namespace

// Makes all the files anew on each call and returns them by value, so a caller may alter the
// content, as make_sfnt does with the last byte of shaped-alone.ttf. That program finds its file
// by name and ends with status 2 if the name is gone.
std::vector<MadeFontFile> made_font_files() {
    // Each entry is a file name, its content and a flag that is true where the runs count on the
    // family being installed. The PFB header is built with an explicit length of 6 because it
    // holds zero bytes, at which a plain C string would end.
    return {
        {"zero-fields.ttf", made("Made Zero Fields", [](SfntFontFields& s) { s.os2_version = 0; }),
         false},
        {"clear-bits.ttf",
         made("Made Clear Bits",
              [](SfntFontFields& s) {
                  // Version 1 is the first with code-page fields, so zeros here state that no code
                  // page is supported, whereas in version 0 the fields are absent. The first run
                  // of each kind shows the difference: status 1 for version 0, status 2 here.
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
                  // Same character range as truetype-past-byte.ttf, so the outline format alone
                  // accounts for the different results: first code 255 and 1 glyph here, first
                  // code 30 and 226 glyphs there.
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
                  // Both ends 0 is a range of one code, and the run expects first code 0 and count
                  // 1 rather than an empty capture.
                  s.first_char_index = 0;
                  s.last_char_index = 0;
              }),
         false},
        {"backwards.ttf",
         made("Made Backwards",
              [](SfntFontFields& s) {
                  // The run's message gives first 63 and last 48: the last index is 0x30 as it
                  // stands, while the first is two below 0x41, just as the other runs start at 30,
                  // two below the blank.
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
        {"slanted-rim.ttf",
         made("Made Slanted Rim",
              [](SfntFontFields& s) {
                  // x grows from 302 to 370 as y falls from 640 to 13, so the shape leans against
                  // the direction in which a made italic slants it.
                  s.outline = {{302, 640}, {357, 67}, {370, 13}};
              }),
         false},
        {"heavy-regular.ttf",
         made("Made Heavy Regular", [](SfntFontFields& s) { s.weight_class = 700; }), false},
        {"heavy-regular.otf",
         made("Made Heavy Regular",
              [](SfntFontFields& s) {
                  // Heavy by its weight class while fsSelection still says regular. The run
                  // expects bold to be made up all the same, and the CFF twin below expects it for
                  // the other outline format.
                  s.weight_class = 700;
                  s.cff = true;
              }),
         false},
        {"light-bold.ttf",
         made("Made Light Bold", [](SfntFontFields& s) { s.fs_selection = 0x20; }), false},
        {"type-one.pfb",
         std::string("\x80\x01\x2A\x00\x00\x00", 6) +
             "%!PS-AdobeFont-1.0: MadeTypeOne 001.000\n/FontName /MadeTypeOne def\n",
         false},
        {"type-one.pfa", "%!PS-AdobeFont-1.0: MadeTypeOne 001.000\n/FontName /MadeTypeOne def\n",
         false},
        {"negative-win-descent.ttf",
         made("Made Win Descent", [](SfntFontFields& s) { s.win_descent = 0xFF9C; }), false},
        {"negative-win-ascent.ttf",
         made("Made Win Ascent", [](SfntFontFields& s) { s.win_ascent = 0xFF9C; }), false},
        {"oblique.ttf",
         made("Made Oblique",
              [](SfntFontFields& s) {
                  // Bits 7 and 9, the latter for oblique. Bit 0, ITALIC, stays clear, which is
                  // what the run turns on: neither bit 9 nor the italic bit of macStyle keeps the
                  // face from being slanted.
                  s.fs_selection = 0x280;
                  s.mac_style = 2;
              }),
         false},
        {"italic-bit.ttf", made("Made Italic Bit", [](SfntFontFields& s) { s.fs_selection = 1; }),
         false},
        {"slant-1-regular.ttf", made("Made Slant", [](SfntFontFields&) {}), true},
        {"slant-2-oblique.ttf",
         made("Made Slant",
              [](SfntFontFields& s) {
                  // Shares its family with slant-1-regular.ttf, so a request for "Made Slant" has
                  // two faces to choose from.
                  s.style = "Oblique";
                  s.fs_selection = 0x280;
                  s.mac_style = 2;
                  // Marks which face was drawn. This one ends at 0x7D, giving codes 30 to 125, 96
                  // in all; the regular face gives 30 to 126, 97 in all. The runs for upright and
                  // italic tell the faces apart by that count.
                  s.last_char_index = 0x7D;
              }),
         true},
        {"big5.ttf",
         made("Made Big Five",
              [](SfntFontFields& s) {
                  // Bit 20 alone, so that code page 950 is the one the face offers when the OEM
                  // character set is asked for.
                  s.code_pages[0] = 1u << 20;
                  // Carries the capture up to the last byte, codes 30 to 255 or 226 in all, so
                  // that the lead bytes are part of it.
                  s.last_char_index = 0xFF;
              }),
         false},
        {"johab.ttf",
         made("Made Johab",
              [](SfntFontFields& s) {
                  // Bit 21 alone, for code page 1361.
                  s.code_pages[0] = 1u << 21;
                  s.last_char_index = 0xFF;
              }),
         false},
        {"shift-jis.ttf",
         made("Made Shift Jis",
              [](SfntFontFields& s) {
                  // Bit 17 alone, for code page 932.
                  s.code_pages[0] = 1u << 17;
                  s.last_char_index = 0xFF;
              }),
         false},
        {"stand-in.ttf",
         made("Made Stand In",
              [](SfntFontFields& s) {
                  s.code_pages[0] = 0x21; // Latin 1 and Hebrew
                  // The last Hebrew letter, tav. Through a code page the capture still ends at
                  // byte 255, hence 226 codes in the run.
                  s.last_char_index = 0x5EA;
                  // Glyph 0 a box and the default character the blank, so that each missing
                  // character shows which of the two was drawn for it.
                  s.notdef_box = true;
                  s.default_char = ' ';
                  s.blank_advance = 300;
              }),
         false},
        {"split-vowels.ttf", made("Made Split Vowels", split_vowels), false},
        {"split-vowels-ccmp.ttf",
         made("Made Split Ccmp",
              [](SfntFontFields& s) {
                  // Before the feature is set, so that the two Tamil fonts differ in that feature
                  // alone and the runs can expect parts from one and whole signs from the other.
                  split_vowels(s);
                  s.gsub_feature = "ccmp";
              }),
         false},
        {"shaped-alone.ttf", made("Made Shaped Alone", shaped_alone), false},
        {"shaped-forms.ttf", made("Made Shaped Forms", shaped_forms), false},
        {"shaped-unlisted.ttf", made("Made Shaped Unlisted", shaped_unlisted), false},
        {"null-default.ttf",
         made("Made Null Default",
              [](SfntFontFields& s) {
                  s.code_pages[0] = 0x21; // Latin 1 and Hebrew
                  // Gives U+0000 a glyph other than glyph 0. A default character of 0 looked up in
                  // the character map would draw this box; the run expects glyph 0.
                  s.more_points = {{0x0, 'A'}};
              }),
         false},
        {"no-registry.bdf", without_line(bdf_font("Made Bdf", 5), "CHARSET_REGISTRY", 5), false},
        {"no-encoding.bdf", without_line(bdf_font("Made Bdf", 5), "CHARSET_ENCODING", 5), false},
    };
}

// Each run holds what it shows, the arguments, the exit status, the message, and the first code
// and count of the file written, both 0 where status 2 means no file. Three fields may follow: the
// name of the output file, whether the glyphs come out slanted, and how many codes are drawn as
// '?'. Messages carry '@' just as arguments do, since the program reports the path it was given.
std::vector<MadeFontRun> made_font_runs() {
    // The messages are compared in the program's own wording, so a change there has to be repeated
    // in these shared pieces.
    const std::string no_face = "glyphmill: cannot capture @";
    const std::string bdf = " is a BDF font without the property ";
    const std::string unknown = "; no code page is known for its characters\n";
    const std::string undrawn = ", which Windows does not draw; glyphmill captures TrueType and "
                                "OpenType outlines, Windows FON, BDF and PCF files\n";
    // The '?' counts follow from the lead bytes. For 950, 0x81 to 0xFE are 126 codes; for 1361,
    // 0x84 to 0xD3, 0xD8 to 0xDE and 0xE0 to 0xF9 are 80 + 7 + 26 = 113; for 932 there are none.
    // For captures by code point the count spans the lowest to the highest code asked for, gaps
    // included: 0x20 to 0x200F is written as 0x200F - 0x20 + 1.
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
        {"made-up italic: rendered into the slant of the upright glyph's box",
         {"--italic", "--pixels", "11", "--range", "0x41-0x41", "--font-file", "@slanted-rim.ttf"},
         1,
         "",
         65,
         1,
         "",
         true},
        {"made-up bold: OS/2 usWeightClass 700, fsSelection regular",
         {"--bold", "--range", "0x41-0x41", "--font-file", "@heavy-regular.ttf"},
         1,
         "",
         65,
         1},
        {"made-up bold: OS/2 usWeightClass 700, fsSelection regular, CFF outlines",
         {"--bold", "--range", "0x41-0x41", "--font-file", "@heavy-regular.otf"},
         1,
         "",
         65,
         1},
        {"no made-up bold: OS/2 usWeightClass 400, fsSelection bold",
         {"--bold", "--range", "0x41-0x41", "--font-file", "@light-bold.ttf"},
         1,
         "",
         65,
         1},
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
        {"OS/2 usWinDescent above 32,767: signed, without its sign (-100 is 100 units)",
         {"--pixels", "20", "--font-file", "@negative-win-descent.ttf"},
         1,
         "",
         30,
         97,
         "winMadeWinDescent12x18.c"},
        {"OS/2 usWinAscent above 32,767: unsigned",
         {"--pixels", "20", "--font-file", "@negative-win-ascent.ttf"},
         2,
         "glyphmill: cannot capture Made Win Ascent: glyph 0x1e measures 12x1313 pixels; glyphs "
         "may measure 0 to 255: choose a smaller size\n",
         0,
         0},
        {"oblique (fsSelection bit 9) and macStyle italic without fsSelection ITALIC: made italic",
         {"--pixels", "12", "--italic", "--font-file", "@oblique.ttf"},
         1,
         "",
         30,
         97,
         "",
         true},
        {"fsSelection ITALIC: drawn as it is",
         {"--pixels", "12", "--italic", "--font-file", "@italic-bit.ttf"},
         1,
         "",
         30,
         97},
        {"an oblique face without fsSelection ITALIC is upright: a family's first upright face",
         {"--pixels", "12", "Made Slant"},
         1,
         "",
         30,
         97},
        {"the family has no italic face: the last of the weight, made italic",
         {"--pixels", "12", "--italic", "Made Slant"},
         1,
         "",
         30,
         96,
         "",
         true},
        {"OS/2 code-page bit 20 alone: drawn through 950, its lead bytes 0x81 to 0xFE as '?'",
         {"--pixels", "12", "--charset", "oem", "--font-file", "@big5.ttf"},
         1,
         "",
         30,
         226,
         "",
         false,
         126},
        {"bit 21 alone: 1361, whose lead bytes are 0x84 to 0xD3, 0xD8 to 0xDE and 0xE0 to 0xF9",
         {"--pixels", "12", "--charset", "oem", "--font-file", "@johab.ttf"},
         1,
         "",
         30,
         226,
         "",
         false,
         113},
        {"bit 17 alone: 932, a lead byte alone as U+30FB, which the face lacks",
         {"--pixels", "12", "--charset", "oem", "--font-file", "@shift-jis.ttf"},
         1,
         "",
         30,
         226,
         "",
         false,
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
        {"a lone Arabic or Thai letter: its script's ccmp lookups, glyph by glyph in Arabic, then "
         "Arabic's isol and rlig lookups, the glyphs drawn right to left",
         {"--unicode", "0x41,0x607,0x628,0x62A,0x62B,0x62C,0xE01,0xE33", "--font-file",
          "@shaped-alone.ttf"},
         1,
         "",
         0x41,
         0xE33 - 0x41 + 1},
        {"the same through code page 1256",
         {"--charset", "arabic", "--font-file", "@shaped-alone.ttf"},
         1,
         "",
         30,
         226},
        {"the same through code page 874",
         {"--charset", "thai", "--font-file", "@shaped-alone.ttf"},
         1,
         "",
         30,
         226},
        {"no isol feature: the isolated presentation form, or the default character, also for a "
         "letter the face lacks; ARABIC NUMBER SIGN is not shaped",
         {"--unicode", "0x41,0x600,0x628,0x62A,0x62C", "--font-file", "@shaped-forms.ttf"},
         1,
         "",
         0x41,
         0x62C - 0x41 + 1},
        {"Arabic listed without a joining feature or required ligatures: not shaped",
         {"--unicode", "0x41,0x628,0x62B", "--font-file", "@shaped-unlisted.ttf"},
         1,
         "",
         0x41,
         0x62B - 0x41 + 1},
        {"characters the face lacks: the default character for right-to-left letters, whole "
         "blocks and unassigned Indic code points, glyph 0 for the rest",
         {"--unicode",
          "0x41,0x378,0x5B0,0x5D0,0x600,0x628,0x800,0x8A0,0xB80,0xB95,0xD85,0xDDA,0xE5C,0xA840",
          "--font-file", "@stand-in.ttf"},
         1,
         "",
         0x41,
         0xA840 - 0x41 + 1},
        {"OS/2 usDefaultChar 0: glyph 0, though the character map gives U+0000 a box",
         {"--unicode", "0x41,0x5D0", "--font-file", "@null-default.ttf"},
         1,
         "",
         0x41,
         0x5D0 - 0x41 + 1},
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

// Compares the leftmost ink of the rows: "  **" above " **" starts at 2 and then at 1, so it
// leans, while a box that starts at 1 in each row does not. It tells neither the direction nor a
// slant from another uneven left edge, so it suits glyphs whose upright form has a straight one.
bool picture_leans(const std::vector<std::string>& picture) {
    // npos stands for no inked row seen yet, so the first one has nothing to differ from.
    size_t left = std::string::npos;
    for (const std::string& row : picture) {
        size_t ink = row.find('*');
        // Rows without ink, such as those above and below the glyph, say nothing of its edge and
        // are passed over.
        if (ink == std::string::npos) continue;
        if (left != std::string::npos && ink != left) return true;
        left = ink;
    }
    // Reached too when the picture is empty, blank or has a single inked row.
    return false;
}

// Serves arguments and expected messages alike: with the folder /tmp/fonts, "@big5.ttf" becomes
// "/tmp/fonts/big5.ttf". Each '@' is replaced wherever it stands, so a run cannot use the
// character for anything else, and the folder is given without its final slash.
std::string with_made_font_paths(const std::string& text, const std::string& folder) {
    std::string result;
    // The single character is wrapped in a string so that both branches of the conditional have
    // the same type.
    for (char c : text) result += c == '@' ? folder + "/" : std::string(1, c);
    return result;
}
