// TrueType collections made by the tests from the machine's TrueType fonts.
#pragma once

#include <string>
#include <vector>

// A TrueType collection of the fonts at paths, in order, a font named twice as two faces.
std::string collection_of(const std::vector<std::string>& paths);
