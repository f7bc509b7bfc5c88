// Reading back what a test's program left on disk.
#pragma once

#include <set>
#include <string>

std::string read_file(const std::string& path);

// The names in dir, hidden ones left out.
std::set<std::string> files_in(const std::string& dir);
