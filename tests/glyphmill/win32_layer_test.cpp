// The Linux layer under glyphmill: what the capture relies on from fonts, surfaces, windows
// and messages, and the metrics that must agree with what Windows reports.
#include "layer.h"
#include "objects.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fonts these tests measure, each a file of a known version, so that what else a machine
// has installed cannot change which face a name finds.
const char* const pinned_fonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/inconsolata/Inconsolata.otf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/wingding.ttf",
    "/usr/share/wine/fonts/symbol.ttf",
    "/usr/share/wine/fonts/sserife.fon",
};

void write_bytes(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

void replace_all(std::string& bytes, const std::string& from, const std::string& to) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
}

std::string utf16be(const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string(1, '\0') + c;
    return wide;
}

size_t table_offset(const std::string& font, const char* tag) {
    int tables = ((unsigned char)font[4] << 8) | (unsigned char)font[5];
    for (int i = 0; i < tables; ++i) {
        const char* record = font.data() + 12 + 16 * i;
        if (memcmp(record, tag, 4) == 0)
            return (size_t((unsigned char)record[8]) << 24) | ((unsigned char)record[9] << 16) |
                   ((unsigned char)record[10] << 8) | (unsigned char)record[11];
    }
    return 0;
}

// The font file with its family renamed (to a name as long), changed by change.
std::string renamed_font(const char* path, const std::string& family, const std::string& renamed,
                         void (*change)(std::string& font)) {
    std::string font = read_file(path);
    std::string compact = family, compact_renamed = renamed;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    compact_renamed.erase(std::remove(compact_renamed.begin(), compact_renamed.end(), ' '),
                          compact_renamed.end());
    for (auto [from, to] : {std::pair<std::string, std::string>{family, renamed},
                            std::pair<std::string, std::string>{compact, compact_renamed}}) {
        replace_all(font, from, to);
        replace_all(font, utf16be(from), utf16be(to));
    }
    change(font);
    return font;
}

void unchanged(std::string&) {}

// The face's full name made its family and the reverse: DejaVu Sans Condensed Bold Oblique
// becomes a family of 34 characters.
void full_name_as_family(std::string& font) {
    size_t name = table_offset(font, "name");
    int count = ((unsigned char)font[name + 2] << 8) | (unsigned char)font[name + 3];
    for (int i = 0; i < count; ++i) {
        char& id = font[name + 6 + 12 * i + 7];
        if (font[name + 6 + 12 * i + 6] == 0 && (id == 1 || id == 4)) id = char(5 - id);
    }
}

// The same, its style made regular in both the head and the OS/2 table.
void full_name_as_regular_family(std::string& font) {
    full_name_as_family(font);
    font.replace(table_offset(font, "head") + 44, 2, std::string("\0\0", 2));
    font.replace(table_offset(font, "OS/2") + 62, 2, std::string("\0\x40", 2));
}

// A private fontconfig set-up that knows the pinned fonts and three made here: one whose OS/2
// table lists its first character after its last, one without any character map, and Wine's
// TrueType file of MS Sans Serif's bitmap strikes under a name of its own.
class PinnedFonts : public testing::Environment {
  public:
    void SetUp() override {
        char pattern[] = "/tmp/glyphmill-layer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::string fonts = root + "/fonts";
        mkdir(fonts.c_str(), 0700);
        for (const char* path : pinned_fonts) {
            ASSERT_EQ(access(path, R_OK), 0) << path << " is missing (see scripts/test.sh)";
            std::string name = strrchr(path, '/');
            ASSERT_EQ(symlink(path, (fonts + name).c_str()), 0) << path;
        }
        write_bytes(
            fonts + "/contra.ttf",
            renamed_font(pinned_fonts[0], "DejaVu Sans", "Contra Sans", [](std::string& font) {
                size_t os2 = table_offset(font, "OS/2");
                font.replace(os2 + 64, 4, std::string("\x01\x00\x00\x41", 4));
            }));
        write_bytes(
            fonts + "/nomap.ttf",
            renamed_font(pinned_fonts[0], "DejaVu Sans", "Nomap Sans",
                         [](std::string& font) { font.replace(font.find("cmap"), 4, "xmap"); }));
        // Two faces whose families differ only after their first 31 characters, the first
        // bold and oblique, the second regular.
        const char* long_font =
            "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf";
        std::string bold_oblique = read_file(long_font);
        full_name_as_family(bold_oblique);
        write_bytes(fonts + "/longa.ttf", bold_oblique);
        write_bytes(fonts + "/longb.ttf",
                    renamed_font(long_font, "Oblique", "Obliquo", full_name_as_regular_family));
        write_bytes(fonts + "/strikes.ttf",
                    renamed_font("/usr/share/wine/fonts/ms_sans_serif.ttf", "MS Sans Serif",
                                 "Strike Sans X", unchanged));
        std::string config = root + "/fonts.conf";
        write_bytes(config, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts +
                                "</dir>\n  <cachedir>" + root +
                                "/cache</cachedir>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }
    void TearDown() override {
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root;
    }

  private:
    std::string root;
};

const testing::Environment* const pinned = testing::AddGlobalTestEnvironment(new PinnedFonts);

TEST(MulDiv, RoundsAndRefuses) {
    struct Case {
        int number, numerator, denominator, result;
    };
    for (Case c :
         {Case{8, 96, 72, 11}, Case{8, 120, 72, 13}, Case{-8, 96, 72, -11}, Case{5, 1, 2, 3},
          Case{-5, 1, 2, -3}, Case{5, -1, 2, -3}, Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
          Case{INT_MAX, 2, 1, -1}, Case{1, 1, 0, -1}})
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(CodePages, MapEachCharacterSetsCodePage) {
    struct Case {
        BYTE charset;
        int code;
        uint32_t point;
    };
    for (Case c : {Case{ANSI_CHARSET, 'A', 'A'},          Case{ANSI_CHARSET, 0x80, 0x20AC},
                   Case{ANSI_CHARSET, 0x81, 0x81},        Case{ANSI_CHARSET, 0x9F, 0x178},
                   Case{ANSI_CHARSET, 0xE9, 0xE9},        Case{DEFAULT_CHARSET, 0x92, 0x2019},
                   Case{OEM_CHARSET, 'A', 'A'},           Case{OEM_CHARSET, 0x80, 0xC7},
                   Case{OEM_CHARSET, 0xDB, 0x2588},       Case{OEM_CHARSET, 0xE1, 0xDF},
                   Case{OEM_CHARSET, 0xFF, 0xA0},         Case{EASTEUROPE_CHARSET, 0x8A, 0x160},
                   Case{EASTEUROPE_CHARSET, 0xB9, 0x105}, Case{RUSSIAN_CHARSET, 0xC0, 0x410},
                   Case{RUSSIAN_CHARSET, 0xFF, 0x44F},    Case{GREEK_CHARSET, 0xC1, 0x391},
                   Case{TURKISH_CHARSET, 0xF0, 0x11F},    Case{HEBREW_CHARSET, 0xE0, 0x5D0},
                   Case{HEBREW_CHARSET, 0xCA, 0x5BA},     Case{ARABIC_CHARSET, 0xC7, 0x627},
                   Case{BALTIC_CHARSET, 0xD0, 0x160},     Case{VIETNAMESE_CHARSET, 0xD2, 0x309},
                   Case{THAI_CHARSET, 0xA1, 0xE01},       Case{GREEK_CHARSET, 0x81, 0x81}})
        EXPECT_EQ(code_point(c.charset, c.code), c.point)
            << "charset " << int(c.charset) << " code " << c.code;
}

// The character sets' code pages as TranslateCharsetInfo reads them (the OEM set has none of
// its own), and bytes through them as MultiByteToWideChar gives them: a byte without a character
// fails with MB_ERR_INVALID_CHARS from 0xA0 up, and the symbol code page is U+F000 plus the
// byte, as Wine gives them. A lead byte of a double-byte code page alone fails with the flag;
// below 0x80 those code pages are ASCII.
TEST(CodePages, TranslateAndConvertAsWindows) {
    for (auto [charset, code_page] : {std::pair{ANSI_CHARSET, 1252u},
                                      {SYMBOL_CHARSET, 42u},
                                      {RUSSIAN_CHARSET, 1251u},
                                      {THAI_CHARSET, 874u},
                                      {SHIFTJIS_CHARSET, 932u},
                                      {CHINESEBIG5_CHARSET, 950u},
                                      {JOHAB_CHARSET, 1361u}}) {
        CHARSETINFO info{};
        EXPECT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(charset)), &info,
                                         TCI_SRCCHARSET));
        EXPECT_EQ(info.ciACP, code_page);
    }
    CHARSETINFO info{};
    EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(OEM_CHARSET)), &info,
                                      TCI_SRCCHARSET));
    struct Case {
        UINT code_page;
        DWORD flags;
        char byte;
        int converted;
        WCHAR point;
    };
    for (Case c : {Case{1251, MB_ERR_INVALID_CHARS, '\xc0', 1, 0x410},
                   Case{1252, MB_ERR_INVALID_CHARS, '\x81', 1, 0x81},
                   Case{1253, MB_ERR_INVALID_CHARS, '\xaa', 0, 0},
                   Case{CP_SYMBOL, 0, 'A', 1, 0xF041}, Case{CP_OEMCP, 0, '\x80', 1, 0xC7},
                   Case{12345, 0, 'A', 0, 0}, Case{950, MB_ERR_INVALID_CHARS, '\x81', 0, 0},
                   Case{950, MB_ERR_INVALID_CHARS, '\x80', 1, 0x80},
                   Case{932, MB_ERR_INVALID_CHARS, '\xe0', 0, 0},
                   Case{932, MB_ERR_INVALID_CHARS, '\xb1', 1, 0xFF71},
                   Case{1361, MB_ERR_INVALID_CHARS, '\xd8', 0, 0},
                   Case{1361, MB_ERR_INVALID_CHARS, '\xd4', 0, 0},
                   Case{1361, MB_ERR_INVALID_CHARS, '\\', 1, '\\'}}) {
        SCOPED_TRACE(c.code_page);
        WCHAR point = 0;
        EXPECT_EQ(MultiByteToWideChar(c.code_page, c.flags, &c.byte, 1, &point, 1), c.converted);
        EXPECT_EQ(point, c.converted ? c.point : 0);
    }
}

// Characters back into bytes as WideCharToMultiByte gives them without best fit (Wine's figures):
// a character the code page lacks becomes '?' and says so, U+0100 too, which best fit would
// make A; a flag the layer does not serve and the symbol code page are refused.
TEST(CodePages, CharactersIntoBytesWithoutBestFit) {
    struct Case {
        UINT code_page;
        DWORD flags;
        WCHAR point;
        int converted;
        char byte;
        BOOL used_default;
    };
    for (Case c :
         {Case{1252, WC_NO_BEST_FIT_CHARS, 0x20AC, 1, '\x80', 0},
          Case{1252, WC_NO_BEST_FIT_CHARS, 0x81, 1, '\x81', 0},
          Case{1252, WC_NO_BEST_FIT_CHARS, 0x100, 1, '?', 1},
          Case{1252, WC_NO_BEST_FIT_CHARS, 0x4E2D, 1, '?', 1},
          Case{1252, WC_NO_BEST_FIT_CHARS, 0xFFFF, 1, '?', 1},
          Case{1251, WC_NO_BEST_FIT_CHARS, 0x401, 1, '\xa8', 0},
          Case{CP_OEMCP, WC_NO_BEST_FIT_CHARS, 0xC7, 1, '\x80', 0}, Case{1252, 0, 0x41, 0, 0, 0},
          Case{CP_SYMBOL, WC_NO_BEST_FIT_CHARS, 0x41, 0, 0, 0}}) {
        SCOPED_TRACE(c.point);
        char byte = 0;
        BOOL used_default = 0;
        EXPECT_EQ(WideCharToMultiByte(c.code_page, c.flags, &c.point, 1, &byte, 1, nullptr,
                                      &used_default),
                  c.converted);
        EXPECT_EQ(byte, c.byte);
        EXPECT_EQ(used_default, c.used_default);
    }
}

HFONT font_of(const char* face, LONG height, BYTE charset = ANSI_CHARSET, LONG weight = FW_NORMAL,
              BYTE italic = 0) {
    LOGFONTA description{};
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfItalic = italic;
    description.lfCharSet = charset;
    description.lfQuality = NONANTIALIASED_QUALITY;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    return CreateFontIndirectA(&description);
}

TEXTMETRICA metrics_of(HFONT font) {
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICA metrics{};
    EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
    ReleaseDC(nullptr, dc);
    return metrics;
}

// What Windows reports for these faces at 8 points on a 96 dpi screen.
struct FaceCase {
    const char* face;
    LONG max_width, height, ascent;
    int first;
};

class WindowsMetrics : public testing::TestWithParam<FaceCase> {};

TEST_P(WindowsMetrics, MatchWhatWindowsReports) {
    const FaceCase& c = GetParam();
    TEXTMETRICA metrics = metrics_of(font_of(c.face, -11));
    EXPECT_EQ(metrics.tmMaxCharWidth, c.max_width);
    EXPECT_EQ(metrics.tmHeight, c.height);
    EXPECT_EQ(metrics.tmAscent, c.ascent);
    EXPECT_EQ(metrics.tmDescent, c.height - c.ascent);
    EXPECT_EQ(metrics.tmFirstChar, c.first);
    EXPECT_EQ(metrics.tmLastChar, 255);
}

INSTANTIATE_TEST_SUITE_P(Faces, WindowsMetrics,
                         testing::Values(FaceCase{"DejaVu Sans", 31, 13, 10, 30},
                                         FaceCase{"DejaVu Sans Mono", 14, 13, 10, 30},
                                         FaceCase{"DejaVu Serif", 32, 13, 10, 30},
                                         FaceCase{"Liberation Sans", 14, 12, 10, 31},
                                         FaceCase{"Liberation Serif", 13, 12, 10, 31},
                                         FaceCase{"Liberation Mono", 7, 12, 9, 31}));

// A face asked for in other sizes, styles and character sets, and what Windows reports for it.
struct SizeCase {
    const char* face;
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE charset;
    LONG cell, ascent, internal, external, average, widest;
    int first, last;
    BYTE charset_drawn;
};

class WindowsMetricsAtSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(WindowsMetricsAtSizes, MatchWhatWindowsReports) {
    const SizeCase& c = GetParam();
    HFONT font = font_of(c.face, c.height, c.charset, c.weight, c.italic);
    ASSERT_NE(font, nullptr);
    TEXTMETRICA metrics = metrics_of(font);
    EXPECT_EQ(metrics.tmHeight, c.cell);
    EXPECT_EQ(metrics.tmAscent, c.ascent);
    EXPECT_EQ(metrics.tmInternalLeading, c.internal);
    EXPECT_EQ(metrics.tmExternalLeading, c.external);
    EXPECT_EQ(metrics.tmAveCharWidth, c.average);
    EXPECT_EQ(metrics.tmMaxCharWidth, c.widest);
    EXPECT_EQ(metrics.tmFirstChar, c.first);
    EXPECT_EQ(metrics.tmLastChar, c.last);
    EXPECT_EQ(metrics.tmCharSet, c.charset_drawn);
    EXPECT_EQ(metrics.tmItalic, c.italic ? 255 : 0);
    EXPECT_EQ(metrics.tmOverhang, 0);
}

// A positive height asks for the cell: Windows takes the largest em whose cell stays below
// half a pixel over it, so the cell may come out a pixel off. CFF faces start their range at
// usFirstCharIndex; a first index after the last leaves the range up to the last. Bold and
// italic missing from a face are made from its regular outlines, the bold one pixel wider. A
// face that lacks the character set asked for draws in one it has, and no TrueType face counts
// as having the OEM set. A FON file gives the strike whose em or cell fits the height.
INSTANTIATE_TEST_SUITE_P(
    Faces, WindowsMetricsAtSizes,
    testing::Values(SizeCase{"DejaVu Sans", 11, 400, 0, 0, 10, 8, 1, 0, 5, 25, 30, 255, 0},
                    SizeCase{"DejaVu Sans", 26, 400, 0, 0, 25, 20, 4, 0, 11, 62, 30, 255, 0},
                    SizeCase{"DejaVu Sans", -10, 400, 0, 0, 11, 9, 2, 0, 5, 28, 30, 255, 0},
                    SizeCase{"DejaVu Sans", -48, 400, 0, 0, 56, 45, 8, 0, 24, 135, 30, 255, 0},
                    SizeCase{"Inconsolata", -12, 400, 0, 0, 12, 10, 0, 1, 6, 6, 32, 255, 0},
                    SizeCase{"IPAGothic", -24, 700, 0, 0, 26, 21, 2, 0, 13, 36, 30, 255, 0},
                    SizeCase{"IPAGothic", -24, 400, 1, 0, 26, 21, 2, 0, 12, 35, 30, 255, 0},
                    SizeCase{"IPAGothic", -11, 700, 1, 0, 12, 10, 1, 0, 7, 17, 30, 255, 0},
                    SizeCase{"Tahoma", -20, 400, 0, 0, 24, 20, 4, 0, 12, 29, 30, 255, 0},
                    SizeCase{"Wingdings", -11, 400, 0, SYMBOL_CHARSET, 12, 10, 1, 0, 9, 11, 30, 255,
                             SYMBOL_CHARSET},
                    SizeCase{"Contra Sans", -11, 400, 0, 0, 13, 10, 2, 0, 6, 31, 30, 65, 0},
                    SizeCase{"DejaVu Sans", -11, 400, 0, OEM_CHARSET, 13, 10, 2, 0, 6, 31, 30, 255,
                             0},
                    SizeCase{"DejaVu Sans", -11, 400, 0, GREEK_CHARSET, 13, 10, 2, 0, 6, 31, 30,
                             255, GREEK_CHARSET},
                    SizeCase{"MS Sans Serif", -11, 400, 0, 0, 13, 11, 2, 0, 5, 11, 32, 255, 0},
                    SizeCase{"MS Sans Serif", -16, 400, 0, 0, 20, 16, 4, 0, 8, 16, 32, 255, 0}));

// GetFontData gives a TrueType or OpenType face's tables by their tags, the first character in
// the lowest byte, and nothing of a face of another format.
TEST(Fonts, GiveTheirTablesByTag) {
    struct Case {
        const char* face;
        DWORD tag;
        bool given;
    };
    const DWORD glyf = 0x66796C67, cff = 0x20464643, head = 0x64616568;
    for (Case c : {Case{"DejaVu Sans", glyf, true}, Case{"DejaVu Sans", cff, false},
                   Case{"Inconsolata", cff, true}, Case{"Inconsolata", glyf, false},
                   Case{"MS Sans Serif", head, false}}) {
        SCOPED_TRACE(c.face);
        HFONT font = font_of(c.face, -11);
        HDC dc = GetDC(nullptr);
        SelectObject(dc, font);
        DWORD size = GetFontData(dc, c.tag, 0, nullptr, 0);
        EXPECT_EQ(size != GDI_ERROR, c.given) << c.tag;
        if (c.given) {
            std::vector<unsigned char> table(size + 1);
            EXPECT_EQ(GetFontData(dc, c.tag, 1, table.data(), size + 1), size - 1);
            EXPECT_EQ(GetFontData(dc, c.tag, size + 1, nullptr, 0), GDI_ERROR);
        }
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
    }
}

TEST(Fonts, KeepTheDescriptionAsGiven) {
    HFONT font = font_of("No Such Face Anywhere", -11);
    ASSERT_NE(font, nullptr) << "an unknown face is stood in for, as on Windows";
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    EXPECT_STREQ(description.lfFaceName, "No Such Face Anywhere");
    EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof(LOGFONTA)));
}

// A headless window whose procedure records what it is sent.
std::vector<UINT> received;

LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    received.push_back(message);
    if (message == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND open_window() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = recording_procedure;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    window_class.lpszClassName = "layer test";
    RegisterClassA(&window_class);
    received.clear();
    return CreateWindowExA(0, "layer test", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// The window's own pixels, as drawn.
COLORREF pixel(HDC dc, int x, int y) {
    return dc->window->pixels[y * dc->window->width + x];
}

std::vector<std::string> picture(HDC dc, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            COLORREF color = pixel(dc, x, y);
            row += color == 0 ? '#' : color == 0xFFFFFF ? '.' : color == 0xC0C0C0 ? '-' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Surface, DrawsBlackOnAWhiteCellOverTheGreyBackground) {
    HWND window = open_window();
    ASSERT_NE(window, nullptr);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    EXPECT_EQ(pixel(dc, 0, 0), 0xC0C0C0u);
    SelectObject(dc, font_of("DejaVu Sans", -11));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "H", 1, &size));
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 13);
    TextOutA(dc, 0, 0, "H", 1);
    // As Windows draws it.
    std::vector<std::string> expected = {
        "........-", "........-", ".#....#.-", ".#....#.-", ".#....#.-", ".######.-", ".#....#.-",
        ".#....#.-", ".#....#.-", ".#....#.-", "........-", "........-", "........-", "---------"};
    EXPECT_EQ(picture(dc, 9, 14), expected);
}

// BitBlt copies what falls on both the window and the bitmap, and leaves the rest of the bitmap
// as it was; only the kinds of bitmap and surface the capture uses are taken.
TEST(Surface, CopiesWindowPixelsIntoAMemoryBitmap) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11));
    TextOutA(dc, 0, 0, "H", 1);
    HDC memory = CreateCompatibleDC(dc);
    ASSERT_NE(memory, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, 12, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    constexpr uint32_t untouched = 0x123456;
    std::fill(pixels, pixels + 12 * 16, untouched);
    HGDIOBJ first = SelectObject(memory, bitmap);
    ASSERT_NE(first, nullptr);
    // The box starts two columns left of the window and runs past the bitmap's right edge.
    ASSERT_TRUE(BitBlt(memory, 1, 2, 20, 14, dc, -2, 0, SRCCOPY));
    ASSERT_TRUE(GdiFlush());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) {
            int from_x = x - 1 - 2, from_y = y - 2;
            bool copied = x >= 1 && y >= 2 && from_x >= 0 && from_y < 14;
            // The window holds only greys, which read the same either way round.
            uint32_t expected = copied ? pixel(dc, from_x, from_y) : untouched;
            EXPECT_EQ(pixels[y * 12 + x], expected) << x << "," << y;
        }
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, memory, 0, 0, SRCCOPY)) << "into a window's surface";
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr) << "a bitmap into a window's surface";
    EXPECT_EQ(SelectObject(memory, first), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));

    BITMAPINFO bottom_up = info;
    bottom_up.bmiHeader.biHeight = 16;
    BITMAPINFO paletted = info;
    paletted.bmiHeader.biBitCount = 8;
    for (const BITMAPINFO& refused : {bottom_up, paletted}) {
        EXPECT_EQ(CreateDIBSection(dc, &refused, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

// Bytes that a code page leaves unassigned draw the face's default glyph, as a control code
// does.
TEST(Surface, UnassignedCodesDrawTheDefaultGlyph) {
    struct Case {
        BYTE charset;
        char code;
    };
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11));
    TextOutA(dc, 0, 0, "\x1e", 1);
    std::vector<std::string> default_glyph = picture(dc, 8, 13);
    EXPECT_NE(default_glyph[5].find('#'), std::string::npos) << "the default glyph has ink";
    for (Case c :
         {Case{ANSI_CHARSET, '\x81'}, Case{GREEK_CHARSET, '\xaa'}, Case{GREEK_CHARSET, '\xff'},
          Case{HEBREW_CHARSET, '\xd9'}, Case{BALTIC_CHARSET, '\xa1'}}) {
        SelectObject(dc, font_of("DejaVu Sans", -11, c.charset));
        TextOutA(dc, 0, 0, &c.code, 1);
        EXPECT_EQ(picture(dc, 8, 13), default_glyph)
            << "charset " << int(c.charset) << " code " << int((unsigned char)c.code);
    }
}

// Windows counts no TrueType face as covering the OEM character set: it draws the face in
// Windows-1252 and says so. The OEM stock font is a FON face, whose codes index its glyphs.
TEST(Surface, OemCharacterSetOnATrueTypeFaceDrawsWindows1252) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11, OEM_CHARSET));
    TextOutA(dc, 0, 0, "\xdb", 1);
    std::vector<std::string> u_circumflex = {
        "..#..#..", "........", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
        ".#....#.", ".##..##.", "..####..", "........", "........", "........"};
    EXPECT_EQ(picture(dc, 8, 13), u_circumflex);
}

// The wide calls draw by code point: the code page's glyph for its character, whatever the
// font's character set; a surrogate pair is one character, a lone surrogate the default glyph;
// and the extent of a text is the sum of its characters' advances.
TEST(Surface, WideCallsDrawByCodePoint) {
    struct Case {
        BYTE charset;
        char code;
        std::vector<WCHAR> text;
    };
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    for (Case c : {Case{RUSSIAN_CHARSET, '\xc6', {0x0416}}, Case{GREEK_CHARSET, '\xe1', {0x03B1}},
                   Case{ANSI_CHARSET, '\x80', {0x20AC}}, Case{ANSI_CHARSET, '\x1e', {0xD83D}}}) {
        SCOPED_TRACE(int(c.text[0]));
        SelectObject(dc, font_of("DejaVu Sans", -11, c.charset));
        SIZE by_code{}, by_point{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, &c.code, 1, &by_code));
        TextOutA(dc, 0, 0, &c.code, 1);
        std::vector<std::string> expected = picture(dc, int(by_code.cx), 13);
        SelectObject(dc, font_of("DejaVu Sans", -11));
        ASSERT_TRUE(GetTextExtentPoint32W(dc, c.text.data(), int(c.text.size()), &by_point));
        EXPECT_EQ(by_point.cx, by_code.cx);
        EXPECT_EQ(by_point.cy, by_code.cy);
        TextOutW(dc, 0, 0, c.text.data(), int(c.text.size()));
        EXPECT_EQ(picture(dc, int(by_point.cx), 13), expected);
    }
    SelectObject(dc, font_of("DejaVu Sans", -11));
    const WCHAR grinning_face[] = {0xD83D, 0xDE00};
    const WCHAR lone_surrogate[] = {0xD83D};
    SIZE pair{}, lone{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, grinning_face, 2, &pair));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, lone_surrogate, 1, &lone));
    EXPECT_GT(pair.cx, 0);
    EXPECT_NE(pair.cx, 2 * lone.cx) << "the pair is one character, not two default glyphs";
    const WCHAR two[] = {0x0416, 0x0416};
    SIZE one_zhe{}, two_zhe{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, two, 1, &one_zhe));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, two, 2, &two_zhe));
    EXPECT_EQ(two_zhe.cx, 2 * one_zhe.cx);
}

// GetGlyphIndicesW finds a glyph where the wide calls draw one: a character the face lacks is
// marked with GGI_MARK_NONEXISTING_GLYPHS and gets the default glyph's 0 without; a surrogate
// pair is the character it stands for, as the layer draws it. GetGlyphOutlineW measures the
// glyph drawn by code point as GetGlyphOutlineA does the same glyph by its code.
TEST(Surface, GlyphIndicesAndOutlinesByCodePoint) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11, RUSSIAN_CHARSET));
    const WCHAR text[] = {0x41, 0x4E2D, 0xD83D, 0xDE00, 0xD83C, 0xDC00, 0x416};
    WORD marked[7], plain[7];
    EXPECT_EQ(GetGlyphIndicesW(dc, text, 7, marked, GGI_MARK_NONEXISTING_GLYPHS), 7u);
    EXPECT_EQ(GetGlyphIndicesW(dc, text, 7, plain, 0), 7u);
    const bool present[7] = {true, false, true, true, false, false, true};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marked[i] != 0xFFFF, present[i]);
        EXPECT_EQ(plain[i] != 0, present[i]);
    }
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS by_code{}, by_point{};
    ASSERT_NE(GetGlyphOutlineA(dc, 0xC6, GGO_METRICS, &by_code, 0, nullptr, &identity), GDI_ERROR);
    ASSERT_NE(GetGlyphOutlineW(dc, 0x416, GGO_METRICS, &by_point, 0, nullptr, &identity),
              GDI_ERROR);
    EXPECT_EQ(by_point.gmBlackBoxX, by_code.gmBlackBoxX);
    EXPECT_EQ(by_point.gmBlackBoxY, by_code.gmBlackBoxY);
    EXPECT_EQ(by_point.gmptGlyphOrigin.x, by_code.gmptGlyphOrigin.x);
    EXPECT_EQ(by_point.gmptGlyphOrigin.y, by_code.gmptGlyphOrigin.y);
    EXPECT_EQ(by_point.gmCellIncX, by_code.gmCellIncX);
}

// GetFontUnicodeRanges lists a face's character map in runs, as Windows does, and no run for a
// Windows bitmap face (MS Sans Serif's FON), whose characters are bytes of its character set.
TEST(Surface, UnicodeRangesOfAFaceAndNoneOfABitmapFace) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11));
    DWORD size = GetFontUnicodeRanges(dc, nullptr);
    ASSERT_GT(size, sizeof(GLYPHSET));
    std::vector<unsigned char> list(size);
    GLYPHSET* ranges = reinterpret_cast<GLYPHSET*>(list.data());
    ASSERT_EQ(GetFontUnicodeRanges(dc, ranges), size);
    ASSERT_GT(ranges->cRanges, 1u);
    EXPECT_EQ(ranges->ranges[0].wcLow, 0x20);
    EXPECT_EQ(ranges->ranges[0].cGlyphs, 95);
    DWORD characters = 0;
    for (DWORD i = 0; i < ranges->cRanges; ++i) characters += ranges->ranges[i].cGlyphs;
    EXPECT_EQ(characters, ranges->cGlyphsSupported);
    SelectObject(dc, font_of("MS Sans Serif", -11));
    GLYPHSET none{};
    EXPECT_EQ(GetFontUnicodeRanges(dc, nullptr), offsetof(GLYPHSET, ranges));
    EXPECT_EQ(GetFontUnicodeRanges(dc, &none), offsetof(GLYPHSET, ranges));
    EXPECT_EQ(none.cRanges, 0u);
}

// Glyphs where the layer once drew otherwise than Windows, each as Windows draws it: ink cut
// at the cell's bottom, a symbol face's own glyphs, emboldening with slant, a FON face plain and
// emboldened, a face without instructions through the auto-hinter, and a wide default glyph of
// a monospaced face.
struct GlyphCase {
    const char* face;
    LONG height, weight;
    BYTE italic, charset;
    char code;
    std::vector<std::string> rows;
};

class WindowsGlyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(WindowsGlyphs, MatchWhatWindowsDraws) {
    const GlyphCase& c = GetParam();
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HFONT font = font_of(c.face, c.height, c.charset, c.weight, c.italic);
    ASSERT_NE(font, nullptr);
    SelectObject(dc, font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, &c.code, 1, &size));
    EXPECT_EQ(size.cx, LONG(c.rows[0].size()));
    EXPECT_EQ(size.cy, LONG(c.rows.size()));
    TextOutA(dc, 0, 0, &c.code, 1);
    EXPECT_EQ(picture(dc, int(size.cx), int(size.cy)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, WindowsGlyphs,
    testing::Values(
        GlyphCase{"Inconsolata",
                  -12,
                  400,
                  0,
                  ANSI_CHARSET,
                  '\xe7',
                  {"......", "......", "......", "......", "...#..", ".##.#.", ".#....", ".#....",
                   ".#....", "..###.", "...#..", "..###."}},
        GlyphCase{"Wingdings",
                  -11,
                  400,
                  0,
                  SYMBOL_CHARSET,
                  'l',
                  {"........", "........", "........", "..####..", ".######.", ".######.",
                   ".######.", ".######.", "..####..", "........", "........", "........"}},
        GlyphCase{"IPAGothic",
                  -11,
                  700,
                  1,
                  ANSI_CHARSET,
                  'H',
                  {".......", ".......", "...#..#", "...#..#", "..##.##", "..#####", "..#..#.",
                   "..#..#.", ".##.##.", ".......", ".......", "......."}},
        GlyphCase{"MS Sans Serif",
                  -11,
                  400,
                  0,
                  ANSI_CHARSET,
                  'A',
                  {".......", ".......", "...#...", "...#...", "..#.#..", "..#.#..", ".#...#.",
                   ".#####.", "#.....#", "#.....#", "#.....#", ".......", "......."}},
        GlyphCase{"MS Sans Serif",
                  -11,
                  700,
                  0,
                  ANSI_CHARSET,
                  'A',
                  {"........", "........", "...##...", "...##...", "..####..", "..####..",
                   ".##..##.", ".######.", "##....##", "##....##", "##....##", "........",
                   "........"}},
        GlyphCase{"Tahoma",
                  -11,
                  400,
                  0,
                  ANSI_CHARSET,
                  '!',
                  {"...", "...", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "...", ".#.",
                   "...", "..."}},
        GlyphCase{"IPAGothic",
                  -11,
                  400,
                  0,
                  ANSI_CHARSET,
                  '\x81',
                  {"............", ".#########..", ".##.....##..", ".#.#...#.#..", ".#..#.#..#..",
                   ".#..##...#..", ".#..##...#..", ".#..#.#..#..", ".#.#...#.#..", ".##.....##..",
                   ".#########..", "............"}}));

// A face the layer cannot read as Windows would is refused rather than drawn wrongly, and a
// bitmap face's widest character is never wider than it says.
// Windows keeps a face name to its first 31 characters, and so finds both families by it; of
// them it takes the face of the weight and slant asked for (Junicode Two Beta SemiExpanded's
// Medium face for each of its long names, under Wine).
TEST(Fonts, FamiliesAlikeInTheirFirst31CharactersStayApart) {
    for (const char* face :
         {"DejaVu Sans Condensed Bold Oblique", "DejaVu Sans Condensed Bold Obliquo"}) {
        LOGFONTA description{};
        description.lfHeight = -11;
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = ANSI_CHARSET;
        snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
        char path[4096];
        int index = -1;
        ASSERT_TRUE(find_font_file(description, path, sizeof path, &index)) << face;
        EXPECT_STREQ(strrchr(path, '/'), "/longb.ttf") << face;
        description.lfWeight = FW_BOLD;
        description.lfItalic = 1;
        ASSERT_TRUE(find_font_file(description, path, sizeof path, &index)) << face;
        EXPECT_STREQ(strrchr(path, '/'), "/longa.ttf") << face;
    }
}

TEST(Fonts, RefuseAFaceWithoutACharacterMap) {
    EXPECT_EQ(font_of("Nomap Sans", -11), nullptr);
}

TEST(Fonts, BitmapFacesAreNoWiderThanTheyReport) {
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font_of("Strike Sans X", -11));
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    for (int code = metrics.tmFirstChar; code <= metrics.tmLastChar; ++code) {
        char text = char(code);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, &text, 1, &size));
        EXPECT_LE(size.cx, metrics.tmMaxCharWidth) << "code " << code;
    }
    ReleaseDC(nullptr, dc);
}

std::string big_endian(uint32_t value, int bytes) {
    std::string text;
    for (int i = bytes - 1; i >= 0; --i) text += char((value >> (8 * i)) & 0xFF);
    return text;
}

// A TrueType font of one glyph, drawn for every code: a square whose top edge lies at the
// ascent and whose other edges lie 21 million units (113,000 pixels at 11) to the right and
// below, reached in steps of 30000 units, the largest a point may move.
std::string far_reaching_truetype() {
    constexpr int steps = 700, step = 30000, top = 1900;
    std::string xs = big_endian(0, 2), ys = big_endian(top, 2);
    for (int side = 0; side < 3; ++side)
        for (int i = 0; i < steps; ++i) {
            xs += big_endian(uint32_t(side == 0 ? step : side == 2 ? -step : 0), 2);
            ys += big_endian(uint32_t(side == 1 ? -step : 0), 2);
        }
    int points = 3 * steps + 1;
    std::string glyf = big_endian(1, 2) + std::string(8, '\0') + big_endian(points - 1, 2) +
                       big_endian(0, 2) + std::string(size_t(points), '\x01') + xs + ys;
    glyf.resize((glyf.size() + 1) / 2 * 2, '\0'); // short offsets count words
    std::string head = big_endian(0x10000, 4) + big_endian(0x10000, 4) + big_endian(0, 4) +
                       big_endian(0x5F0F3CF5, 4) + big_endian(0, 2) + big_endian(2048, 2) +
                       std::string(26, '\0') + big_endian(8, 2) + big_endian(2, 2) +
                       std::string(4, '\0');
    std::string hhea = big_endian(0x10000, 4) + big_endian(top, 2) + big_endian(uint32_t(-500), 2) +
                       big_endian(0, 2) + big_endian(1024, 2) + std::string(22, '\0') +
                       big_endian(1, 2);
    std::string maxp = big_endian(0x10000, 4) + big_endian(1, 2) + big_endian(points, 2) +
                       big_endian(1, 2) + std::string(4, '\0') + big_endian(2, 2) +
                       std::string(16, '\0');
    // A Unicode charmap that maps nothing: every code draws glyph 0, the far-reaching one.
    std::string cmap = big_endian(0, 2) + big_endian(1, 2) + big_endian(3, 2) + big_endian(1, 2) +
                       big_endian(12, 4) + big_endian(4, 2) + big_endian(24, 2) + big_endian(0, 2) +
                       big_endian(2, 2) + big_endian(2, 2) + big_endian(0, 2) + big_endian(0, 2) +
                       big_endian(0xFFFF, 2) + big_endian(0, 2) + big_endian(0xFFFF, 2) +
                       big_endian(1, 2) + big_endian(0, 2);
    std::vector<std::pair<std::string, std::string>> tables = {
        {"cmap", cmap},
        {"glyf", glyf},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", big_endian(1024, 2) + big_endian(0, 2)},
        {"loca", big_endian(0, 2) + big_endian(uint32_t(glyf.size() / 2), 2)},
        {"maxp", maxp}};
    std::string font = big_endian(0x10000, 4) + big_endian(uint32_t(tables.size()), 2) +
                       big_endian(64, 2) + big_endian(2, 2) + big_endian(32, 2);
    std::string data;
    for (auto& [tag, table] : tables) {
        font += tag + big_endian(0, 4) +
                big_endian(uint32_t(12 + tables.size() * 16 + data.size()), 4) +
                big_endian(uint32_t(table.size()), 4);
        data += table;
        data.resize((data.size() + 3) / 4 * 4, '\0');
    }
    return font + data;
}

// A BDF font whose one glyph has a box but no BITMAP lines.
const char glyph_without_bits[] = "STARTFONT 2.1\n"
                                  "FONT -Test-Blank-Medium-R-Normal--8-80-75-75-C-60-ISO8859-1\n"
                                  "SIZE 8 75 75\n"
                                  "FONTBOUNDINGBOX 6 8 0 -1\n"
                                  "STARTPROPERTIES 4\n"
                                  "FONT_ASCENT 7\n"
                                  "FONT_DESCENT 1\n"
                                  "CHARSET_REGISTRY \"ISO8859\"\n"
                                  "CHARSET_ENCODING \"1\"\n"
                                  "ENDPROPERTIES\n"
                                  "CHARS 1\n"
                                  "STARTCHAR A\n"
                                  "ENCODING 65\n"
                                  "SWIDTH 750 0\n"
                                  "DWIDTH 6 0\n"
                                  "BBX 5 7 0 0\n"
                                  "ENDCHAR\n"
                                  "ENDFONT\n";

// Corrupt fonts, opened from their files directly: each draws what can be drawn of its glyph
// into the cell, quickly and without reading outside the glyph's image.
TEST(Surface, CorruptFontsDrawWithinTheCell) {
    struct Case {
        const char* name;
        std::string font;
        int width, height;
        char ink;
    };
    for (const Case& c : {Case{"far_reaching.ttf", far_reaching_truetype(), 6, 13, '#'},
                          Case{"glyph_without_bits.bdf", glyph_without_bits, 6, 8, '.'}}) {
        std::string path = testing::TempDir() + c.name;
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(c.font.data(), 1, c.font.size(), file);
        fclose(file);
        LOGFONTA description{};
        description.lfHeight = -11;
        HFONT font = layer_font_from_file(path.c_str(), 0, description);
        ASSERT_NE(font, nullptr) << c.name;
        HWND window = open_window();
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HGDIOBJ previous = SelectObject(dc, font);
        TextOutA(dc, 0, 0, "A", 1);
        std::vector<std::string> cell(size_t(c.height), std::string(size_t(c.width), c.ink));
        EXPECT_EQ(picture(dc, c.width, c.height), cell) << c.name;
        SelectObject(dc, previous);
        layer_delete_font(font);
        remove(path.c_str());
    }
}

TEST(Messages, CloseBeforePaintDestroysAndQuits) {
    layer_queue_user_message(WM_LBUTTONDOWN, 0, 0);
    layer_queue_user_message(WM_CLOSE, 0, 0);
    HWND window = open_window();
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    std::vector<UINT> expected = {WM_CREATE, WM_LBUTTONDOWN, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(received, expected) << "no paint reaches a closed window";
}

TEST(Messages, ShowingAWindowBringsItsFirstPaint) {
    HWND window = open_window();
    ShowWindow(window, SW_SHOW);
    MSG message;
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, UINT(WM_PAINT));
    EXPECT_EQ(message.hwnd, window);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1) << "nothing is left to wait for";
}

} // namespace
