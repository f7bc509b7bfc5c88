// The whole run of glyphmill, from the command-line tail to the files in place: the options,
// the font, the one window and its message loop, and the paint handler that captures the font
// into tables, checks them, has the writers make the files' bytes and puts them in place.
#include "run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "code_set.h"
#include "compact_source.h"
#ifdef _WIN32
#include "drawn_font_file.h"
#include "failure_notice.h"
#include "wide_chars_windows.h"
#endif
#include "failure.h"
#include "font_check.h"
#include "font_choice.h"
#include "font_fallback.h"
#include "font_outlines.h"
#include "font_preview.h"
#include "font_source.h"
#include "ink_check.h"
#include "missing_glyphs.h"
#include "options.h"
#include "output_files.h"
#include "private_font.h"
#include "ui_text.h"
#include "window_glyphs.h"

// What the window procedure needs of the run; set up at its start, so that a run can follow
// another in one process.
struct Run {
    HINSTANCE instance;
    HFONT font;
    HWND window;
    CaptureOptions options;
    FILE* out;
    FILE* err;
    std::string ansi_face; // the face, as the Windows program hands it to the font calls
    std::string file_face; // the face of --font-file, which the tail then names
    int status;            // the run's exit status, once the paint handler has settled it
    bool painted;
    bool in_loop; // the message loop runs
    UiText ui;    // the strings of --text
};

static Run run;
static CapturedFont captured;

static const char usage_head[] =
    "usage: glyphmill [OPTION...] [--] [FACE | NUMBER]\n"
    "Captures one font into the C source file winFACEWxH.c in the working directory.\n"
    "  FACE    a face name such as \"DejaVu Sans\", taken at 8 points;\n"
    "          without arguments the face is MS Sans Serif\n"
    "  NUMBER  a stock font: 1 DEFAULT_GUI_FONT, 2 SYSTEM_FONT, 3 OEM_FIXED_FONT,\n"
    "          4 ANSI_VAR_FONT\n"
    "Options, before the face, each once; a value follows as the next argument or\n"
    "after = (--pixels=12), and -- ends the options:\n";
static const char usage_tail[] =
    "A style, a code page other than the default, or Unicode is added to the face in\n"
    "the name:\n"
    "  glyphmill --pixels 12 --bold --charset russian \"DejaVu Sans\"\n"
    "writes winDejaVuSansBold125114x14.c.\n"
    "Exit status: 1 when the file was written (0 with --exit-zero), 0 when the window\n"
    "was closed first, 2 on failure.\n";

static std::string usage() {
    std::string text = usage_head;
    put_option_help(glyphmill_option_table(),
                    [&text](const char* piece, size_t length) { text.append(piece, length); });
    return text + usage_tail;
}

// A line whose every byte is already safe to show: escaped, or characters made to be shown.
static void say_escaped(const std::string& escaped) {
    fprintf(run.err, "glyphmill: %s\n", escaped.c_str());
    fflush(run.err);
}

static int fail_escaped(const std::string& escaped) {
    say_escaped(escaped);
#ifdef _WIN32
    notice_failure(escaped);
#endif
    return 2;
}

// Every message reaches the user through here, as one line with every byte a user gave shown
// safely.
static void say(const std::string& line) {
    say_escaped(escape_text(line));
}

static int fail(const std::string& line) {
    return fail_escaped(escape_text(line));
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
    const CaptureOptions& options = run.options;
    size_t length = strlen(face);
    snprintf(face + length, size - length, "%s%s", options.bold ? "Bold" : "",
             options.italic ? "Italic" : "");
    length = strlen(face);
    if (unicode_capture(options)) snprintf(face + length, size - length, "Unicode");
    length = strlen(face);
    if (options.code_page != default_code_page)
        snprintf(face + length, size - length, "%d", options.code_page);
}

// The file keeps the glyphs as Windows cuts them; once it is in place, the user learns what
// was lost and how to keep it.
static void report_ink_loss(const InkLoss& loss) {
    if (!loss.glyphs) return;
    const char* them = loss.glyphs == 1 ? "it" : "them";
    std::string remedy =
        loss.whole_cell ? format_text("--cell %d keeps %s whole", int(loss.whole_cell), them)
                        : format_text("no --cell up to %d keeps %s whole", max_glyph_extent, them);
    say(format_text("%d glyph%s ink outside the %d-pixel cell; %s", loss.glyphs,
                    loss.glyphs == 1 ? " loses its" : "s lose their", int(captured.height),
                    remedy.c_str()));
}

static bool write_output(Output which, const std::string& bytes, std::string& error) {
    FILE* out = open_output(which, error);
    if (!out) return false;
    fwrite(bytes.data(), 1, bytes.size(), out);
    return close_output(which, out, error);
}

// Every file the options name for reading, so that no output replaces one of them.
static std::vector<InputFile> files_read() {
    const CaptureOptions& options = run.options;
    std::vector<InputFile> inputs;
    if (!options.font_file.empty())
        inputs.push_back({options.font_file, "the font file being captured"});
    if (options.chars_file_given)
        inputs.push_back({options.chars_file, "the --chars-file being read"});
    for (const std::string& source : options.chars_from)
        inputs.push_back({source, "a --chars-from source being read"});
    if (!options.text.empty()) inputs.push_back({options.text, "the --text being read"});
    return inputs;
}

// The lines that name each string wider than its field, in the order of the file.
static std::vector<std::string> too_wide_strings() {
    std::vector<std::string> lines;
    for (const UiString& string : run.ui.strings) {
        int64_t width = ui_string_width(captured, run.ui, string);
        if (string.field && width > int64_t(string.field))
            lines.push_back(too_wide_line(run.ui, string, width));
    }
    return lines;
}

// The capture through the window's glyphs: into tables, checked, made into the files' bytes,
// and put in place. Nothing reaches an output before the tables have passed the check.
static int capture_with(const GlyphSource& source, HDC dc, const LOGFONTA& description,
                        const TEXTMETRICA& metrics) {
    const CaptureOptions& options = run.options;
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
    if (!plan_outputs(name_c_file(options.output, captured.tag), options.preview, files_read(),
                      error))
        return fail(error);
    if (!capture_font(source, captured, error) || !check_captured_font(captured, error)) {
        discard_outputs();
        return fail(format_text("cannot capture %s: %s", description.lfFaceName, error.c_str()));
    }
    MissingGlyphs missing = find_missing_glyphs(dc, captured);
    bool refuse_missing = options.strict && !options.allow_missing;
    std::string missing_line =
        missing.missing ? missing_glyphs_line(dc, missing, refuse_missing) : "";
    if (missing.missing && refuse_missing) {
        discard_outputs();
        return fail_escaped(missing_line);
    }
    std::vector<std::string> too_wide = too_wide_strings();
    if (!too_wide.empty() && options.strict) {
        discard_outputs();
        for (const std::string& line : too_wide) say_escaped(line);
        return fail(too_wide.size() == 1
                        ? std::string("--strict refuses a string wider than its field")
                        : format_text("--strict refuses %zu strings wider than their fields",
                                      too_wide.size()));
    }
    // Every code drawn is measured, by code point or by its one-byte code.
    std::vector<uint32_t> codes = captured.chosen;
    if (captured.chosen.empty())
        for (int code = captured.first; code < captured.end; ++code)
            codes.push_back(uint32_t(code));
    InkLoss loss = find_ink_loss(dc, run.font, codes, !captured.chosen.empty(), captured.ink_cut);

    std::string source_text;
    if (options.format == FileFormat::classic) {
        write_font_source(captured, options.const_tables, source_text);
    } else if (!write_compact_font(captured, source_text, error)) {
        discard_outputs();
        return fail(format_text("cannot capture %s: %s", description.lfFaceName, error.c_str()));
    }
    std::string preview;
    if (!options.preview.empty() && !write_preview(captured, run.ui, preview)) {
        discard_outputs();
        return fail(output_failure(Output::preview, "out of memory"));
    }
    if (!write_output(Output::c_file, source_text, error) ||
        (!options.preview.empty() && !write_output(Output::preview, preview, error)) ||
        !put_outputs_in_place(error)) {
        discard_outputs();
        return fail(error);
    }
    if (missing.missing) say_escaped(missing_line);
    report_ink_loss(loss);
    for (const std::string& line : too_wide) say_escaped(line);
    if (!options.preview.empty() && run.ui.strings.size() > size_t(preview_strings_at_most))
        say(format_text("the preview draws the first %d of the %zu strings of %s",
                        preview_strings_at_most, run.ui.strings.size(), options.text.c_str()));
    return options.exit_zero ? 0 : 1;
}

// The capture of the font selected into the window's surface.
static int capture_into_files(HWND window, HDC dc) {
    const CaptureOptions& options = run.options;
    LOGFONTA description;
    GetObjectA(run.font, sizeof description, &description);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    captured.height = metrics.tmHeight;
    captured.ascent = metrics.tmAscent;
    captured.first = options.range_given ? options.range_first : metrics.tmFirstChar;
    captured.end = options.range_given ? options.range_last + 1 : metrics.tmLastChar + 1;
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // A Unicode capture draws by code point, with the wide calls; any other through the code
    // page. No glyph larger than max_glyph_extent is read back.
    WindowGlyphs glyphs;
    if (!open_window_glyphs(glyphs, dc, !captured.chosen.empty(),
                            std::min(int(client.right - client.left), max_glyph_extent),
                            std::min(int(client.bottom - client.top), max_glyph_extent)))
        return fail(format_text("cannot capture %s: no memory to read the glyphs back",
                                description.lfFaceName));
    GlyphSource source = window_glyph_source(glyphs);
    int status = capture_with(source, dc, description, metrics);
    close_window_glyphs(glyphs);
    return status;
}

// The whole capture happens in the first paint; then the window goes, and with it the run.
static void capture_on_paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (run.painted) return;
    run.painted = true;
    HGDIOBJ previous = SelectObject(dc, run.font);
    run.status = capture_into_files(window, dc);
    SelectObject(dc, previous);
    DestroyWindow(window);
}

static LRESULT CALLBACK grabber_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        run.window = nullptr;
        // A window that the run gives back after a failure leaves no quit behind for the next.
        if (run.in_loop) PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        capture_on_paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

static bool register_grabber_class() {
    WNDCLASSA window_class;
    memset(&window_class, 0, sizeof window_class);
    window_class.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = grabber_wndproc;
    window_class.hInstance = run.instance;
    window_class.hIcon = LoadIconA(run.instance, MAKEINTRESOURCEA(1));
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    window_class.lpszClassName = "glyphmill";
    return RegisterClassA(&window_class) != 0;
}

static HWND open_grabber_window() {
    HWND window = CreateWindowExA(0, "glyphmill", "Typecatcher", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  run.instance, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

static int print_text(const char* text) {
    fputs(text, run.out);
    if (fflush(run.out) == 0) return 0;
    return fail(format_text("cannot write to standard output: %s", strerror(errno)));
}

// The font refused: a number that names no font, or a face that cannot be had.
static int refuse_font() {
    const char* tail = run.options.face_tail;
    size_t length = 0;
    int number = font_number(tail, &length);
    if (number < 0 || number > highest_font_number) {
        std::string given(tail, std::min(length, size_t(40)));
        return fail(format_text("no font numbered %s: give a face name, or 1 (DEFAULT_GUI_FONT), "
                                "2 (SYSTEM_FONT), 3 (OEM_FIXED_FONT) or 4 (ANSI_VAR_FONT)",
                                given.c_str() + strspn(given.c_str(), " \t")));
    }
    return fail(format_text("cannot open the font \"%s\"", face_from_tail(tail).c_str()));
}

// From the options to the font handle and the window that will capture it.
static int capture_font_of_tail(const char* tail) {
    CaptureOptions& options = run.options;
    std::string error;
    if (!parse_options(tail, options, error)) return fail(error);
#ifdef _WIN32
    // The tail is UTF-8, from the wide command line, so that paths and texts keep every
    // character; the face alone goes on in the ANSI code page, which the font calls take.
    run.ansi_face = ansi_text(options.face_tail);
    options.face_tail = run.ansi_face.c_str();
#endif
    if (options.action == Action::help) return print_text(usage().c_str());
    if (options.action == Action::version) return print_text("glyphmill " GLYPHMILL_VERSION "\n");
    if (!options.text.empty() && !read_ui_text(options.text, run.ui, error)) return fail(error);
    if (unicode_capture(options) && !choose_code_points(options, run.ui, captured.chosen, error))
        return fail(error);
    if (font_number(options.face_tail) == 0 && !check_font_size(options, error)) return fail(error);
    if (!register_grabber_class()) return fail("cannot open the capture window");
    run.window = open_grabber_window();
    if (!run.window) return fail("cannot open the capture window");
    if (!options.font_file.empty()) {
        if (*options.face_tail) run.file_face = face_from_tail(options.face_tail);
        if (!add_private_font(options.font_file, run.file_face, error)) return fail(error);
        options.face_tail = run.file_face.c_str();
    }
    run.font = choose_font(options);
    if (!run.font) return refuse_font();
    char outline_face[LF_FACESIZE] = "";
    if (!has_outlines(run.font, outline_face, sizeof outline_face))
        return fail(format_text("cannot capture \"%s\": the face has no outlines (its glyf and CFF "
                                "tables are missing or empty), and Windows draws its characters "
                                "blank",
                                outline_face));
    std::string missing;
    std::string drawn;
    bool fallback = find_fallback(run.font, options, missing, drawn);
    // A font file whose face Windows will not draw in the code page asked for (its OS/2
    // code-page bits do not list it) is refused rather than passed over for another font.
    if (fallback && !options.font_file.empty())
        return fail(
            format_text("cannot capture %s: %s", options.font_file.c_str(), missing.c_str()));
#ifdef _WIN32
    if (!options.font_file.empty() && !is_drawn_from_file(run.font, options.font_file.c_str()))
        return fail(format_text("cannot capture %s: Windows draws an installed font of its family "
                                "%s instead, as it does where their weight and slant are the "
                                "same; --bold or --italic asks for another face",
                                options.font_file.c_str(), options.face_tail));
#endif
    if (fallback) {
        if (options.strict)
            return fail(missing + "; --strict refuses to draw " + drawn + " instead");
        say(missing + "; drawing " + drawn + " instead");
    }
    MSG message;
    run.in_loop = true;
    // GetMessageA reports an error as -1, which must end the loop too.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    run.in_loop = false;
    return run.status;
}

int glyphmill_run(HINSTANCE instance, const char* tail, FILE* out, FILE* err) {
    run = Run{instance, nullptr, nullptr, CaptureOptions{}, out, err, "", "", 0, false, false, {}};
    captured.chosen.clear();
    use_standard_output(out);
    int status = capture_font_of_tail(tail);
    // Whatever the run left, the next one starts without it.
    if (run.window) DestroyWindow(run.window);
    UnregisterClassA("glyphmill", instance);
    if (run.font) DeleteObject(run.font);
    if (!run.options.font_file.empty()) remove_private_font(run.options.font_file);
    return status;
}
