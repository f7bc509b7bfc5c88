// The Linux layer under glyphmill: what the capture relies on from fonts, surfaces, windows
// and messages, and the metrics that must agree with what Windows reports.
#include "layer.h"
#include "objects.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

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

TEST(CodePages, MapWindows1252AndCodePage437) {
    struct Case {
        BYTE charset;
        int code;
        uint32_t point;
    };
    for (Case c : {Case{ANSI_CHARSET, 'A', 'A'}, Case{ANSI_CHARSET, 0x80, 0x20AC},
                   Case{ANSI_CHARSET, 0x81, 0x81}, Case{ANSI_CHARSET, 0x9F, 0x178},
                   Case{ANSI_CHARSET, 0xE9, 0xE9}, Case{DEFAULT_CHARSET, 0x92, 0x2019},
                   Case{OEM_CHARSET, 'A', 'A'}, Case{OEM_CHARSET, 0x80, 0xC7},
                   Case{OEM_CHARSET, 0xDB, 0x2588}, Case{OEM_CHARSET, 0xE1, 0xDF},
                   Case{OEM_CHARSET, 0xFF, 0xA0}})
        EXPECT_EQ(code_point(c.charset, c.code), c.point)
            << "charset " << int(c.charset) << " code " << c.code;
}

HFONT font_of(const char* face, LONG height, BYTE charset = ANSI_CHARSET) {
    LOGFONTA description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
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

TEST(Fonts, HeightAboveZeroAsksForTheCell) {
    EXPECT_EQ(metrics_of(font_of("DejaVu Sans", 26)).tmHeight, 26);
    EXPECT_EQ(metrics_of(font_of("DejaVu Sans", 12)).tmHeight, 12);
    EXPECT_EQ(metrics_of(font_of("Liberation Mono", 17)).tmHeight, 17);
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

std::vector<std::string> picture(HDC dc, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            COLORREF color = GetPixel(dc, x, y);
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
    EXPECT_EQ(GetPixel(dc, 0, 0), 0xC0C0C0u);
    EXPECT_EQ(GetPixel(dc, -1, 0), clr_invalid);
    EXPECT_EQ(GetPixel(dc, 0, 100000), clr_invalid);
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

TEST(Surface, UncoveredCodesDrawTheDefaultGlyph) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans", -11));
    TextOutA(dc, 0, 0, "\x81", 1);
    std::vector<std::string> unassigned = picture(dc, 8, 13);
    TextOutA(dc, 0, 0, "\x1e", 1);
    EXPECT_EQ(unassigned, picture(dc, 8, 13));
    EXPECT_NE(unassigned[5].find('#'), std::string::npos) << "the default glyph has ink";
}

TEST(Surface, OemCharacterSetDrawsCodePage437) {
    HWND window = open_window();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font_of("DejaVu Sans Mono", -11, OEM_CHARSET));
    TextOutA(dc, 0, 0, "\xdb", 1); // the full block fills its whole cell
    for (const std::string& row : picture(dc, 7, 13)) EXPECT_EQ(row, "#######");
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
    std::vector<std::pair<std::string, std::string>> tables = {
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

TEST(Files, MoveReplacesAnExistingTarget) {
    std::string dir = testing::TempDir() + "layer_move";
    mkdir(dir.c_str(), 0700);
    std::string from = dir + "/from", to = dir + "/to";
    FILE* file = fopen(from.c_str(), "w");
    fputs("new", file);
    fclose(file);
    file = fopen(to.c_str(), "w");
    fputs("old", file);
    fclose(file);
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    ASSERT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    file = fopen(to.c_str(), "r");
    char text[8] = {};
    fgets(text, sizeof text, file);
    fclose(file);
    EXPECT_STREQ(text, "new");
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    char reason[128];
    EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, reason,
                             sizeof reason, nullptr),
              0u);
    EXPECT_STREQ(reason, "No such file or directory");
    remove(to.c_str());
    rmdir(dir.c_str());
}

} // namespace
