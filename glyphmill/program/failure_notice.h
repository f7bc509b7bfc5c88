// Shows a failure to a person on Windows, where a GUI program has no console of its own.
#pragma once

#include <string>

// line is the failure's one line, without the program's name and without a line end.
void notice_failure(const std::string& line);
