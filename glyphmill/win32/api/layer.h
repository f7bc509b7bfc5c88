// What the Linux layer offers beyond the Windows calls: the conversion that Windows makes of a
// program's command line, for the Linux entry, and hooks for tests of the code built on it.
// None has a Windows counterpart that the program calls.
#pragma once

#include "windows.h"

#include <string>

// Text as Windows converts it into its ANSI code page, 1252, as it does a command line it
// hands to WinMain: see ansi_names.cpp.
std::string ansi_from_utf8(const char* text);

// The resolution that GetDeviceCaps reports as LOGPIXELSY; 96 until set.
void layer_set_logpixelsy(int dots_per_inch);

// Queues a message as if the user had caused it, for the next window shown. It arrives before
// that window's first WM_PAINT, just as a click or a close does on Windows, where painting
// waits until the queue holds nothing else.
void layer_queue_user_message(UINT message, WPARAM wparam, LPARAM lparam);

// Surfaces from GetDC that have not been given back with ReleaseDC.
int layer_open_dcs();

// A logical font drawn from the face at index in the font file at path, with no search for the
// file. It is the caller's: layer_delete_font closes it once no surface has it selected.
HFONT layer_font_from_file(const char* path, int index, const LOGFONTA& description);
void layer_delete_font(HFONT font);
