// Which font file the layer chooses for a logical font among the pinned fonts and Windows' own
// from fonts-wine: what the Windows program was seen to choose under Wine, except for
// SYMBOL_CHARSET and DEFAULT_CHARSET, which glyphmill never asks for and which follow Windows'
// documented rules.
#include "objects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One logical font and the file expected for it. The rows below fill the fields by position, so a
// field added or moved here changes the meaning of each row. The file is given by its bare name,
// which keeps the rows free of the folders where fonts are installed.
struct ChoiceCase {
    const char* why;
    const char* face;
    // In LOGFONT's sense: a negative height is that of the em and a positive one that of the cell,
    // so -11 asks for an em of 11 and 12 for a cell of 12.
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE charset;
    // 0 means any pitch and any family, which leaves the choice to the name, weight and character
    // set.
    BYTE pitch_and_family;
    const char* file; // the name of the file chosen
    int index;
};

// googletest finds this overload through the namespace of its argument, so it has to stay beside
// ChoiceCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ChoiceCase& choice, std::ostream* out) {
    *out << choice.why;
}

class FontMatch : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FontMatch, ChoosesTheFileWindowsChooses) {
    const ChoiceCase& c = GetParam();
    // Zeros first, since the rows say nothing of width, escapement or quality and a stray value
    // there could sway the choice.
    LOGFONTA description{};
    description.lfHeight = c.height;
    description.lfWeight = c.weight;
    description.lfItalic = c.italic;
    description.lfCharSet = c.charset;
    description.lfPitchAndFamily = c.pitch_and_family;
    // Cuts the name to the 31 characters and terminator that lfFaceName holds. "DejaVu Sans
    // Condensed Bold Oblique" has 34 characters and goes in as "DejaVu Sans Condensed Bold Obli",
    // which is what its row tests.
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", c.face);
    char path[4096];
    // No row expects -1, so a call that succeeds without setting the index still fails the
    // comparison.
    int index = -1;
    // Fatal, because path is uninitialised until the call has filled it.
    ASSERT_TRUE(find_font_file(description, path, sizeof path, &index));
    std::string file = path;
    // Compares what follows the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
    // to 0, so the whole path is compared.
    EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file);
    EXPECT_EQ(index, c.index);
}

// Used by the Terminal row: that missing face falls back to Liberation Mono, where Arial, asked
// for with 0, falls back to Liberation Sans.
constexpr BYTE fixed = FF_MODERN | FIXED_PITCH;

// Rows that differ in one field show what that field decides. Wingdings comes three times with the
// same height and weight, and the character set alone moves the choice from Liberation Sans to
// wingding.ttf. Likewise, bold finds a file of its own for DejaVu Sans but leaves DejaVu Serif
// with its regular file.
INSTANTIATE_TEST_SUITE_P(
    Choices, FontMatch,
    testing::Values(ChoiceCase{"family", "DejaVu Sans", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "DejaVuSans.ttf", 0},
                    ChoiceCase{"family without regard to case", "dejavu SANS", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "DejaVuSans.ttf", 0},
                    ChoiceCase{"blanks count", "DejaVuSans", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"a name of 32 characters or more by its first 31",
                               "DejaVu Sans Condensed Bold Oblique", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "DejaVuSansCondensed-BoldOblique.ttf", 0},
                    ChoiceCase{"bold face of the family", "DejaVu Sans", -11, FW_BOLD, 0,
                               ANSI_CHARSET, 0, "DejaVuSans-Bold.ttf", 0},
                    ChoiceCase{"regular face made bold", "DejaVu Serif", -11, FW_BOLD, 0,
                               ANSI_CHARSET, 0, "DejaVuSerif.ttf", 0},
                    ChoiceCase{"full name", "DejaVu Sans Bold", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "DejaVuSans-Bold.ttf", 0},
                    ChoiceCase{"legacy family name", "DejaVu Sans Light", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "DejaVuSans-ExtraLight.ttf", 0},
                    ChoiceCase{"a code page the face has", "DejaVu Sans", -11, FW_NORMAL, 0,
                               RUSSIAN_CHARSET, 0, "DejaVuSans.ttf", 0},
                    ChoiceCase{"not installed", "Arial", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"no face at all", "", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"not installed, fixed pitch", "Terminal", 12, FW_NORMAL, 0,
                               OEM_CHARSET, fixed, "LiberationMono-Regular.ttf", 0},
                    ChoiceCase{"symbol font for Latin 1", "Wingdings", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"symbol font for symbols", "Wingdings", -11, FW_NORMAL, 0,
                               SYMBOL_CHARSET, 0, "wingding.ttf", 0},
                    ChoiceCase{"any face for DEFAULT_CHARSET", "Wingdings", -11, FW_NORMAL, 0,
                               DEFAULT_CHARSET, 0, "wingding.ttf", 0},
                    ChoiceCase{"Windows' Symbol, a Unicode font", "Symbol", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "symbol.ttf", 0},
                    ChoiceCase{"substitution", "MS Shell Dlg", -11, FW_NORMAL, 0, ANSI_CHARSET, 0,
                               "tahoma.ttf", 0},
                    ChoiceCase{"substitution, bold", "MS Shell Dlg 2", -11, FW_BOLD, 0,
                               ANSI_CHARSET, 0, "tahomabd.ttf", 0},
                    ChoiceCase{"substitution for a code page only", "Arial CYR", -11, FW_NORMAL, 0,
                               RUSSIAN_CHARSET, 0, "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"bitmap font for its code page only", "MS Sans Serif", -11,
                               FW_NORMAL, 0, RUSSIAN_CHARSET, 0, "LiberationSans-Regular.ttf", 0},
                    ChoiceCase{"bitmap font by its family", "MS Sans Serif", -11, FW_NORMAL, 0,
                               ANSI_CHARSET, 0, "sserife.fon", 0},
                    ChoiceCase{"bold bitmap font", "System", 16, FW_BOLD, 0, ANSI_CHARSET, 0,
                               "vgasys.fon", 0}));

// Of a .fon file's strikes, the one Windows draws for the height asked for, told by its cell
// height: sserife.fon's smallest strikes have cells of 13 and 16 pixels, its largest of 40.
struct StrikeCase {
    const char* why;
    const char* face;
    LONG height;
    // Compared with tmHeight, which identifies the strike because the strikes expected here differ
    // in it.
    LONG cell_height;
};

void PrintTo(const StrikeCase& strike, std::ostream* out) {
    *out << strike.why;
}

class FontStrike : public testing::TestWithParam<StrikeCase> {};

TEST_P(FontStrike, DrawsTheStrikeWindowsDraws) {
    const StrikeCase& c = GetParam();
    LOGFONTA description{};
    description.lfHeight = c.height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", c.face);
    HFONT font = CreateFontIndirectA(&description);
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(nullptr);
    // GetTextMetricsA measures the font selected into the device context, so the selection has to
    // come first.
    SelectObject(dc, font);
    TEXTMETRICA metrics{};
    // Not fatal, so that the device context is released on failure too. The zeroed metrics then
    // fail the height comparison as well.
    EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(metrics.tmHeight, c.cell_height);
}

// An em of 11 belongs to the 13-pixel cell. A cell of 19 exceeds 16 but gets that strike rather
// than a larger one, while 5 and -100 lie outside the range and get its nearest ends, 13 and 40.
INSTANTIATE_TEST_SUITE_P(
    Strikes, FontStrike,
    testing::Values(StrikeCase{"em of 11", "MS Sans Serif", -11, 13},
                    StrikeCase{"cell of 16", "Helv", 16, 16},
                    StrikeCase{"cell between two strikes: the smaller", "MS Sans Serif", 19, 16},
                    StrikeCase{"the smallest above", "MS Sans Serif", 5, 13},
                    StrikeCase{"the largest below", "MS Sans Serif", -100, 40}));

} // namespace

namespace {

// The name GetTextFaceA gives for the face drawn, and whether EnumFontFamiliesExA finds the name
// asked for, as the Windows program was seen to get them under Wine: the two calls by which
// glyphmill tells a fallback face.
struct FaceNameCase {
    const char* face;
    BYTE charset;
    const char* reported;
    int enumerated; // families found by the name; -1: not asked
};

// Counts one family per call through the int whose address travels in data. A nonzero result asks
// for the next family; 0 would end the enumeration after the first.
int CALLBACK count_family(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 1;
}

TEST(FaceNames, ReportTheFaceDrawnAndEnumerateByAnyName) {
    const FaceNameCase cases[] = {
        {"DejaVu Sans", ANSI_CHARSET, "DejaVu Sans", 1},
        {"dejavu sans", ANSI_CHARSET, "DejaVu Sans", 1},
        {"DejaVu Sans Bold", ANSI_CHARSET, "DejaVu Sans", 1}, // a full name
        {"DejaVu Sans Mnoo", ANSI_CHARSET, "Liberation Sans", 0},
        {"DejaVuSans", ANSI_CHARSET, "Liberation Sans", 0}, // blanks count in Windows' names
        {"MS Shell Dlg", ANSI_CHARSET, "MS Shell Dlg", -1}, // a substitute keeps its name
        {"ms sans serif", ANSI_CHARSET, "MS Sans Serif", 1},
        {"Tahoma", GREEK_CHARSET, "Liberation Sans", 0},
        {"A Face Name Longer Than Windows Keeps", ANSI_CHARSET, "Liberation Sans", 0},
    };
    // One device context serves all cases: each selection replaces the font of the case before.
    HDC dc = GetDC(nullptr);
    for (const FaceNameCase& c : cases) {
        SCOPED_TRACE(c.face);
        LOGFONTA description{};
        description.lfHeight = -12;
        description.lfCharSet = c.charset;
        // Cut to 31 characters, so the last case asks for "A Face Name Longer Than Windows".
        snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", c.face);
        HFONT font = CreateFontIndirectA(&description);
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        char reported[LF_FACESIZE] = "";
        // With a buffer the expected result leaves out the terminator: 11 for "DejaVu Sans".
        EXPECT_EQ(GetTextFaceA(dc, sizeof reported, reported), int(strlen(c.reported)));
        EXPECT_STREQ(reported, c.reported);
        // Without a buffer the result is the size needed, terminator included: 12 for "DejaVu
        // Sans".
        EXPECT_EQ(GetTextFaceA(dc, 0, nullptr), int(strlen(c.reported)) + 1);
        if (c.enumerated < 0) continue;
        int families = 0;
        // The same description limits the search by name and character set, so Tahoma is expected
        // 0 times for Greek.
        EnumFontFamiliesExA(dc, &description, count_family, reinterpret_cast<LPARAM>(&families), 0);
        EXPECT_EQ(families, c.enumerated);
    }
    ReleaseDC(nullptr, dc);
}

} // namespace
