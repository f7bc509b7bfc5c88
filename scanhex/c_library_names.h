// The names that the headers of the C standard library take: a C file that
// defines one of them breaks every program that includes its header.
#pragma once

#include <string_view>

// The header, as "<stdio.h>", that declares or defines name; null when no
// header of a hosted C library, C99 up to C23, does. A name of several
// headers (NULL, size_t) gives one of them.
const char* c_library_header(std::string_view name);

// The header that keeps names of name's form for its later names and the
// implementation's own (E and a digit or capital for <errno.h>, SIG and a
// capital for <signal.h>); null when no header keeps it.
const char* c_library_reserving_header(std::string_view name);
