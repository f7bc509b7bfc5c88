// The program frame: the entry, the one window and its message loop, and the paint handler that
// captures the chosen font into a C source file and ends the run.
#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture.h"
#ifdef _WIN32
#include "failure_notice.h"
#endif
#include "font_choice.h"
#include "font_source.h"

static HINSTANCE instance;
static HFONT font;
static CapturedFont captured;
static char file_name[96];

static const char usage[] =
    "usage: glyphmill [FACE | NUMBER]\n"
    "Captures one font into the C source file winFACEWxH.c in the working directory.\n"
    "  FACE    a face name such as \"DejaVu Sans\", taken at 8 points;\n"
    "          without arguments the face is MS Sans Serif\n"
    "  NUMBER  a stock font: 1 DEFAULT_GUI_FONT, 2 SYSTEM_FONT, 3 OEM_FIXED_FONT,\n"
    "          4 ANSI_VAR_FONT\n"
    "Exit status: 1 when the file was written, 0 when the window was closed first,\n"
    "2 on failure.\n";

// Every failure reaches the user through here, as one line.
static void report_failure(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    fprintf(stderr, "glyphmill: %s\n", line);
#ifdef _WIN32
    notice_failure(line);
#endif
}

// The face as it may stand in a file name and in C identifiers: blanks dropped, and every
// other character that is not an ASCII letter, digit or underscore turned into '_', so that no
// face can lead the file out of the working directory or break the generated source.
static void copy_face_tag(char* tag, size_t size, const char* face) {
    size_t length = 0;
    for (const char* c = face; *c && length + 1 < size; ++c) {
        if (*c == ' ') continue;
        bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                     (*c >= '0' && *c <= '9') || *c == '_';
        tag[length++] = plain ? *c : '_';
    }
    tag[length] = 0;
}

static void draw_glyph(void* dc, const char* text) {
    TextOutA(static_cast<HDC>(dc), 0, 0, text, 1);
}

static GlyphExtent measure_glyph(void* dc, const char* text) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(static_cast<HDC>(dc), text, 1, &size);
    return {int32_t(size.cx), int32_t(size.cy)};
}

static bool is_ink(void* dc, int x, int y) {
    return GetPixel(static_cast<HDC>(dc), x, y) == 0;
}

[[noreturn]] static void fail_writing(const char* temp_name, const char* reason) {
    remove(temp_name);
    report_failure("cannot write %s: %s", file_name, reason);
    exit(2);
}

static const char* system_error_text(DWORD error) {
    static char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        text[--length] = 0;
    if (length == 0) snprintf(text, sizeof text, "system error %lu", (unsigned long)error);
    return text;
}

// The whole capture happens in the first paint; it ends the process with status 1 once the
// file is in place. The file is written under a temporary name beside it and renamed over
// the target only when complete, so a failed run leaves an earlier file untouched.
[[noreturn]] static void capture_on_paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font);
    LOGFONTA description;
    GetObjectA(font, sizeof description, &description);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    captured.max_width = metrics.tmMaxCharWidth;
    captured.height = metrics.tmHeight;
    captured.first = metrics.tmFirstChar;
    captured.end = metrics.tmLastChar + 1;
    copy_face_tag(captured.face, sizeof captured.face, description.lfFaceName);
    snprintf(file_name, sizeof file_name, "win%s%dx%d.c", captured.face, int(captured.max_width),
             int(captured.height));

    char temp_name[128];
    snprintf(temp_name, sizeof temp_name, "%s.%lu.tmp", file_name,
             (unsigned long)GetCurrentProcessId());
    FILE* out = fopen(temp_name, "wt");
    if (!out) {
        report_failure("cannot write %s: %s", file_name, strerror(errno));
        exit(2);
    }
    captured.out = out;
    GlyphSource source = {dc, draw_glyph, measure_glyph, is_ink};
    errno = 0;
    bool complete = write_font_source(source, captured);
    if (fflush(out) != 0 || ferror(out)) {
        const char* reason = errno ? strerror(errno) : "write error";
        fclose(out);
        fail_writing(temp_name, reason);
    }
    if (fclose(out) != 0) fail_writing(temp_name, strerror(errno));
    if (!complete) {
        remove(temp_name);
        report_failure("cannot capture %s: %s", description.lfFaceName, captured.error);
        exit(2);
    }
    if (!MoveFileExA(temp_name, file_name, MOVEFILE_REPLACE_EXISTING))
        fail_writing(temp_name, system_error_text(GetLastError()));
    exit(1);
}

static LRESULT CALLBACK grabber_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        capture_on_paint(window);
    case WM_LBUTTONDOWN:
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

static void register_grabber_class() {
    WNDCLASSA window_class;
    memset(&window_class, 0, sizeof window_class);
    window_class.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = grabber_wndproc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    window_class.lpszClassName = "glyphmill";
    RegisterClassA(&window_class);
}

static HWND open_grabber_window() {
    HWND window = CreateWindowExA(0, "glyphmill", "Typecatcher", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  instance, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

int WINAPI WinMain(HINSTANCE this_instance, HINSTANCE, LPSTR tail, int) {
    if (strcmp(tail, "--help") == 0) {
        fputs(usage, stdout);
        if (fflush(stdout) == 0) return 0;
        report_failure("cannot write the usage: %s", strerror(errno));
        return 2;
    }
    instance = this_instance;
    register_grabber_class();
    if (!open_grabber_window()) {
        report_failure("cannot open the capture window");
        return 2;
    }
    font = choose_font(tail);
    if (!font) {
        int number = font_number(tail);
        if (number < 0 || number > highest_font_number)
            report_failure("no font numbered %d: give a face name, or 1 (DEFAULT_GUI_FONT), "
                           "2 (SYSTEM_FONT), 3 (OEM_FIXED_FONT) or 4 (ANSI_VAR_FONT)",
                           number);
        else
            report_failure("cannot open the font \"%s\"", tail);
        return 2;
    }
    MSG message;
    // GetMessageA reports an error as -1, which must end the loop too.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
