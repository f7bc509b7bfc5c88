// scanhex on inputs longer than its read blocks and dot batches: every step
// of the search and the listing placed across the boundaries of 64 KiB
// multiples, long searches and listings, and a scan past 2 GiB.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <random>
#include <unistd.h>

namespace {

Bytes random_bytes(size_t count, unsigned seed, bool with_ff) {
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(generator());
        if (!with_ff && byte == 0xFF) byte = 0xFE;
    }
    return bytes;
}

ScanhexResult run_on(const Bytes& file) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, file);
    return run_scanhex({path});
}

// The marker, each length byte, each skipped byte and each listed byte of a
// short tail fall on a 64 KiB multiple in turn.
TEST(ScanhexLongInput, StepsAcrossBlockBoundaries) {
    const Bytes tail = {0xFF, 0xFF, 0xDA, 0xFF, 0xDA, 0x00, 0x05, 0xA1, 0xA2,
                        0xA3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    for (size_t boundary = 64 * 1024; boundary <= 256 * 1024; boundary += 64 * 1024) {
        for (size_t before = 0; before <= tail.size(); ++before) {
            SCOPED_TRACE(testing::Message() << "boundary " << boundary << ", tail at -" << before);
            Bytes file = random_bytes(boundary - before, static_cast<unsigned>(before), false);
            file.insert(file.end(), tail.begin(), tail.end());
            expect_same_run(run_on(file), reference_scanhex(file));
        }
    }
}

TEST(ScanhexLongInput, LongSearchWithoutMarker) {
    Bytes file = random_bytes(300000, 1, false);
    file.push_back(0xFF);
    ScanhexResult got = run_on(file);
    EXPECT_EQ(got.err, std::string(300001, '.') + "Data read error(2)\n");
    expect_same_run(got, reference_scanhex(file));
}

TEST(ScanhexLongInput, LongListing) {
    Bytes file = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6};
    Bytes scan = random_bytes(3 * 1024 * 1024 + 3, 2, true);
    file.insert(file.end(), scan.begin(), scan.end());
    expect_same_run(run_on(file), reference_scanhex(file));
}

// More than 2^31 listed bytes, so a 32-bit counter would lose the completion
// line. The file is sparse; only its last lines are kept.
TEST(ScanhexLongInput, ScanPastTwoGibibytes) {
#ifdef SCANHEX_SANITIZED
    GTEST_SKIP() << "too slow under the sanitizers; the counter's width is no memory matter";
#endif
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    const unsigned char head[] = {0xFF, 0xDA, 0x00, 0x02};
    const unsigned char last = 0xAB;
    const off_t scan_size = (off_t{1} << 31) + 1;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, head, sizeof head), static_cast<ssize_t>(sizeof head));
    ASSERT_EQ(pwrite(fd, &last, 1, sizeof head + scan_size - 1), 1);
    close(fd);

    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    int pid = start_scanhex({path}, ".", pipe_ends[1], err_fd);
    close(pipe_ends[1]);
    static char block[1 << 20];
    std::string end;
    uint64_t total = 0;
    for (ssize_t got; (got = read(pipe_ends[0], block, sizeof block)) > 0;) {
        total += static_cast<uint64_t>(got);
        size_t keep = got < 18 ? static_cast<size_t>(got) : 18;
        end.append(block + got - keep, keep);
        if (end.size() > 18) end.erase(0, end.size() - 18);
    }
    close(pipe_ends[0]);
    EXPECT_EQ(wait_scanhex(pid), 0);
    EXPECT_EQ(take_text(err_fd), ".skip 2 bytes\n");
    EXPECT_EQ(total, (static_cast<uint64_t>(scan_size) + 3) / 4 * 9);
    EXPECT_EQ(end, "00000000\nAB000000\n");
}

} // namespace
