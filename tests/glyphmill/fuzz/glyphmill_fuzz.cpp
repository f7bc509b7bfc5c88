// libFuzzer target: takes the input as a font file (TrueType, CFF, PCF, BDF, FON or anything
// else FreeType may take it for), opens it through the Linux layer and captures it the way the
// paint handler does: a window's paint surface with the font selected, its metrics, the window's
// GlyphSource (TextOutA, and BitBlt into a memory bitmap), the writer into memory and the check
// of the tables. Whenever
// the capture and the check pass, the written text must parse and its tables must agree with
// each other and with what was captured; anything else aborts. The sanitizers watch the layer
// and FreeType's use of it.
//
// The last byte of the input chooses the logical font's height, weight, italic and character
// set. It stays part of the font file: a font seldom cares about its last byte, so the seeds
// remain valid fonts and mutations of that byte explore the descriptions.
#include "capture.h"
#include "font_check.h"
#include "font_file.h"
#include "font_source.h"
#include "layer.h"
#include "window_glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Inputs this large are captured over a window of codes only, as --range would ask: drawing and
// reading back all 256 glyphs of an outline font takes too long for a fuzzer's run. The small
// bitmap seeds are still captured whole.
constexpr size_t large_input = 16 * 1024;
constexpr int codes_of_large_input = 32;

int memory_file(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        perror("memfd_create");
        abort();
    }
    return fd;
}

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
    fprintf(stderr, "%s %s\n", what, detail.c_str());
    abort();
}

LRESULT CALLBACK window_procedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// One window serves every input: each glyph is read back only inside the cell that TextOutA
// has just painted white, so nothing an earlier input drew can be seen.
HWND capture_window() {
    static HWND window = [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = window_procedure;
        window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        window_class.lpszClassName = "glyphmill-fuzz";
        RegisterClassA(&window_class);
        return CreateWindowExA(0, "glyphmill-fuzz", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               nullptr, nullptr);
    }();
    if (!window) fail("no window");
    return window;
}

LOGFONTA description_from(uint8_t choice) {
    static const LONG heights[8] = {-11, -8, -16, 13, 20, 1, 0, -40};
    static const LONG weights[4] = {FW_NORMAL, FW_BOLD, 0, 900};
    static const BYTE charsets[2] = {ANSI_CHARSET, OEM_CHARSET};
    LOGFONTA description{};
    description.lfHeight = heights[choice & 7];
    description.lfWeight = weights[(choice >> 3) & 3];
    description.lfItalic = (choice >> 5) & 1;
    description.lfCharSet = charsets[(choice >> 6) & 1];
    description.lfQuality = NONANTIALIASED_QUALITY;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "Fuzz");
    return description;
}

// The written file must hold tables that a reader can rely on, and they must be what was
// captured.
void expect_consistent(const std::string& text, const CapturedFont& font) {
    ParsedFontFile parsed;
    std::string error;
    if (!parse_font_file(text, parsed, error)) fail("written file does not parse:", error);
    if (!check_font_tables(parsed, error)) fail("written tables disagree:", error);
    if (parsed.first != font.first || parsed.count != font.end - font.first ||
        parsed.max_width != font.max_width || parsed.height != font.height ||
        parsed.tag != font.tag)
        fail("descriptor differs from the capture");
    for (int i = 0; i < parsed.count; ++i) {
        int code = parsed.first + i;
        size_t offset = size_t(parsed.offsets[size_t(i)]);
        if (parsed.widths[size_t(i)] != font.widths[code] || int(offset) != font.offsets[code])
            fail("tables differ from the capture");
        for (const std::vector<uint16_t>& row : parsed.glyphs[size_t(i)].words)
            for (uint16_t word : row)
                if (word != font.bits[offset++]) fail("row words differ from the bits array");
    }
}

// The paint handler's part, from selecting the font to the check before the rename.
void capture(HFONT font, size_t input_size) {
    PAINTSTRUCT paint;
    HWND window = capture_window();
    HDC dc = BeginPaint(window, &paint);
    HGDIOBJ previous = SelectObject(dc, font);
    LOGFONTA description;
    GetObjectA(font, sizeof description, &description);
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) fail("no metrics for an open font");

    static CapturedFont captured;
    captured = CapturedFont{};
    captured.max_width = metrics.tmMaxCharWidth;
    captured.height = metrics.tmHeight;
    captured.first = metrics.tmFirstChar;
    captured.end = metrics.tmLastChar + 1;
    if (input_size > large_input && captured.end - captured.first > codes_of_large_input) {
        captured.first +=
            int32_t(input_size % size_t(captured.end - captured.first - codes_of_large_input + 1));
        captured.end = captured.first + codes_of_large_input;
    }
    snprintf(captured.face, sizeof captured.face, "%s", description.lfFaceName);
    make_font_tag(captured);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // The window's one paint surface, and so one memory bitmap, serves every input.
    static WindowGlyphs glyphs;
    static bool opened =
        open_window_glyphs(glyphs, dc, false, std::min(int(client.right), max_glyph_extent),
                           std::min(int(client.bottom), max_glyph_extent));
    if (!opened) fail("no memory bitmap");
    GlyphSource source = window_glyph_source(glyphs);

    // The written file goes into memory that lives across runs, so large files cost no fresh
    // allocations.
    static int output = memory_file("glyphmill-output");
    static FILE* out = fdopen(output, "w+");
    static std::string text;
    if (!out || fseek(out, 0, SEEK_SET) != 0 || ftruncate(output, 0) != 0) fail("output file");
    captured.out = out;
    bool complete = write_font_source(source, captured);
    if (fflush(out) != 0) fail("fflush");
    text.resize(size_t(ftell(out)));
    if (pread(output, text.data(), text.size(), 0) != ssize_t(text.size())) fail("pread");
    char reason[256];
    if (complete && check_captured_font(captured, reason, sizeof reason))
        expect_consistent(text, captured);
    SelectObject(dc, previous);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int input = memory_file("glyphmill-font");
    static std::string path = "/proc/self/fd/" + std::to_string(input);
    if (size == 0) return 0;
    if (ftruncate(input, 0) != 0 || pwrite(input, data, size, 0) != static_cast<ssize_t>(size))
        fail("cannot write the font file");
    HFONT font = layer_font_from_file(path.c_str(), 0, description_from(data[size - 1]));
    if (!font) return 0;
    capture(font, size);
    layer_delete_font(font);
    return 0;
}
