// Windows without a display: classes, windows with an off-screen client area, the message
// queue, painting and the surfaces handed out by GetDC.
#include "layer.h"
#include "objects.h"

#include <deque>
#include <strings.h>
#include <string>
#include <vector>

// The client area that every window gets: glyphs are drawn at its top-left corner, and the
// largest glyph that glyphmill captures measures 255 by 255 pixels.
constexpr int default_client_width = 256;
constexpr int default_client_height = 256;

struct WindowClass {
    std::string name;
    WNDPROC procedure;
    COLORREF background;
};

static std::vector<WindowClass> classes;
static HWND newest_window;
static std::deque<MSG> posted;
static std::vector<MSG> user_messages;
static bool quit_posted;
static int quit_code;
static int open_dcs;
static HWND__ desktop = {nullptr, 0, false, false, 0, 0, nullptr, nullptr, nullptr};

void layer_queue_user_message(UINT message, WPARAM wparam, LPARAM lparam) {
    user_messages.push_back(MSG{nullptr, message, wparam, lparam, 0, {0, 0}});
}

int layer_open_dcs() {
    return open_dcs;
}

static const WindowClass* find_class(const char* name) {
    for (const WindowClass& window_class : classes)
        if (strcasecmp(window_class.name.c_str(), name) == 0) return &window_class;
    return nullptr;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class) {
    if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc ||
        find_class(window_class->lpszClassName))
        return 0;
    GdiObject* brush = gdi_object(window_class->hbrBackground);
    COLORREF background = brush && brush->kind == GdiKind::brush ? brush->color : white;
    classes.push_back({window_class->lpszClassName, window_class->lpfnWndProc, background});
    return ATOM(classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE) {
    const WindowClass* window_class = class_name ? find_class(class_name) : nullptr;
    if (!window_class) return 0;
    classes.erase(classes.begin() + (window_class - classes.data()));
    return 1;
}

static LRESULT send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return window->procedure(window, message, wparam, lparam);
}

// Every window gets the default client area and starts out in its class's background colour.
HWND WINAPI CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR, DWORD, int, int, int, int, HWND,
                            HMENU, HINSTANCE, LPVOID) {
    const WindowClass* window_class = class_name ? find_class(class_name) : nullptr;
    if (!window_class) return nullptr;
    int size = default_client_width * default_client_height;
    HWND window = new HWND__{};
    window->procedure = window_class->procedure;
    window->background = window_class->background;
    window->width = default_client_width;
    window->height = default_client_height;
    window->pixels = new COLORREF[size];
    window->next = newest_window;
    for (int i = 0; i < size; ++i) window->pixels[i] = window->background;
    newest_window = window;
    if (send(window, WM_CREATE, 0, 0) == -1) {
        window->destroyed = true;
        return nullptr;
    }
    return window;
}

// A window is freed once its WM_DESTROY is handled, with every message still queued for it, so
// that a process that runs many captures keeps none of them.
static void destroy_window(HWND window) {
    if (window->destroyed) return;
    window->destroyed = true;
    window->needs_paint = false;
    send(window, WM_DESTROY, 0, 0);
    std::erase_if(posted, [window](const MSG& message) { return message.hwnd == window; });
    for (HWND* link = &newest_window; *link; link = &(*link)->next) {
        if (*link != window) continue;
        *link = window->next;
        break;
    }
    delete window->paint_dc;
    delete[] window->pixels;
    delete window;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (!window || window->destroyed) return 0;
    destroy_window(window);
    return 1;
}

// Showing a window asks for its first paint; whatever the user does meanwhile is queued
// ahead of it.
BOOL WINAPI ShowWindow(HWND window, int) {
    if (!window || window->destroyed) return 0;
    window->needs_paint = true;
    for (MSG message : user_messages) {
        message.hwnd = window;
        posted.push_back(message);
    }
    user_messages.clear();
    return 0;
}

void WINAPI PostQuitMessage(int exit_code) {
    quit_posted = true;
    quit_code = exit_code;
}

// Posted messages come first, then the quit request, then paints, as on Windows. With nothing
// of those left, a desktop without input has nothing to wait for, which is reported as an error.
BOOL WINAPI GetMessageA(MSG* message, HWND, UINT, UINT) {
    if (!posted.empty()) {
        *message = posted.front();
        posted.pop_front();
        return 1;
    }
    if (quit_posted) {
        quit_posted = false;
        *message = MSG{nullptr, WM_QUIT, WPARAM(quit_code), 0, 0, {0, 0}};
        return 0;
    }
    for (HWND window = newest_window; window; window = window->next) {
        if (window->needs_paint && !window->destroyed) {
            *message = MSG{window, WM_PAINT, 0, 0, 0, {0, 0}};
            return 1;
        }
    }
    return -1;
}

BOOL WINAPI TranslateMessage(const MSG*) {
    return 0;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd || message->hwnd->destroyed) return 0;
    return send(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) destroy_window(window);
    if (message == WM_PAINT) window->needs_paint = false;
    return 0;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!window || !paint) return nullptr;
    window->needs_paint = false;
    if (!window->paint_dc) window->paint_dc = new_surface(window);
    HDC dc = window->paint_dc;
    *paint = PAINTSTRUCT{dc, 0, {0, 0, window->width, window->height}, 0, 0, {}};
    return dc;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    if (!window || !rect) return 0;
    *rect = RECT{0, 0, window->width, window->height};
    return 1;
}

HWND WINAPI GetDesktopWindow(void) {
    return &desktop;
}

// The screen has no pixels here: its surface serves for measuring only.
HDC WINAPI GetDC(HWND window) {
    HDC dc = new_surface(window ? window : &desktop);
    dc->from_get_dc = true;
    ++open_dcs;
    return dc;
}

int WINAPI ReleaseDC(HWND, HDC dc) {
    if (!dc || !dc->from_get_dc) return 0;
    delete dc;
    --open_dcs;
    return 1;
}

// The program carries no icon resources on Linux, and a window without a display shows no
// cursor, so both come back empty.
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
    return nullptr;
}
