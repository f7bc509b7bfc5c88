// The floor that scanhex is measured against: it reads a file and writes 9
// bytes for every 4 it read, as the listing does, with scanhex's block and
// flush sizes and pipe size, but converts nothing.
//   skeleton FILE
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t block_size = 128 * 1024;
constexpr size_t out_flush_size = 256 * 1024;

unsigned char in_block[block_size];
char out_buffer[out_flush_size + block_size / 4 * 9 + 9];

bool write_all(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode))
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    memset(out_buffer, '0', sizeof out_buffer);
    size_t out_length = 0;
    size_t carry = 0;
    for (ssize_t got; (got = read(fd, in_block, block_size)) > 0;) {
        size_t bytes = carry + static_cast<size_t>(got);
        out_length += bytes / 4 * 9;
        carry = bytes % 4;
        if (out_length >= out_flush_size) {
            if (!write_all(out_buffer, out_length)) return 1;
            out_length = 0;
        }
    }
    return write_all(out_buffer, out_length) ? 0 : 1;
}
