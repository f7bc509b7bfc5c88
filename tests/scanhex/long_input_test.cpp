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

// Comment segments of exactly count bytes (at least 4): the chain that puts
// the bytes behind it anywhere.
Bytes comment_segments(size_t count) {
    Bytes bytes;
    while (count > 0) {
        size_t length = count > 60000 ? 50000 : count;
        bytes.insert(bytes.end(), {0xFF, 0xFE, static_cast<unsigned char>((length - 2) >> 8),
                                   static_cast<unsigned char>((length - 2) & 0xFF)});
        bytes.resize(bytes.size() + length - 4, 0x3C);
        count -= length;
    }
    return bytes;
}

// The same for the segment walk and the end of the scan data: each byte of a
// tail with fill bytes, a start of scan, stuffed and restart bytes, the 0xFF
// of the end of image and its code falls on the end of the first read block
// in turn, in the other modes.
TEST(ScanhexLongInput, ModesStepAcrossBlockBoundaries) {
    const Bytes tail = {0xFF, 0xFF, 0xDA, 0x00, 0x04, 0xA1, 0xA2, 0x01, 0xFF, 0x00, 0x02,
                        0xFF, 0xD5, 0x03, 0x04, 0xFF, 0xFF, 0xD9, 0x05, 0x06, 0x07};
    std::vector<ScanhexMode> modes(3);
    modes[0].segments = modes[0].scan_only = true;
    modes[1].info = true;
    modes[2].scan_only = true;
    modes[2].c_array = "scan";
    modes[2].little_endian = true;
    // The read block is the boundary that matters here; the dots are few.
    for (size_t boundary : {128 * 1024}) {
        for (size_t before = 0; before <= tail.size(); ++before) {
            SCOPED_TRACE(testing::Message() << "boundary " << boundary << ", tail at -" << before);
            Bytes file = {0xFF, 0xD8};
            Bytes chain = comment_segments(boundary - before - 2);
            file.insert(file.end(), chain.begin(), chain.end());
            file.insert(file.end(), tail.begin(), tail.end());
            TempDir dir;
            std::string path = dir.path + "/input.jpg";
            write_file(path, file);
            for (const ScanhexMode& mode : modes) {
                std::vector<std::string> args = mode_args(mode);
                args.push_back(path);
                expect_same_run(run_scanhex(args), reference_scanhex(file, mode));
            }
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

// Long listings in the other word forms, and a long scan whose data, with no
// 0xFF but stuffed ones, ends far into the file.
TEST(ScanhexLongInput, LongListingInEveryForm) {
    Bytes file = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6};
    Bytes scan = random_bytes(1024 * 1024 + 1, 3, false);
    for (size_t at = 1000; at < scan.size(); at += 777) scan[at] = 0xFF, scan[at + 1] = 0x00;
    file.insert(file.end(), scan.begin(), scan.end());
    file.insert(file.end(), {0xFF, 0xD9, 0xFF, 0xDA});
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, file);
    ScanhexMode c_array;
    c_array.c_array = "scan";
    c_array.little_endian = true;
    ScanhexMode scan_only;
    scan_only.scan_only = scan_only.segments = true;
    for (const ScanhexMode& mode : {c_array, scan_only}) {
        std::vector<std::string> args = mode_args(mode);
        args.push_back(path);
        expect_same_run(run_scanhex(args), reference_scanhex(file, mode));
    }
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
