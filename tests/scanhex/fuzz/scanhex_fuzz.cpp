// libFuzzer target: runs the whole scanhex program on the input as its file
// and checks standard output, standard error and exit status against the
// reference model.
//
// The first byte chooses the options, one bit each, so the fuzzer reaches
// every mode and every combination that the command line takes; the rest is
// the file. A file whose first byte is 0xF0 or above is shifted behind filler
// so that its rest begins just before a 64 KiB multiple: the program's block and
// batch boundaries then fall inside the interesting bytes. The long files
// cost time, so only about one input in sixteen is shifted.
#include "reference_model.h"
#include "scanhex.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int memory_file(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        perror("memfd_create");
        abort();
    }
    return fd;
}

// Takes what was written to fd into text and empties fd for the next run.
// The buffers here live across runs, so long inputs cost no fresh memory.
void take(int fd, std::string& text) {
    text.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) abort();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) abort();
}

void shape(const uint8_t* data, size_t size, std::vector<unsigned char>& file) {
    if (size < 2 || data[0] < 0xF0) {
        file.assign(data, data + size);
        return;
    }
    file.assign(65536 * (1 + (data[0] & 1)) - data[1], 0x5A);
    file.insert(file.end(), data + 2, data + size);
}

// Bits of the option byte; --info goes without the options that shape words.
ScanhexMode mode_of(uint8_t bits) {
    ScanhexMode mode;
    mode.segments = bits & 1;
    mode.info = bits & 2;
    mode.quiet = bits & 4;
    if (!mode.info) {
        mode.scan_only = bits & 8;
        mode.little_endian = bits & 16;
        if (bits & 32) mode.c_array = "scan";
    }
    return mode;
}

void expect_same(const char* what, const std::string& got, const std::string& want) {
    if (got == want) return;
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    fprintf(stderr, "%s differs at byte %zu (length %zu, want %zu)\n", what, at, got.size(),
            want.size());
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int input = memory_file("scanhex-input");
    static int out = memory_file("scanhex-out");
    static int err = memory_file("scanhex-err");
    static std::string path = "/proc/self/fd/" + std::to_string(input);

    if (size == 0) return 0;
    ScanhexMode mode = mode_of(data[0]);
    static std::vector<unsigned char> file;
    shape(data + 1, size - 1, file);
    if (ftruncate(input, 0) != 0) abort();
    if (!file.empty() &&
        pwrite(input, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
        abort();

    std::vector<std::string> words = {"scanhex"};
    for (const std::string& arg : mode_args(mode)) words.push_back(arg);
    words.push_back(path);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int status = scanhex_main(static_cast<int>(words.size()), argv.data(), out, err);

    ScanhexResult want = reference_scanhex(file, mode);
    static std::string got_out, got_err;
    take(out, got_out);
    take(err, got_err);
    expect_same("standard output", got_out, want.out);
    expect_same("standard error", got_err, want.err);
    if (status != want.status) {
        fprintf(stderr, "status %d, want %d\n", status, want.status);
        abort();
    }
    return 0;
}
