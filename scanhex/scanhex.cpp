// scanhex: finds the start-of-scan marker of a JPEG file, skips the scan
// header and lists every byte behind it as 32-bit hexadecimal words.
//
// What the program writes is that of a reader taking one byte at a time: one
// dot per marker-search step, its messages, and the listing. To run at memory
// speed it reads large blocks, steps over runs of bytes in bulk, turns whole
// words into digits with the CPU's widest vector path and writes dots and
// listing in large batches.
#include "scanhex.h"

#include "hex_words.h"
#include "jpeg_markers.h"
#include "options.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* usage_text =
    "usage: scanhex [options] [file]\n"
    "Lists the scan data of a JPEG file as 32-bit hexadecimal words, one per line.\n"
    "The file defaults to \"80x80.jpg\" in the working directory; \"-\" is standard input.\n"
    "  --segments          find the scan by the segment lengths from the start of image\n"
    "  --scan-only         end the listing at the first marker after the scan data\n"
    "  --info              list the segments (offset, marker, length) instead\n"
    "  -i, --c-array NAME  write a C array NAME and its byte count NAME_len\n"
    "  --little-endian     reverse the four bytes of each word\n"
    "  -q                  nothing on standard error but a failure's message\n"
    "  -h, --help          show this help\n"
    "Each option may be given once.\n"
    "Examples: scanhex --segments --scan-only -q -i logo --little-endian logo.jpg >logo.c\n"
    "          scanhex --info photo.jpg\n";

constexpr size_t block_size = 128 * 1024;
constexpr size_t dot_batch_size = 64 * 1024;
constexpr size_t out_flush_size = 256 * 1024;
// A C array line: four blanks, 0x, the eight digits, a comma and a newline.
constexpr size_t c_array_line = 16;
// Room for one block's listing in its widest form (plus a word that the block
// before left open) on top of a buffer that has not reached out_flush_size.
constexpr size_t out_buffer_size = out_flush_size + (block_size / 4 + 1) * c_array_line;
// Words that go through the plain lines on their way into a C array.
constexpr size_t c_array_batch = 256;
// A pipe this large takes a whole flush of the listing in one write.
constexpr int pipe_size = 1 << 20;

Options options;
HexWordsFn hex_words;

int out_fd;
int err_fd;

int in_fd;
unsigned char in_block[block_size];
size_t in_at;
size_t in_end;
// File offset of in_block[0].
uint64_t in_base;
bool in_failed;

char dot_batch[dot_batch_size];
size_t dot_count;

char out_buffer[out_buffer_size];
size_t out_length;

// Bytes listed so far; 64 bits wide, so a scan past 2 GiB still completes.
uint64_t pos;
// The bytes of the word that pos is in.
unsigned char open_word[4];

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
    if (options.quiet) return;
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

// Waits until the input has data or has ended; false when it cannot be
// watched.
bool wait_for_input() {
    struct pollfd input = {in_fd, POLLIN, 0};
    for (;;) {
        int ready = poll(&input, 1, -1);
        if (ready >= 0 || errno != EINTR) return ready > 0;
    }
}

// Pending dots go out before every read, so progress shows even while a slow
// input keeps the read waiting. A read error ends the input like the end of
// the file, and in_failed tells the two apart.
bool refill() {
    flush_dots();
    in_base += in_end;
    in_at = in_end = 0;
    for (;;) {
        ssize_t got = read(in_fd, in_block, block_size);
        if (got > 0) {
            in_end = static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        // A standard input left non-blocking by whoever shared it has no
        // data yet, which is no failure.
        if (got < 0 && errno == EAGAIN && wait_for_input()) continue;
        in_failed = got < 0;
        return false;
    }
}

int next_byte() {
    if (in_at == in_end && !refill()) return -1;
    return in_block[in_at++];
}

uint64_t offset() {
    return in_base + in_at;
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

// Text of any length; the buffer keeps room for a block's listing.
bool put_text(const char* text) {
    size_t length = strlen(text);
    if (out_length + length > out_flush_size && !flush_out()) return false;
    if (length > out_flush_size) return write_all(out_fd, text, length);
    memcpy(out_buffer + out_length, text, length);
    out_length += length;
    return true;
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

bool is_restart(int code) {
    return code >= 0xD0 && code <= 0xD7;
}

// Inside entropy-coded data 0xFF 0x00 is a data byte and RST0 to RST7 keep
// the data going; any other byte behind 0xFF makes it a marker.
bool ends_data(int code) {
    return code != 0x00 && !is_restart(code);
}

void print_segment(uint64_t at, int code, unsigned length) {
    char name[8];
    marker_name(code, name);
    char line[64];
    snprintf(line, sizeof line, "%llu %s %u\n", static_cast<unsigned long long>(at), name, length);
    size_t size = strlen(line);
    memcpy(out_buffer + out_length, line, size);
    out_length += size;
}

// Passes over the entropy-coded data behind a scan header up to the 0xFF of
// the marker that ends it; returns false at the end of the file.
bool pass_scan_data(uint64_t& marker_at) {
    for (;;) {
        if (in_at == in_end && !refill()) return false;
        const void* ff = memchr(in_block + in_at, 0xFF, in_end - in_at);
        if (!ff) {
            in_at = in_end;
            continue;
        }
        in_at = static_cast<size_t>(static_cast<const unsigned char*>(ff) - in_block) + 1;
        marker_at = offset() - 1;
        if (in_at == in_end && !refill()) return true;
        if (ends_data(in_block[in_at])) return true;
        ++in_at;
    }
}

// The lines that --info printed go out before a failure's message, as a
// listing's do; a failed write is the one message then.
int walk_fail(const char* text) {
    if (options.info && !flush_out()) return write_failed();
    return fail(text);
}

// A broken segment chain gets one line that says where and what.
int chain_error(uint64_t offset, const char* what) {
    char line[96];
    snprintf(line, sizeof line, "Segment error at byte %llu: %s\n",
             static_cast<unsigned long long>(offset), what);
    return walk_fail(line);
}

// Follows the segment chain from the start of image, one dot per marker.
// With --segments it stops at the start of scan and returns -1, the header
// length being next. With --info it prints a line per segment, passes over
// each scan's data and returns 0 at the end of image. Otherwise it returns
// the exit status of its failure.
int walk_segments() {
    add_dots(1);
    int first = next_byte();
    if (first < 0) return walk_fail("Data read error(1)\n");
    int second = first == 0xFF ? next_byte() : 0;
    if (second < 0) return walk_fail("Data read error(2)\n");
    if (second != 0xD8) return chain_error(0, "no start of image");
    if (options.info) print_segment(0, 0xD8, 0);

    uint64_t at = 0;
    bool after_scan = false;
    for (;;) {
        if (options.info && out_length >= out_flush_size && !flush_out()) return write_failed();
        if (!after_scan) {
            add_dots(1);
            at = offset();
            int byte = next_byte();
            if (byte < 0) return walk_fail("Data read error(1)\n");
            if (byte != 0xFF) return chain_error(at, "no marker");
        }
        after_scan = false;
        // Fill bytes 0xFF may stand before a marker's code.
        int code;
        while ((code = next_byte()) == 0xFF) at = offset() - 1;
        if (code < 0) return walk_fail("Data read error(2)\n");
        if (code == 0x00) return chain_error(at, "no marker");
        if (code == 0xD8) return chain_error(at, "second start of image");
        if (code == 0xD9) {
            if (!options.info) return chain_error(at, "end of image before the scan");
            print_segment(at, code, 0);
            return flush_out() ? 0 : write_failed();
        }
        if (code == 0x01 || is_restart(code)) {
            if (options.info) print_segment(at, code, 0);
            continue;
        }
        if (code == 0xDA && !options.info) return -1;
        int high = next_byte();
        int low = high < 0 ? -1 : next_byte();
        if (low < 0) return walk_fail("Data read error(1)\n");
        unsigned length = static_cast<unsigned>(high * 256 + low);
        if (length < 2) return chain_error(at, "segment length below 2");
        if (options.info) print_segment(at, code, length);
        if (!skip_bytes(length - 2)) return walk_fail("Data read error(1)\n");
        if (code == 0xDA) {
            if (!pass_scan_data(at)) return walk_fail("Data read error(1)\n");
            after_scan = true;
        }
    }
}

// Appends whole words to the listing, as plain lines or as C array lines.
void put_words(const unsigned char* bytes, size_t count) {
    if (!options.c_array) {
        hex_words(bytes, count, out_buffer + out_length, options.little_endian);
        out_length += count * 9;
        return;
    }
    char lines[c_array_batch * 9];
    while (count > 0) {
        size_t batch = count < c_array_batch ? count : c_array_batch;
        hex_words(bytes, batch, lines, options.little_endian);
        char* out = out_buffer + out_length;
        for (size_t i = 0; i < batch; ++i, out += c_array_line) {
            memcpy(out, "    0x", 6);
            memcpy(out + 6, lines + 9 * i, 8);
            memcpy(out + 14, ",\n", 2);
        }
        out_length += batch * c_array_line;
        bytes += batch * 4;
        count -= batch;
    }
}

// A word may span two blocks, so the open word is finished first and the
// block's last bytes may leave one open.
void list_bytes(const unsigned char* bytes, size_t count) {
    size_t i = 0;
    if (pos % 4 != 0) {
        while (i < count && pos % 4 != 0) open_word[pos++ % 4] = bytes[i++];
        if (pos % 4 != 0) return;
        put_words(open_word, 1);
    }
    size_t words = (count - i) / 4;
    put_words(bytes + i, words);
    i += words * 4;
    pos += words * 4;
    while (i < count) open_word[pos++ % 4] = bytes[i++];
}

// With --scan-only: how many of the count bytes at from are data before the
// marker that ends it. A 0xFF at the very end is left for the next block to
// decide; held tells so.
size_t scan_data_length(const unsigned char* from, size_t count, bool& ended, bool& held) {
    size_t length = 0;
    for (;;) {
        const void* ff = memchr(from + length, 0xFF, count - length);
        if (!ff) return count;
        length = static_cast<size_t>(static_cast<const unsigned char*>(ff) - from);
        if (length + 1 == count) {
            held = true;
            return length;
        }
        if (ends_data(from[length + 1])) {
            ended = true;
            return length;
        }
        length += 2;
    }
}

// The array comes with the header it needs, so the output compiles as a file
// of its own.
bool put_c_array_head() {
    return put_text("#include <stdint.h>\n\nconst uint32_t ") && put_text(options.c_array) &&
           put_text("[] = {\n");
}

bool put_c_array_tail() {
    char count[48];
    snprintf(count, sizeof count, "_len = %llu;\n", static_cast<unsigned long long>(pos));
    return put_text("};\nconst uint32_t ") && put_text(options.c_array) && put_text(count);
}

int list_scan() {
    if (options.c_array && !put_c_array_head()) return write_failed();
    static const unsigned char ff = 0xFF;
    bool ended = false;
    bool held = false;
    while (!ended && (in_at < in_end || refill())) {
        const unsigned char* from = in_block + in_at;
        size_t count = in_end - in_at;
        in_at = in_end;
        if (held) {
            held = false;
            if (ends_data(from[0])) break;
            list_bytes(&ff, 1);
        }
        if (options.scan_only) count = scan_data_length(from, count, ended, held);
        list_bytes(from, count);
        if (out_length >= out_flush_size && !flush_out()) return write_failed();
    }
    if (in_failed) {
        // What was listed so far is good; the run as a whole is not.
        if (!flush_out()) return write_failed();
        return fail("Data read error\n");
    }
    // A 0xFF as the file's last byte ends no data.
    if (held) list_bytes(&ff, 1);
    uint64_t listed = pos;
    if (pos % 4 != 0) {
        memset(open_word + pos % 4, 0, 4 - pos % 4);
        put_words(open_word, 1);
    } else if (pos == 0 && options.c_array) {
        // C has no empty arrays.
        memset(open_word, 0, 4);
        put_words(open_word, 1);
    }
    pos = listed;
    if (options.c_array && !put_c_array_tail()) return write_failed();
    return flush_out() ? 0 : write_failed();
}

int run() {
    if (options.standard_input)
        in_fd = fcntl(STDIN_FILENO, F_GETFD) < 0 ? -1 : STDIN_FILENO;
    else
        in_fd = open(options.path, O_RDONLY | O_CLOEXEC);
    if (in_fd < 0) return fail("File Open error!\n");

    if (options.segments || options.info) {
        int walked = walk_segments();
        if (walked >= 0) return walked;
    } else {
        switch (find_scan_start()) {
        case 1:
            return fail("Data read error(1)\n");
        case 2:
            return fail("Data read error(2)\n");
        }
    }
    int high = next_byte();
    if (high < 0) return fail("Data read error(3)\n");
    int low = next_byte();
    if (low < 0) return fail("Data read error(4)\n");
    unsigned length = static_cast<unsigned>(high * 256 + low);

    char line[32];
    snprintf(line, sizeof line, "skip %u bytes\n", length);
    if (!options.quiet) message(line);

    // The length counts its own two bytes; for a length of 0 or 1 the count
    // wraps to nearly 2^32 and the skip runs into the end of the file.
    if (!skip_bytes(static_cast<uint32_t>(length) - 2u)) return fail("Data read error(5)\n");

    return list_scan();
}

// Writes text, each control character as '?', so that a line stays one line
// and an argument cannot steer the terminal.
void write_shown(const char* text) {
    auto shown = [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; };
    while (*text != '\0') {
        size_t run = 0;
        while (text[run] != '\0' && shown(text[run])) ++run;
        write_all(err_fd, text, run);
        text += run;
        if (*text != '\0') {
            write_all(err_fd, "?", 1);
            ++text;
        }
    }
}

// The line before the usage. It is written in pieces, as an argument may be
// of any length; a std::string would do that too, but would link libstdc++,
// whose loading costs every run several milliseconds, a tenth of a listing
// of 200 MB into /dev/null.
void write_fault(const Fault& fault) {
    const char* arguments[] = {fault.first, fault.second, fault.third};
    const char* text = fault.format;
    write_all(err_fd, "scanhex: ", 9);
    for (const char* argument : arguments) {
        const char* hole = strstr(text, "%s");
        if (!hole) break;
        write_all(err_fd, text, static_cast<size_t>(hole - text));
        write_shown(argument);
        text = hole + 2;
    }
    write_all(err_fd, text, strlen(text));
    write_all(err_fd, "\n", 1);
}

// A pipe's default 64 KiB make every flush of the listing several writes,
// each waiting for the reader; a larger pipe halves the time. Without the
// right to enlarge it, the pipe stays as it is.
void enlarge_pipe() {
    struct stat status;
    if (fstat(out_fd, &status) == 0 && S_ISFIFO(status.st_mode))
        fcntl(out_fd, F_SETPIPE_SZ, pipe_size);
}

} // namespace

int scanhex_main(int argc, char** argv, int out, int err) {
    out_fd = out;
    err_fd = err;
    in_fd = -1;
    in_at = in_end = 0;
    in_base = 0;
    in_failed = false;
    dot_count = 0;
    out_length = 0;
    pos = 0;

    Fault fault;
    if (!parse_options(argc, argv, options, fault)) {
        write_fault(fault);
        return fail(usage_text);
    }
    if (options.help) {
        if (write_all(out_fd, usage_text, strlen(usage_text))) return 0;
        return write_failed();
    }
    // --info writes nothing but its lines and a failure's message.
    if (options.info) options.quiet = true;
    hex_words = hex_words_paths().back().convert;
    enlarge_pipe();

    int status = run();
    // Standard input stays open for whoever shares it.
    if (in_fd >= 0 && !options.standard_input) close(in_fd);
    return status;
}
