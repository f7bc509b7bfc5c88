// The tests that run the Linux layer in-process see only the pinned fonts (see CMakeLists.txt),
// whatever else the machine has installed. fontconfig reads the variable when the layer first
// looks for a font, long after this runs.
#include <cstdlib>

static const int pinned = setenv("FONTCONFIG_FILE", GLYPHMILL_PINNED_FONTS_CONF, 1);
