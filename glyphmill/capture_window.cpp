// The program frame: the entry, the one window and its message loop, and the paint handler that
// captures the chosen font into a C source file and ends the run.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture.h"
#include "code_set.h"
#ifdef _WIN32
#include "command_tail.h"
#include "drawn_font_file.h"
#include "failure_notice.h"
#include "wide_chars_windows.h"
#endif
#include "font_check.h"
#include "font_choice.h"
#include "font_fallback.h"
#include "font_outlines.h"
#include "font_preview.h"
#include "font_source.h"
#include "ink_check.h"
#include "options.h"
#include "output_files.h"
#include "private_font.h"
#include "window_glyphs.h"

static HINSTANCE instance;
static HFONT font;
static CaptureOptions options;
static CapturedFont captured;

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
    "  --unicode LIST   capture by code point: code points and ranges, decimal, 0x\n"
    "                   or U+ hex: --unicode U+0020-U+007E,U+0400-U+045F\n"
    "  --chars TEXT     the characters of TEXT (UTF-8), by code point\n"
    "  --chars-file F   the characters of the UTF-8 file F (line ends aside); these\n"
    "                   three combine, and not with --charset or --range\n"
    "  -o PATH          write PATH, or the usual name into the folder PATH; - is\n"
    "                   standard output\n"
    "  --name TAG       name the identifiers (and the file) after the C identifier TAG\n"
    "  --exit-zero      end with status 0 instead of 1 when the file is written\n"
    "  --const          static const tables, kept in flash by firmware builds\n"
    "  --strict         refuse a face that is not installed (status 2) instead of\n"
    "                   drawing Windows' fallback face in its place\n"
    "  --preview FILE   also draw every glyph into the PNG picture FILE:\n"
    "                   --preview dejavu.png\n"
    "  --font-file PATH capture a font file that is not installed (TrueType,\n"
    "                   OpenType, FON; PCF and BDF on Linux); a face after the\n"
    "                   options chooses among its families: --font-file my.bdf\n"
    "  -h, --help       this text;  --version  the version\n"
    "A style, a code page other than the default, or Unicode is added to the face in\n"
    "the name:\n"
    "  glyphmill --pixels 12 --bold --charset russian \"DejaVu Sans\"\n"
    "writes winDejaVuSansBold125114x14.c.\n"
    "Exit status: 1 when the file was written (0 with --exit-zero), 0 when the window\n"
    "was closed first, 2 on failure.\n";

// Every failure reaches the user through here, as one line.
static void report_failure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string line(size_t(length > 0 ? length : 0) + 1, '\0');
    vsnprintf(line.data(), line.size(), format, again);
    va_end(again);
    fprintf(stderr, "glyphmill: %s\n", line.c_str());
#ifdef _WIN32
    notice_failure(line.c_str());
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
    if (unicode_capture(options)) snprintf(face + length, size - length, "Unicode");
    length = strlen(face);
    if (options.code_page != default_code_page)
        snprintf(face + length, size - length, "%d", options.code_page);
}

// Every failure once the capture has begun ends here: the temporary files go, the one line is
// said, and the run ends with status 2.
[[noreturn]] static void fail(const std::string& line) {
    discard_outputs();
    report_failure("%s", line.c_str());
    exit(2);
}

[[noreturn]] static void fail_capture(const char* face, const char* reason) {
    char escaped[160];
    escape_text(face, escaped, sizeof escaped);
    fail(std::string("cannot capture ") + escaped + ": " + reason);
}

static FILE* open_or_fail(Output which) {
    std::string error;
    FILE* out = open_output(which, error);
    if (!out) fail(error);
    errno = 0;
    return out;
}

static void close_or_fail(Output which, FILE* out) {
    std::string error;
    if (!close_output(which, out, error)) fail(error);
}

[[noreturn]] static void end_written() {
    exit(options.exit_zero ? 0 : 1);
}

// The file keeps the glyphs as Windows cuts them; once it is in place, the user learns what
// was lost and how to keep it.
static void report_ink_loss(const InkLoss& loss) {
    if (!loss.glyphs) return;
    const char* them = loss.glyphs == 1 ? "it" : "them";
    char remedy[64];
    if (loss.whole_cell)
        snprintf(remedy, sizeof remedy, "--cell %d keeps %s whole", int(loss.whole_cell), them);
    else
        snprintf(remedy, sizeof remedy, "no --cell up to %d keeps %s whole", max_glyph_extent,
                 them);
    fprintf(stderr, "glyphmill: %d glyph%s ink outside the %d-pixel cell; %s\n", loss.glyphs,
            loss.glyphs == 1 ? " loses its" : "s lose their", int(captured.height), remedy);
}

// The whole capture happens in the first paint; it ends the process once the files are in
// place. output_files decides how each file is reached, and is asked before anything is
// written; a file is complete and checked before it replaces an earlier one.
[[noreturn]] static void capture_on_paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font);
    LOGFONTA description;
    GetObjectA(font, sizeof description, &description);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    captured.height = metrics.tmHeight;
    captured.first = options.range_given ? options.range_first : metrics.tmFirstChar;
    captured.end = options.range_given ? options.range_last + 1 : metrics.tmLastChar + 1;
    captured.const_tables = options.const_tables;
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // A Unicode capture draws by code point, with the wide calls; any other through the code
    // page. No glyph larger than max_glyph_extent is read back.
    static WindowGlyphs glyphs;
    if (!open_window_glyphs(glyphs, dc, !captured.chosen.empty(),
                            std::min(int(client.right - client.left), max_glyph_extent),
                            std::min(int(client.bottom - client.top), max_glyph_extent)))
        fail_capture(description.lfFaceName, "no memory to read the glyphs back");
    GlyphSource source = window_glyph_source(glyphs);
    // Some fonts report a maximum width below their widest glyph (tmMaxCharWidth comes from the
    // head table's bounding box, which hinting can pass): the tables' maximum is the widest
    // glyph then, so that the file and its name agree with what is drawn.
    captured.max_width = metrics.tmMaxCharWidth;
    int32_t widest = widest_glyph(source, captured);
    if (widest > captured.max_width) captured.max_width = widest;
    copy_face_tag(captured.face, sizeof captured.face, description.lfFaceName);
    add_style_to_face(captured.face, sizeof captured.face);
    if (!options.name.empty())
        snprintf(captured.tag, sizeof captured.tag, "%s", options.name.c_str());
    else
        make_font_tag(captured);

    std::string error;
    if (!plan_outputs(name_c_file(options.output, captured.tag), options.preview, options.font_file,
                      error))
        fail(error);
    captured.out = open_or_fail(Output::c_file);
    bool complete = write_font_source(source, captured);
    close_or_fail(Output::c_file, captured.out);
    if (!complete) fail_capture(description.lfFaceName, captured.error);
    char reason[256];
    if (!check_captured_font(captured, reason, sizeof reason))
        fail_capture(description.lfFaceName, reason);
    // The check reads glyphs by their one-byte codes, so a capture by code point is not
    // measured.
    InkLoss loss = {0, 0};
    if (captured.chosen.empty())
        loss = find_ink_loss(dc, font, captured.first, captured.end, captured.ink_cut);
    if (!options.preview.empty()) {
        FILE* out = open_or_fail(Output::preview);
        bool drawn = write_preview(out, captured);
        close_or_fail(Output::preview, out);
        if (!drawn) fail(output_failure(Output::preview, "out of memory"));
    }
    if (!put_outputs_in_place(error)) fail(error);
    report_ink_loss(loss);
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
    const char* whole_tail = tail;
#ifdef _WIN32
    whole_tail = command_tail(GetCommandLineA());
#endif
    char error[512];
    if (!parse_options(whole_tail, options, error, sizeof error)) {
        report_failure("%s", error);
        return 2;
    }
    if (options.action == Action::help) return print_text(usage);
    if (options.action == Action::version) return print_text("glyphmill " GLYPHMILL_VERSION "\n");
    if (unicode_capture(options)) {
#ifdef _WIN32
        // The ANSI tail has lost every character of --chars outside the ANSI code page.
        if (options.chars_given && !read_wide_chars(options.chars, error, sizeof error)) {
            report_failure("%s", error);
            return 2;
        }
#endif
        std::string reason;
        if (!choose_code_points(options, captured.chosen, reason)) {
            char escaped[1600];
            escape_text(reason.c_str(), escaped, sizeof escaped);
            report_failure("%s", escaped);
            return 2;
        }
    }
    if (font_number(options.face_tail) == 0 && !check_font_size(options, error, sizeof error)) {
        report_failure("%s", error);
        return 2;
    }
    instance = this_instance;
    register_grabber_class();
    if (!open_grabber_window()) {
        report_failure("cannot open the capture window");
        return 2;
    }
    static char file_face[80];
    if (!options.font_file.empty()) {
        if (*options.face_tail) face_from_tail(options.face_tail, file_face, sizeof file_face);
        if (!add_private_font(options.font_file.c_str(), file_face, sizeof file_face, error,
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
    char outline_face[LF_FACESIZE] = "";
    if (!has_outlines(font, outline_face, sizeof outline_face)) {
        char escaped_face[4 * LF_FACESIZE];
        escape_text(outline_face, escaped_face, sizeof escaped_face);
        report_failure("cannot capture \"%s\": the face has no outlines (its glyf and CFF tables "
                       "are missing or empty), and Windows draws its characters blank",
                       escaped_face);
        return 2;
    }
    char missing[256];
    char drawn[160];
    bool fallback = find_fallback(font, options, missing, sizeof missing, drawn, sizeof drawn);
    char escaped[1600];
    escape_text(options.font_file.c_str(), escaped, sizeof escaped);
    // A font file whose face Windows will not draw in the code page asked for (its OS/2
    // code-page bits do not list it) is refused rather than passed over for another font.
    if (fallback && !options.font_file.empty()) {
        report_failure("cannot capture %s: %s", escaped, missing);
        return 2;
    }
#ifdef _WIN32
    if (!options.font_file.empty() && !is_drawn_from_file(font, options.font_file.c_str())) {
        char family[160];
        escape_text(options.face_tail, family, sizeof family);
        report_failure("cannot capture %s: Windows draws an installed font of its family %s "
                       "instead, as it does where their weight and slant are the same; --bold or "
                       "--italic asks for another face",
                       escaped, family);
        return 2;
    }
#endif
    if (fallback) {
        if (options.strict) {
            report_failure("%s; --strict refuses to draw %s instead", missing, drawn);
            return 2;
        }
        fprintf(stderr, "glyphmill: %s; drawing %s instead\n", missing, drawn);
    }
    MSG message;
    // GetMessageA reports an error as -1, which must end the loop too.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
