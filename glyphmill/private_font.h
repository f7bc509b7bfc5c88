// A font file that is not installed, made known to this process alone.
#pragma once

#include <cstddef>

// Adds the fonts of the file at path for this process and settles the face to capture: face
// names one of the file's families, or is empty, and then receives the file's first family.
// On failure returns false with the reason, one line without the program's name, in error.
bool add_private_font(const char* path, char* face, size_t face_size, char* error,
                      size_t error_size);
