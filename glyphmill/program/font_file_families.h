// The families a TrueType or OpenType file (or collection) names in its own name table.
#pragma once

#include <string>
#include <vector>

// The family names (name ID 1) of every font in the file at path, as Windows lists them: the
// Windows-platform entry, US English where there is one, each character outside Latin-1 as
// '?'; a font without one is named by its Macintosh (Roman) entry, English where there is
// one, each byte past ASCII as '?'. Empty for a file that is no TrueType or OpenType font, or
// cannot be read.
std::vector<std::string> font_file_families(const char* path);
