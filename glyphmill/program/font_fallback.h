// A face that cannot be had: Windows then draws another in its place, and the capture would
// silently carry that face under the name asked for.
#pragma once

#include <windows.h>

#include <string>

#include "options.h"

// Whether the font draws another face than the one the options name. Then missing says what
// is missing ("no face \"X\" is installed", or the code page the face lacks) and drawn names
// the face Windows draws instead. A stock font is never a fallback.
bool find_fallback(HFONT font, const CaptureOptions& options, std::string& missing,
                   std::string& drawn);
