// A face that cannot be had: Windows then draws another in its place, and the capture would
// silently carry that face under the name asked for.
#pragma once

#include <windows.h>

#include <cstddef>

#include "options.h"

// Whether the font draws another face than the one the options name. Then missing says what
// is missing ("no face \"X\" is installed", or the code page the face lacks) and drawn names
// the face Windows draws instead, both escaped for a message. A stock font is never a fallback.
bool find_fallback(HFONT font, const CaptureOptions& options, char* missing, size_t missing_size,
                   char* drawn, size_t drawn_size);
