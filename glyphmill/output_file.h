// Creating the output file safely beside its target, in a folder others may write to.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a new text file (a binary one when binary is set) for writing beside target, under a
// name that no one can foresee: target, a random part and ".tmp". It never opens a name that
// exists already, so a link, pipe or file planted there is passed over for another name.
// Returns none, with errno set, when no file can be made; temp_name then holds the last name
// tried.
FILE* create_file_beside(const char* target, char* temp_name, size_t size, bool binary = false);
