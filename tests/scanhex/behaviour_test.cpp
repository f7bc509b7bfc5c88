// scanhex on small hand-made files: standard output, standard error and exit
// status of the marker search, the header skip, the listing and every failure;
// then the command line and failed writes.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <initializer_list>
#include <sys/mman.h>
#include <unistd.h>

namespace {

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes repeat(unsigned char byte, size_t count) {
    return Bytes(count, byte);
}

// Start of image, then a start-of-scan marker with a typical three-component
// header of length 12: two search steps.
const Bytes scan_start = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x0C, 1, 0x01,
                          0,    2,    0x11, 1,    3,    0x11, 1, 0};

struct Case {
    const char* name;
    Bytes file;
    ScanhexResult want;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case cases[] = {
    {"FiveBytesCompleteTheLastWord",
     cat({scan_start, {0x01, 0x23, 0x45, 0x67, 0x89}}),
     {"01234567\n89000000\n", "..skip 12 bytes\n", 0}},
    {"SixBytes",
     cat({scan_start, {0xAB, 0xCD, 0xEF, 0x10, 0x32, 0x54}}),
     {"ABCDEF10\n32540000\n", "..skip 12 bytes\n", 0}},
    {"SevenBytes",
     cat({scan_start, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x3A}}),
     {"FEDCBA98\n76543A00\n", "..skip 12 bytes\n", 0}},
    {"WholeWordsNeedNoCompletion",
     cat({scan_start, {0, 1, 2, 3, 0xA0, 0xB0, 0xC0, 0xD0}}),
     {"00010203\nA0B0C0D0\n", "..skip 12 bytes\n", 0}},
    {"NothingBehindTheHeader", scan_start, {"", "..skip 12 bytes\n", 0}},
    // The second 0xFF is taken as a marker code; the search resumes at 0xDA.
    {"SecondFFIsConsumed",
     {0xFF, 0xFF, 0xDA, 0xFF, 0xDA, 0x00, 0x04, 0x11, 0x22, 0x33},
     {"33000000\n", "...skip 4 bytes\n", 0}},
    {"ThirdFFStartsTheMarker",
     {0xFF, 0xFF, 0xFF, 0xDA, 0x00, 0x02, 0xAA},
     {"AA000000\n", "..skip 2 bytes\n", 0}},
    {"LengthIsBigEndian",
     cat({{0xFF, 0xDA, 0x01, 0x00}, repeat(0x11, 254), {1, 2, 3, 4}}),
     {"01020304\n", ".skip 256 bytes\n", 0}},
    {"LengthZeroWrapsPastTheEnd",
     cat({{0xFF, 0xDA, 0x00, 0x00}, repeat(0x22, 100)}),
     {"", ".skip 0 bytes\nData read error(5)\n", 1}},
    {"LengthOneWrapsPastTheEnd",
     cat({{0xFF, 0xDA, 0x00, 0x01}, repeat(0x22, 100)}),
     {"", ".skip 1 bytes\nData read error(5)\n", 1}},
    // The search knows no segments: 0xFF 0xDA in an application segment counts.
    {"MarkerInsideAnEarlierSegment",
     {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xDA, 0x00, 0x02, 0x7F, 0xFF, 0xDA, 0x00, 0x0C},
     {"7FFFDA00\n0C000000\n", ".....skip 2 bytes\n", 0}},
    {"ListingKeepsMarkersAndTrailingBytes",
     {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0x00, 0xFF, 0xD0, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xEE},
     {"FF00FFD0\nFFDA0002\nFFD9EE00\n", ".skip 2 bytes\n", 0}},
    {"EmptyFile", {}, {"", ".Data read error(1)\n", 1}},
    {"NoMarker", {0x12, 0x34, 0xFF, 0xD8, 0x56}, {"", ".....Data read error(1)\n", 1}},
    {"EndRightAfterFF", {0x12, 0xFF}, {"", "..Data read error(2)\n", 1}},
    {"EndBeforeTheLength", {0xFF, 0xDA}, {"", ".Data read error(3)\n", 1}},
    {"EndInsideTheLength", {0xFF, 0xDA, 0x00}, {"", ".Data read error(4)\n", 1}},
    {"EndInsideTheHeader",
     {0xFF, 0xDA, 0x00, 0x0C, 1, 2, 3},
     {"", ".skip 12 bytes\nData read error(5)\n", 1}},
};

class ScanhexFile : public testing::TestWithParam<Case> {};

TEST_P(ScanhexFile, ListsAndReportsExactly) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, GetParam().file);
    expect_same_run(run_scanhex({path}), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanhexFile, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

const ScanhexResult five_bytes_listed = cases[0].want;

const char usage[] =
    "usage: scanhex [file]\n"
    "Lists the scan data of a JPEG file as 32-bit hexadecimal words, one per line.\n"
    "The file defaults to \"80x80.jpg\" in the working directory.\n";

TEST(ScanhexCommandLine, ReadsTheFixedNameWithoutArgument) {
    TempDir dir;
    expect_same_run(run_scanhex({}, dir.path), {"", "File Open error!\n", 1});
    write_file(dir.path + "/80x80.jpg", cases[0].file);
    expect_same_run(run_scanhex({}, dir.path), five_bytes_listed);
}

TEST(ScanhexCommandLine, ArgumentNamesTheFile) {
    TempDir dir;
    write_file(dir.path + "/80x80.jpg", Bytes{0x00});
    write_file(dir.path + "/-scan.jpg", cases[0].file);
    expect_same_run(run_scanhex({"./-scan.jpg"}, dir.path), five_bytes_listed);
    expect_same_run(run_scanhex({"missing.jpg"}, dir.path), {"", "File Open error!\n", 1});
}

TEST(ScanhexCommandLine, HelpAndUsageErrors) {
    expect_same_run(run_scanhex({"-h"}), {usage, "", 0});
    expect_same_run(run_scanhex({"--help"}), {usage, "", 0});
    expect_same_run(run_scanhex({"a.jpg", "b.jpg"}), {"", usage, 1});
    expect_same_run(run_scanhex({"-x"}), {"", usage, 1});
}

// A directory opens but cannot be read, which ends the search like the end of
// the file.
TEST(ScanhexCommandLine, DirectoryFailsAtTheFirstRead) {
    TempDir dir;
    expect_same_run(run_scanhex({dir.path}), {"", ".Data read error(1)\n", 1});
}

ScanhexResult run_into(int out_fd, const std::vector<std::string>& args) {
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    int status = wait_scanhex(start_scanhex(args, ".", out_fd, err_fd));
    return {"", take_text(err_fd), status};
}

TEST(ScanhexWriteFailure, FullDeviceIsAnError) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, cases[0].file);
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    expect_same_run(run_into(full, {path}), {"", "..skip 12 bytes\nData write error\n", 1});
    expect_same_run(run_into(full, {"--help"}), {"", "Data write error\n", 1});
    close(full);
}

// The reader of the pipe is gone before the first write: a failure, but a
// quiet one, and no death by signal.
TEST(ScanhexWriteFailure, ClosedPipeEndsQuietly) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, cases[0].file);
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    close(pipe_ends[0]);
    expect_same_run(run_into(pipe_ends[1], {path}), {"", "..skip 12 bytes\n", 1});
    close(pipe_ends[1]);
}

// As "scanhex file | head -c 9": the reader leaves in the middle of a long
// listing.
TEST(ScanhexWriteFailure, ReaderLeavingMidwayEndsQuietly) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, cat({scan_start, repeat(0x5A, 4 << 20)}));
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    int pid = start_scanhex({path}, ".", pipe_ends[1], err_fd);
    close(pipe_ends[1]);
    char first[9];
    ASSERT_EQ(read(pipe_ends[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
    EXPECT_EQ(std::string(first, sizeof first), "5A5A5A5A\n");
    close(pipe_ends[0]);
    EXPECT_EQ(wait_scanhex(pid), 1);
    EXPECT_EQ(take_text(err_fd), "..skip 12 bytes\n");
}

} // namespace
