// The program frame: the entry, the one window and its message loop, and the paint handler that
// captures the chosen font into a C source file and ends the run.
#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "capture.h"
#ifdef _WIN32
#include "failure_notice.h"
#endif
#include "font_check.h"
#include "font_choice.h"
#include "font_preview.h"
#include "font_source.h"
#include "options.h"
#include "output_file.h"
#include "private_font.h"

static HINSTANCE instance;
static HFONT font;
static CaptureOptions options;
static CapturedFont captured;
static char file_name[1200];
static char preview_temp_name[sizeof options.preview + 32]; // while the preview is written

static const char usage[] =
    "usage: glyphmill [OPTION...] [--] [FACE | NUMBER]\n"
    "Captures one font into the C source file winFACEWxH.c in the working directory.\n"
    "  FACE    a face name such as \"DejaVu Sans\", taken at 8 points;\n"
    "          without arguments the face is MS Sans Serif\n"
    "  NUMBER  a stock font: 1 DEFAULT_GUI_FONT, 2 SYSTEM_FONT, 3 OEM_FIXED_FONT,\n"
    "          4 ANSI_VAR_FONT\n"
    "Options, before the face:\n"
    "  --points N       N points (default 8) at the screen's resolution, or at\n"
    "  --dpi N          N dots per inch:               --points 10 --dpi 120\n"
    "  --pixels N       an em of N pixels:             --pixels 12\n"
    "  --cell N         a character cell N pixels high: --cell 16\n"
    "  --bold, --italic the bold or italic face, made from the regular one where the\n"
    "                   family has none\n"
    "  --charset NAME   the code page: ansi (1252, the default), easteurope (1250),\n"
    "                   russian (1251), greek (1253), turkish (1254), hebrew (1255),\n"
    "                   arabic (1256), baltic (1257), vietnamese (1258), thai (874),\n"
    "                   oem (437)\n"
    "  --range A-B      only the codes A to B, decimal or 0x hex: --range 0x20-0x7e\n"
    "  -o PATH          write PATH, or the usual name into the folder PATH; - is\n"
    "                   standard output\n"
    "  --name TAG       name the identifiers (and the file) after the C identifier TAG\n"
    "  --exit-zero      end with status 0 instead of 1 when the file is written\n"
    "  --preview FILE   also draw every glyph into the PNG picture FILE:\n"
    "                   --preview dejavu.png\n"
    "  --font-file PATH capture a font file that is not installed (TrueType,\n"
    "                   OpenType, FON; PCF and BDF on Linux); a face after the\n"
    "                   options chooses among its families: --font-file my.bdf\n"
    "  -h, --help       this text;  --version  the version\n"
    "A style or code page other than the default is added to the face in the name:\n"
    "  glyphmill --pixels 12 --bold --charset russian \"DejaVu Sans\"\n"
    "writes winDejaVuSansBold125114x14.c.\n"
    "Exit status: 1 when the file was written (0 with --exit-zero), 0 when the window\n"
    "was closed first, 2 on failure.\n";

// Every failure reaches the user through here, as one line.
static void report_failure(const char* format, ...) {
    char line[1600];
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

// The face part of the tag says what else was asked for, so that a bold or Cyrillic capture
// does not replace the plain one of the same face.
static void add_style_to_face(char* face, size_t size) {
    size_t length = strlen(face);
    snprintf(face + length, size - length, "%s%s", options.bold ? "Bold" : "",
             options.italic ? "Italic" : "");
    length = strlen(face);
    if (options.code_page != default_code_page)
        snprintf(face + length, size - length, "%d", options.code_page);
}

// Where the file goes: the tag's name in the working directory, the path given, or the tag's
// name inside the folder given.
static void name_output_file() {
    const char* output = options.output;
    struct stat status;
    if (!*output)
        snprintf(file_name, sizeof file_name, "%s.c", captured.tag);
    else if (stat(output, &status) == 0 && S_ISDIR(status.st_mode))
        snprintf(file_name, sizeof file_name, "%s%s%s.c", output,
                 output[strlen(output) - 1] == '/' ? "" : "/", captured.tag);
    else
        snprintf(file_name, sizeof file_name, "%s", output);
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

[[noreturn]] static void fail_writing(const char* temp_name, const char* reason) {
    if (temp_name) remove(temp_name);
    char escaped[1400];
    escape_text(file_name, escaped, sizeof escaped);
    report_failure("cannot write %s: %s", escaped, reason);
    exit(2);
}

[[noreturn]] static void fail_capture(const char* temp_name, const char* face, const char* reason) {
    if (temp_name) remove(temp_name);
    char escaped[160];
    escape_text(face, escaped, sizeof escaped);
    report_failure("cannot capture %s: %s", escaped, reason);
    exit(2);
}

// A preview that cannot be written leaves neither its temporary file nor the C file's behind.
[[noreturn]] static void fail_preview(const char* temp_name, const char* reason) {
    if (temp_name) remove(temp_name);
    if (*preview_temp_name) remove(preview_temp_name);
    char escaped[1400];
    escape_text(options.preview, escaped, sizeof escaped);
    report_failure("cannot write %s: %s", escaped, reason);
    exit(2);
}

// The picture is written whole under a new temporary name beside it, like the C file.
static void write_preview_file(const char* temp_name) {
    FILE* out =
        create_file_beside(options.preview, preview_temp_name, sizeof preview_temp_name, true);
    if (!out) {
        // The name last tried may be someone else's file.
        *preview_temp_name = 0;
        fail_preview(temp_name, strerror(errno));
    }
    errno = 0;
    bool drawn = write_preview(out, captured);
    if (fflush(out) != 0 || ferror(out) || !drawn) {
        const char* error = errno ? strerror(errno) : drawn ? "write error" : "out of memory";
        fclose(out);
        fail_preview(temp_name, error);
    }
    if (fclose(out) != 0) fail_preview(temp_name, strerror(errno));
}

[[noreturn]] static void end_written() {
    exit(options.exit_zero ? 0 : 1);
}

// The whole capture happens in the first paint; it ends the process once the file is in
// place. The file is written under a new temporary name beside it and renamed over the target
// only when complete and checked, so a failed run leaves an earlier file untouched.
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
    captured.first = options.range_given ? options.range_first : metrics.tmFirstChar;
    captured.end = options.range_given ? options.range_last + 1 : metrics.tmLastChar + 1;
    copy_face_tag(captured.face, sizeof captured.face, description.lfFaceName);
    add_style_to_face(captured.face, sizeof captured.face);
    if (*options.name)
        snprintf(captured.tag, sizeof captured.tag, "%s", options.name);
    else
        make_font_tag(captured);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    GlyphSource source = {dc,
                          draw_glyph,
                          measure_glyph,
                          is_ink,
                          int(client.right - client.left),
                          int(client.bottom - client.top)};
    char reason[256];

    if (strcmp(options.output, "-") == 0) {
        snprintf(file_name, sizeof file_name, "standard output");
        captured.out = stdout;
        bool complete = write_font_source(source, captured);
        if (!complete) fail_capture(nullptr, description.lfFaceName, captured.error);
        if (!check_captured_font(captured, reason, sizeof reason))
            fail_capture(nullptr, description.lfFaceName, reason);
        if (fflush(stdout) != 0 || ferror(stdout)) fail_writing(nullptr, strerror(errno));
        if (*options.preview) {
            write_preview_file(nullptr);
            if (!MoveFileExA(preview_temp_name, options.preview, MOVEFILE_REPLACE_EXISTING))
                fail_preview(nullptr, system_error_text(GetLastError()));
        }
        end_written();
    }

    name_output_file();
    char temp_name[sizeof file_name + 32];
    FILE* out = create_file_beside(file_name, temp_name, sizeof temp_name);
    if (!out) fail_writing(nullptr, strerror(errno));
    captured.out = out;
    errno = 0;
    bool complete = write_font_source(source, captured);
    if (fflush(out) != 0 || ferror(out)) {
        const char* error = errno ? strerror(errno) : "write error";
        fclose(out);
        fail_writing(temp_name, error);
    }
    if (fclose(out) != 0) fail_writing(temp_name, strerror(errno));
    if (!complete) fail_capture(temp_name, description.lfFaceName, captured.error);
    if (!check_captured_font(captured, reason, sizeof reason))
        fail_capture(temp_name, description.lfFaceName, reason);
    // Both files are complete before either is put in place; should the C file then fail to
    // move, the new preview goes again, so that no picture is left of a font without a file.
    if (*options.preview) {
        write_preview_file(temp_name);
        if (!MoveFileExA(preview_temp_name, options.preview, MOVEFILE_REPLACE_EXISTING))
            fail_preview(temp_name, system_error_text(GetLastError()));
    }
    if (!MoveFileExA(temp_name, file_name, MOVEFILE_REPLACE_EXISTING)) {
        if (*options.preview) remove(options.preview);
        fail_writing(temp_name, system_error_text(GetLastError()));
    }
    end_written();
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

static int print_text(const char* text) {
    fputs(text, stdout);
    if (fflush(stdout) == 0) return 0;
    report_failure("cannot write to standard output: %s", strerror(errno));
    return 2;
}

// The font refused: a number that names no font, or a face that cannot be had.
static void report_no_font() {
    const char* tail = options.face_tail;
    size_t length = 0;
    int number = font_number(tail, &length);
    char given[256];
    if (number < 0 || number > highest_font_number) {
        char number_text[64];
        snprintf(number_text, sizeof number_text, "%.*s", int(length < 40 ? length : 40), tail);
        escape_text(number_text + strspn(number_text, " \t"), given, sizeof given);
        report_failure("no font numbered %s: give a face name, or 1 (DEFAULT_GUI_FONT), "
                       "2 (SYSTEM_FONT), 3 (OEM_FIXED_FONT) or 4 (ANSI_VAR_FONT)",
                       given);
    } else {
        char face[80];
        face_from_tail(tail, face, sizeof face);
        escape_text(face, given, sizeof given);
        report_failure("cannot open the font \"%s\"", given);
    }
}

int WINAPI WinMain(HINSTANCE this_instance, HINSTANCE, LPSTR tail, int) {
    char error[512];
    if (!parse_options(tail, options, error, sizeof error)) {
        report_failure("%s", error);
        return 2;
    }
    if (options.action == Action::help) return print_text(usage);
    if (options.action == Action::version) return print_text("glyphmill " GLYPHMILL_VERSION "\n");
    instance = this_instance;
    register_grabber_class();
    if (!open_grabber_window()) {
        report_failure("cannot open the capture window");
        return 2;
    }
    static char file_face[80];
    if (*options.font_file) {
        if (*options.face_tail) face_from_tail(options.face_tail, file_face, sizeof file_face);
        if (!add_private_font(options.font_file, file_face, sizeof file_face, error,
                              sizeof error)) {
            char escaped[1600];
            escape_text(error, escaped, sizeof escaped);
            report_failure("%s", escaped);
            return 2;
        }
        options.face_tail = file_face;
    }
    font = choose_font(options);
    if (!font) {
        report_no_font();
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
