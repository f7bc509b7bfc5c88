// scanhex: finds the start-of-scan marker of a JPEG file, skips the scan
// header and lists every byte behind it as 32-bit hexadecimal words.
//
// What the program writes is that of a reader taking one byte at a time: one
// dot per marker-search step, its messages, and the listing. To run at memory
// speed it reads large blocks, steps over runs of bytes in bulk, turns bytes
// into digits through a table and writes dots and listing in large batches.
#include "scanhex.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* default_input = "80x80.jpg";

constexpr const char* usage_text =
    "usage: scanhex [file]\n"
    "Lists the scan data of a JPEG file as 32-bit hexadecimal words, one per line.\n"
    "The file defaults to \"80x80.jpg\" in the working directory.\n";

constexpr size_t block_size = 128 * 1024;
constexpr size_t dot_batch_size = 64 * 1024;
constexpr size_t out_flush_size = 256 * 1024;
// Room for one block's listing (nine characters per four bytes, plus a group
// that the block before left open) and the completion line on top of a
// buffer that has not reached out_flush_size yet.
constexpr size_t out_buffer_size = out_flush_size + block_size / 4 * 9 + 32;

// The two digits of every byte value, in output order.
constexpr auto hex_pairs = [] {
    struct Pairs {
        char digits[256][2];
    } pairs{};
    const char* digits = "0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
        pairs.digits[value][0] = digits[value >> 4];
        pairs.digits[value][1] = digits[value & 15];
    }
    return pairs;
}();

int out_fd;
int err_fd;

int in_fd;
unsigned char in_block[block_size];
size_t in_at;
size_t in_end;
bool in_failed;

char dot_batch[dot_batch_size];
size_t dot_count;

char out_buffer[out_buffer_size];
size_t out_length;

// Bytes listed so far; 64 bits wide, so a scan past 2 GiB still completes.
uint64_t pos;

// Standard error has nowhere to report its own failures, so callers ignore
// the result there.
bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

void flush_dots() {
    write_all(err_fd, dot_batch, dot_count);
    dot_count = 0;
}

void add_dots(size_t count) {
    while (count > 0) {
        size_t room = dot_batch_size - dot_count;
        size_t batch = count < room ? count : room;
        memset(dot_batch + dot_count, '.', batch);
        dot_count += batch;
        count -= batch;
        if (dot_count == dot_batch_size) flush_dots();
    }
}

// Dots always go out before a message, so standard error keeps the order of
// a byte-at-a-time run.
void message(const char* text) {
    flush_dots();
    write_all(err_fd, text, strlen(text));
}

int fail(const char* text) {
    message(text);
    return 1;
}

// Pending dots go out before every read, so progress shows even while a slow
// input keeps the read waiting. A read error ends the input like the end of
// the file, and in_failed tells the two apart.
bool refill() {
    flush_dots();
    for (;;) {
        ssize_t got = read(in_fd, in_block, block_size);
        if (got > 0) {
            in_at = 0;
            in_end = static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        in_failed = got < 0;
        return false;
    }
}

int next_byte() {
    if (in_at == in_end && !refill()) return -1;
    return in_block[in_at++];
}

// Reports the failed write unless the reader has gone away: a listing cut
// short by "scanhex | head" is what that reader asked for.
int write_failed() {
    if (errno != EPIPE) message("Data write error\n");
    return 1;
}

bool flush_out() {
    bool written = write_all(out_fd, out_buffer, out_length);
    out_length = 0;
    return written;
}

// Every search step writes a dot and reads one byte, and a second one when
// the first is 0xFF; that second byte is never the first of a marker.
// Returns 0 when the start-of-scan marker is found, else the message number.
int find_scan_start() {
    for (;;) {
        if (in_at == in_end && !refill()) {
            add_dots(1);
            return 1;
        }
        const unsigned char* run = in_block + in_at;
        const void* marker = memchr(run, 0xFF, in_end - in_at);
        // Each byte other than 0xFF is a step of its own.
        size_t plain = marker ? static_cast<const unsigned char*>(marker) - run : in_end - in_at;
        add_dots(plain);
        in_at += plain;
        if (!marker) continue;
        add_dots(1);
        ++in_at;
        int code = next_byte();
        if (code < 0) return 2;
        if (code == 0xDA) return 0;
    }
}

// Returns false at the end of the file before count bytes were passed.
bool skip_bytes(uint32_t count) {
    while (count > 0) {
        if (in_at == in_end && !refill()) return false;
        size_t available = in_end - in_at;
        size_t step = count < available ? count : available;
        in_at += step;
        count -= static_cast<uint32_t>(step);
    }
    return true;
}

void put_digits(char* at, unsigned char byte) {
    memcpy(at, hex_pairs.digits[byte], 2);
}

// A group may span two blocks, so the open group is finished first and the
// block's last bytes may leave one open.
void list_bytes(const unsigned char* bytes, size_t count) {
    char* out = out_buffer + out_length;
    size_t i = 0;
    for (; i < count && pos % 4 != 0; ++i) {
        put_digits(out, bytes[i]);
        out += 2;
        if (++pos % 4 == 0) *out++ = '\n';
    }
    for (; count - i >= 4; i += 4) {
        put_digits(out, bytes[i]);
        put_digits(out + 2, bytes[i + 1]);
        put_digits(out + 4, bytes[i + 2]);
        put_digits(out + 6, bytes[i + 3]);
        out[8] = '\n';
        out += 9;
        pos += 4;
    }
    for (; i < count; ++i) {
        put_digits(out, bytes[i]);
        out += 2;
        ++pos;
    }
    out_length = static_cast<size_t>(out - out_buffer);
}

int list_scan() {
    while (in_at < in_end || refill()) {
        list_bytes(in_block + in_at, in_end - in_at);
        in_at = in_end;
        if (out_length >= out_flush_size && !flush_out()) return write_failed();
    }
    if (in_failed) {
        // What was listed so far is good; the run as a whole is not.
        if (!flush_out()) return write_failed();
        return fail("Data read error\n");
    }
    static const char* const fill[4] = {"", "000000\n", "0000\n", "00\n"};
    const char* completion = fill[pos % 4];
    size_t length = strlen(completion);
    memcpy(out_buffer + out_length, completion, length);
    out_length += length;
    return flush_out() ? 0 : write_failed();
}

int run(const char* path) {
    in_fd = open(path, O_RDONLY | O_CLOEXEC);
    if (in_fd < 0) return fail("File Open error!\n");

    switch (find_scan_start()) {
    case 1:
        return fail("Data read error(1)\n");
    case 2:
        return fail("Data read error(2)\n");
    }
    int high = next_byte();
    if (high < 0) return fail("Data read error(3)\n");
    int low = next_byte();
    if (low < 0) return fail("Data read error(4)\n");
    unsigned length = static_cast<unsigned>(high * 256 + low);

    char line[32];
    snprintf(line, sizeof line, "skip %u bytes\n", length);
    message(line);

    // The length counts its own two bytes; for a length of 0 or 1 the count
    // wraps to nearly 2^32 and the skip runs into the end of the file.
    if (!skip_bytes(static_cast<uint32_t>(length) - 2u)) return fail("Data read error(5)\n");

    return list_scan();
}

} // namespace

int scanhex_main(int argc, char** argv, int out, int err) {
    out_fd = out;
    err_fd = err;
    in_fd = -1;
    in_at = in_end = 0;
    in_failed = false;
    dot_count = 0;
    out_length = 0;
    pos = 0;

    const char* path = default_input;
    if (argc > 2) return fail(usage_text);
    if (argc == 2) {
        path = argv[1];
        if (strcmp(path, "-h") == 0 || strcmp(path, "--help") == 0) {
            if (write_all(out_fd, usage_text, strlen(usage_text))) return 0;
            return write_failed();
        }
        // A file whose name starts with '-' is still reachable as ./-name.
        if (path[0] == '-' && path[1] != '\0') return fail(usage_text);
    }

    int status = run(path);
    if (in_fd >= 0) close(in_fd);
    return status;
}
