// Hooks into the Linux layer for tests of the code built on it. They have no Windows
// counterpart and the program itself never calls them.
#pragma once

#include "windows.h"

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
