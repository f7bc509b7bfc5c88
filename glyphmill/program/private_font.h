// A font file that is not installed, made known to this process alone.
#pragma once

#include <string>

// Adds the fonts of the file at path for this process and settles the face to capture: face
// names one of the file's families, or is empty, and then receives the file's first family.
// On failure returns false with the reason, one line without the program's name, in error.
bool add_private_font(const std::string& path, std::string& face, std::string& error);

// Takes the file's fonts back, so that a later run in the process starts without them.
void remove_private_font(const std::string& path);
