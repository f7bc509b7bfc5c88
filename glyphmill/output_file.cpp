#include "output_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <fcntl.h>
#include <random>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// With a random part of 64 bits a second collision means someone is planting names; a few
// more tries are enough to tell that from bad luck.
constexpr int tries = 8;

FILE* create_file_beside(const char* target, char* temp_name, size_t size, bool binary) {
    int flags = O_WRONLY | O_CREAT | O_EXCL;
#ifdef _WIN32
    // Text mode on Windows would turn every byte 10 of a PNG file into 13 10.
    if (binary) flags |= O_BINARY;
#endif
    std::random_device random;
    for (int attempt = 0; attempt < tries; ++attempt) {
        uint64_t part = (uint64_t(random()) << 32) | random();
        snprintf(temp_name, size, "%s.%016" PRIx64 ".tmp", target, part);
        // O_EXCL with O_CREAT refuses any name that exists, a symbolic link included, on both
        // systems; the file's mode is then the user's usual one for new files.
        int fd = open(temp_name, flags, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* out = fdopen(fd, binary ? "wb" : "w");
        if (!out) {
            int error = errno;
            close(fd);
            remove(temp_name);
            errno = error;
        }
        return out;
    }
    errno = EEXIST;
    return nullptr;
}
