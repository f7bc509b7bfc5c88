/*
 * Loads a file's bytes or a folder's names, giving an empty result when the path cannot be opened.
 */
#include "test_files.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> files_in(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* listing = opendir(dir.c_str())) {
        // The dot test also drops the "." and ".." entries.
        while (dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.') names.insert(entry->d_name);
        closedir(listing);
    }
    return names;
}
