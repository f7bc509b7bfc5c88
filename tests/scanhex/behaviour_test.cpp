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

// Joins the parts in the order given, so a row can put its own scan data behind a shared header
// such as scan_start. An empty part adds nothing, and the shared constants stay unchanged because
// the list holds copies.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The parentheses choose the constructor that takes a count and a value; braces would mean a list
// of two elements instead.
Bytes repeat(unsigned char byte, size_t count) {
    return Bytes(count, byte);
}

// Start of image, then a start-of-scan marker with a typical three-component
// header of length 12: two search steps.
const Bytes scan_start = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x0C, 1, 0x01,
                          0,    2,    0x11, 1,    3,    0x11, 1, 0};

// A camera-style file in small: an APP1 segment holds a thumbnail with a
// start of scan of its own, and the main image's scan follows.
const Bytes thumbnail_first = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0C, 0xFF, 0xD8, 0xFF, 0xDA,
                               0x00, 0x02, 0xAA, 0xBB, 0xFF, 0xD9, 0xFF, 0xDA, 0x00, 0x04,
                               0x01, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0xFF, 0xD9};

// Fill bytes before a marker, markers without a length, and a trailing 0xFF
// 0xD9 behind the scan data.
const Bytes standalone_markers = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD0,
                                  0xFF, 0x01, 0xFF, 0xDA, 0x00, 0x02, 0xAB, 0xFF, 0xD9};

// Two scans with a table between them; stuffed and restart bytes inside the
// first scan's data, and a byte behind the end of image.
const Bytes two_scans = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0x00,
                         0xFF, 0xD3, 0x22, 0xFF, 0xC4, 0x00, 0x03, 0x44, 0xFF,
                         0xDA, 0x00, 0x02, 0x55, 0xFF, 0xD9, 0xEE};

// Base mode for rows that follow segment lengths instead of searching bytes. In thumbnail_first,
// APP1 stands at byte 2 with length 12, which counts the length field but not the marker, so the
// next marker is at 2 + 2 + 12 = 16. That start of scan has length 4, so the data begins at 16 + 2
// + 4 = 22 with 0x11, and the thumbnail's marker at byte 8 is passed over.
ScanhexMode segments() {
    ScanhexMode mode;
    mode.segments = true;
    return mode;
}

// Builds on segments(), so a change there reaches these rows too. On thumbnail_first the data 11
// 22 33 44 55 now ends before 0xFF 0xD9, so the last word is 55000000 and not 55FFD900.
ScanhexMode segments_scan_only() {
    ScanhexMode mode = segments();
    mode.scan_only = true;
    return mode;
}

// Leaves the byte search in place and only limits where the listing ends. In 12 FF D7 FF FF D9,
// the restart marker FF D7 stays in the listing, but the next 0xFF is followed by neither 0x00 nor
// a restart code, so the output is the one word 12FFD700.
ScanhexMode scan_only() {
    ScanhexMode mode;
    mode.scan_only = true;
    return mode;
}

// Replaces the listing with one line per segment, and a good run leaves standard error empty
// because no dots or skip line are written. The offset is that of the 0xFF directly before the
// marker code: in standalone_markers the fill bytes start at 2, yet APP0 is reported at 4.
ScanhexMode info() {
    ScanhexMode mode;
    mode.info = true;
    return mode;
}

// --segments and -q change nothing for --info.
ScanhexMode info_segments() {
    ScanhexMode mode = info();
    mode.segments = true;
    return mode;
}

// Takes the mode by value and returns the changed copy, as little_endian() and c_array() do, so
// the calls can be nested. Each sets a field of its own, which makes the nesting order irrelevant.
// quiet({}) starts from the default mode.
ScanhexMode quiet(ScanhexMode mode) {
    mode.quiet = true;
    return mode;
}

// The last word is filled up with zeros before it is reversed, so a lone 0x89 becomes 89000000 and
// then 00000089. Stored on a little-endian machine, such words have the file's bytes in their old
// order: 0x67452301 lies in memory as 01 23 45 67.
ScanhexMode little_endian(ScanhexMode mode) {
    mode.little_endian = true;
    return mode;
}

// The name is fixed to "scan", so the expected texts of these rows must declare scan[] and
// scan_len.
ScanhexMode c_array(ScanhexMode mode) {
    mode.c_array = "scan";
    return mode;
}

// One row of the table: the input, the options and the exact result. Both ScanhexFile tests read
// the same row, so its result has to hold for the real program and for the model.
struct Case {
    // Becomes the last part of the test's name. GoogleTest accepts only letters, digits and
    // underscores there, and two rows with the same name stop the test program at start-up.
    const char* name;
    // The read-error rows cut the file at different places, and the number tells where the input
    // ended: 1 while looking for the next marker, 2 right after 0xFF, 3 and 4 at the first and
    // second byte of the scan header's length, 5 inside that header. With --segments, an end
    // inside an earlier segment or its length also counts as 1.
    Bytes file;
    // Standard output, standard error and exit status, in this order. A dot is written before each
    // search step reads, so a failing step has its dot too: NoMarker takes the steps 12, 34, FF D8
    // and 56, then a fifth dot precedes the read that finds the end.
    ScanhexResult want;
    // The options; none for the default mode.
    ScanhexMode mode = {};
};

// GoogleTest finds this overload through the argument's namespace and then prints the row's name
// in failure messages, where it would otherwise dump the object. It must therefore stay in the
// same namespace as Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The first row must stay first: five_bytes_listed and the command-line, standard input and write
// tests use cases[0]. In that row, scan_start has its marker at byte 2 and the length 0x000C at
// byte 4. The length counts its own two bytes, so the data starts at 4 + 12 = 16. The five bytes
// there give the word 01234567 and a lone 89, filled up to 89000000. New rows can go anywhere
// after it.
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

    // -q drops the dots and the skip line, and keeps every failure.
    {"QuietListsWithoutAWord",
     cat({scan_start, {0x01, 0x23, 0x45, 0x67, 0x89}}),
     {"01234567\n89000000\n", "", 0},
     quiet({})},
    {"QuietFailure", {0x12, 0xFF}, {"", "Data read error(2)\n", 1}, quiet({})},
    {"QuietFailureAfterTheSkipLine",
     {0xFF, 0xDA, 0x00, 0x0C, 1, 2, 3},
     {"", "Data read error(5)\n", 1},
     quiet({})},
    {"QuietSegmentError",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01},
     {"", "Segment error at byte 2: segment length below 2\n", 1},
     quiet(segments())},

    // --little-endian reverses each word, the filled-up one too.
    {"LittleEndianWords",
     cat({scan_start, {0x01, 0x23, 0x45, 0x67, 0x89}}),
     {"67452301\n00000089\n", "..skip 12 bytes\n", 0},
     little_endian({})},

    // -i writes a C array and the count of the bytes, without the zeros that
    // fill up the last word; an empty one holds a single zero word.
    {"CArray",
     cat({scan_start, {0x01, 0x23, 0x45, 0x67, 0x89}}),
     {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x01234567,\n    0x89000000,\n};\n"
      "const uint32_t scan_len = 5;\n",
      "..skip 12 bytes\n", 0},
     c_array({})},
    {"CArrayLittleEndian",
     cat({scan_start, {0x01, 0x23, 0x45, 0x67, 0x89}}),
     {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x67452301,\n    0x00000089,\n};\n"
      "const uint32_t scan_len = 5;\n",
      "..skip 12 bytes\n", 0},
     little_endian(c_array({}))},
    {"CArrayOfNothing",
     scan_start,
     {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x00000000,\n};\nconst uint32_t "
      "scan_len = 0;\n",
      "..skip 12 bytes\n", 0},
     c_array({})},
    {"CArrayFailureWritesNoArray",
     {0xFF, 0xDA, 0x00},
     {"", ".Data read error(4)\n", 1},
     c_array({})},

    // --scan-only: 0xFF 0x00 and RST0-RST7 are data, any other marker ends it.
    {"ScanOnlyStopsAtTheFirstOtherMarker",
     {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0x00, 0xFF, 0xD0, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xEE},
     {"FF00FFD0\n", ".skip 2 bytes\n", 0},
     scan_only()},
    {"ScanOnlyFillByteEndsTheData",
     {0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0xD7, 0xFF, 0xFF, 0xD9},
     {"12FFD700\n", ".skip 2 bytes\n", 0},
     scan_only()},
    {"ScanOnlyLastFFIsData",
     {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF},
     {"1234FF00\n", ".skip 2 bytes\n", 0},
     scan_only()},
    {"ScanOnlyEmptyScan",
     {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9},
     {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x00000000,\n};\nconst uint32_t "
      "scan_len = 0;\n",
      ".skip 2 bytes\n", 0},
     c_array(scan_only())},

    // --segments passes over the thumbnail's start of scan inside APP1.
    {"ThumbnailByteSearch",
     thumbnail_first,
     {"AABBFFD9\nFFDA0004\n01021122\n334455FF\nD9000000\n", "......skip 2 bytes\n", 0}},
    {"ThumbnailSegments",
     thumbnail_first,
     {"11223344\n55FFD900\n", "...skip 4 bytes\n", 0},
     segments()},
    {"ThumbnailSegmentsScanOnly",
     thumbnail_first,
     {"11223344\n55000000\n", "...skip 4 bytes\n", 0},
     segments_scan_only()},
    {"ThumbnailEveryOption",
     thumbnail_first,
     {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x44332211,\n    0x00000055,\n};\n"
      "const uint32_t scan_len = 5;\n",
      "", 0},
     quiet(little_endian(c_array(segments_scan_only())))},
    {"SegmentsFillAndStandaloneMarkers",
     standalone_markers,
     {"ABFFD900\n", ".....skip 2 bytes\n", 0},
     segments()},
    {"SegmentsScanHeaderAsInTheDefaultMode",
     {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x00, 0x22},
     {"", "..skip 0 bytes\nData read error(5)\n", 1},
     segments()},
    {"SegmentsEmptyFile", {}, {"", ".Data read error(1)\n", 1}, segments()},
    {"SegmentsEndAfterFF", {0xFF}, {"", ".Data read error(2)\n", 1}, segments()},
    {"SegmentsEndAfterFillByte",
     {0xFF, 0xD8, 0xFF, 0xFF},
     {"", "..Data read error(2)\n", 1},
     segments()},
    {"SegmentsEndInsideALength",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00},
     {"", "..Data read error(1)\n", 1},
     segments()},
    {"SegmentsEndInsideASegment",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x01, 0x02},
     {"", "..Data read error(1)\n", 1},
     segments()},
    {"SegmentsEndBetweenSegments",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02},
     {"", "...Data read error(1)\n", 1},
     segments()},

    // A malformed segment chain: one line with the place and the fault.
    {"ChainWithoutStartOfImage",
     {0xFF, 0xDA, 0x00, 0x02, 0xAB},
     {"", ".Segment error at byte 0: no start of image\n", 1},
     segments()},
    {"ChainStartsWithData",
     {0x12, 0xFF, 0xD8},
     {"", ".Segment error at byte 0: no start of image\n", 1},
     segments()},
    {"ChainDataBetweenSegments",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0x12, 0xFF, 0xDA, 0x00, 0x02},
     {"", "...Segment error at byte 8: no marker\n", 1},
     segments()},
    {"ChainStuffedByteBetweenSegments",
     {0xFF, 0xD8, 0xFF, 0xFF, 0x00, 0xFF, 0xDA, 0x00, 0x02},
     {"", "..Segment error at byte 3: no marker\n", 1},
     segments()},
    {"ChainLengthBelowTwo",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xDA, 0x00, 0x02},
     {"", "..Segment error at byte 2: segment length below 2\n", 1},
     segments()},
    {"ChainEndOfImageBeforeTheScan",
     {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xDA, 0x00, 0x02},
     {"", "..Segment error at byte 2: end of image before the scan\n", 1},
     segments()},
    {"ChainSecondStartOfImage",
     {0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02},
     {"", "..Segment error at byte 2: second start of image\n", 1},
     segments()},

    // --info: offset, name and length field of every segment up to the end
    // of image, nothing else; the scan data belongs to its SOS line.
    {"InfoThumbnail", thumbnail_first, {"0 SOI 0\n2 APP1 12\n16 SOS 4\n27 EOI 0\n", "", 0}, info()},
    {"InfoFillAndStandaloneMarkers",
     standalone_markers,
     {"0 SOI 0\n4 APP0 2\n8 RST0 0\n10 TEM 0\n12 SOS 2\n17 EOI 0\n", "", 0},
     info()},
    {"InfoTwoScans",
     two_scans,
     {"0 SOI 0\n2 SOS 2\n12 DHT 3\n17 SOS 2\n22 EOI 0\n", "", 0},
     info()},
    {"InfoTwoScansWithSegments",
     two_scans,
     {"0 SOI 0\n2 SOS 2\n12 DHT 3\n17 SOS 2\n22 EOI 0\n", "", 0},
     quiet(info_segments())},
    {"InfoMarkerNames",
     {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0xFF, 0xC2, 0x00, 0x02, 0xFF, 0xCC, 0x00, 0x02, 0xFF,
      0xDB, 0x00, 0x02, 0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01, 0xFF, 0xEF, 0x00, 0x02, 0xFF, 0xF3,
      0x00, 0x02, 0xFF, 0xFE, 0x00, 0x03, 0x41, 0xFF, 0x02, 0x00, 0x02, 0xFF, 0xD9},
     {"0 SOI 0\n2 SOF0 2\n6 SOF2 2\n10 DAC 2\n14 DQT 2\n18 DRI 4\n24 APP15 2\n28 JPG3 2\n"
      "32 COM 3\n37 RES 2\n41 EOI 0\n",
      "", 0},
     info()},
    {"InfoWithoutStartOfImage",
     {0x12, 0x34},
     {"", "Segment error at byte 0: no start of image\n", 1},
     info()},
    {"InfoBrokenChainKeepsTheLinesBefore",
     {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00},
     {"0 SOI 0\n", "Segment error at byte 2: segment length below 2\n", 1},
     info()},
    {"InfoScanDataWithoutEnd",
     {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0x00},
     {"0 SOI 0\n2 SOS 2\n", "Data read error(1)\n", 1},
     info()},
    {"InfoScanDataEndsAfterFF",
     {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF},
     {"0 SOI 0\n2 SOS 2\n", "Data read error(2)\n", 1},
     info()},
};

// Holds no state. It only ties the row type to the suite, so that both tests below run once for
// each row.
class ScanhexFile : public testing::TestWithParam<Case> {};

// Runs the real program on a file on disk. The options come from the row's mode and the path goes
// last, behind a value such as the array name.
TEST_P(ScanhexFile, ListsAndReportsExactly) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, GetParam().file);
    std::vector<std::string> args = mode_args(GetParam().mode);
    args.push_back(path);
    expect_same_run(run_scanhex(args), GetParam().want);
}

// The fuzz target trusts the model, so the model must agree with every row.
TEST_P(ScanhexFile, ModelAgrees) {
    // Needs no file or process: the model gets the bytes and the mode directly. If a row fails
    // only here, the model is what differs from the expected result; if it fails only in the test
    // above, the program does.
    expect_same_run(reference_scanhex(GetParam().file, GetParam().mode), GetParam().want);
}

// Gives names such as Cases/ScanhexFile.ModelAgrees/SixBytes, which a test filter can pick one at
// a time. Inside the lambda, the parameter info hides the function info() from above.
INSTANTIATE_TEST_SUITE_P(Cases, ScanhexFile, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The plain listing that the tests below expect when the default mode reads the first row's file.
// It copies from cases, and objects in one file are initialised in the order of their definitions,
// so it must stay below the table.
const ScanhexResult five_bytes_listed = cases[0].want;

// Compared byte for byte in two places: as the whole standard output of a help run, and on
// standard error behind the fault of each refused command line. A change to the program's help
// text has to be repeated here exactly.
const char usage[] =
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

// The first run finds an empty working directory and must fail at opening. The second differs only
// in that the file now exists, which shows that the name is looked up in the working directory.
TEST(ScanhexCommandLine, ReadsTheFixedNameWithoutArgument) {
    TempDir dir;
    expect_same_run(run_scanhex({}, dir.path), {"", "File Open error!\n", 1});
    write_file(dir.path + "/80x80.jpg", cases[0].file);
    expect_same_run(run_scanhex({}, dir.path), five_bytes_listed);
}

TEST(ScanhexCommandLine, ArgumentNamesTheFile) {
    TempDir dir;
    // A decoy under the default name. Its single zero byte would end in a read error, so neither
    // the listing nor the open error expected below could come from falling back to it.
    write_file(dir.path + "/80x80.jpg", Bytes{0x00});
    write_file(dir.path + "/-scan.jpg", cases[0].file);
    // The leading "./" keeps a name that begins with a dash from being taken as an option.
    expect_same_run(run_scanhex({"./-scan.jpg"}, dir.path), five_bytes_listed);
    expect_same_run(run_scanhex({"missing.jpg"}, dir.path), {"", "File Open error!\n", 1});
}

// Asked-for help goes to standard output with status 0. The same text after a refused command line
// goes to standard error with status 1.
TEST(ScanhexCommandLine, Help) {
    ScanhexResult help = run_scanhex({"--help"});
    expect_same_run(help, {usage, "", 0});
    EXPECT_TRUE(help.out.ends_with("\n"));
    expect_same_run(run_scanhex({"-h"}), {usage, "", 0});
}

// Options stand anywhere; --segments and -q go with --info.
TEST(ScanhexCommandLine, OptionCombinations) {
    TempDir dir;
    write_file(dir.path + "/80x80.jpg", cases[0].file);
    // Only standard error differs from five_bytes_listed: -q drops the dots and the skip line but
    // leaves the words alone.
    const ScanhexResult quiet_listing = {five_bytes_listed.out, "", 0};
    expect_same_run(run_scanhex({"-q"}, dir.path), quiet_listing);
    expect_same_run(run_scanhex({"80x80.jpg", "-q"}, dir.path), quiet_listing);
    // Covers the long spelling of -i and a digit behind the first letter of the name, which a C
    // identifier allows.
    expect_same_run(run_scanhex({"--c-array", "scan9", "-q"}, dir.path),
                    {"#include <stdint.h>\n\nconst uint32_t scan9[] = {\n    0x01234567,\n"
                     "    0x89000000,\n};\nconst uint32_t scan9_len = 5;\n",
                     "", 0});
    // The first row's file has no end of image. Its two segments are listed, then the walk through
    // the scan data from byte 16 runs out of input. The lines already written stay, -q does not
    // hide the message, and the status is 1.
    expect_same_run(run_scanhex({"--info", "--segments", "-q"}, dir.path),
                    {"0 SOI 0\n2 SOS 12\n", "Data read error(1)\n", 1});
}

// A command line that must be rejected before a file is read. Here the name follows the same rules
// as in Case.
struct RefusedCase {
    const char* name;
    // The arguments as the program gets them, one string each, with no shell in between; an empty
    // string is thus a real, empty argument.
    std::vector<std::string> args;
    // The line before the usage, without "scanhex: " and the line end.
    std::string fault;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// The two endings that many rows share. They are std::string objects because two plain literals
// cannot be joined with +, and they must stand above refused_cases, which is built from them at
// start-up.
const std::string stdint_fault = "a name that <stdint.h> defines";
const std::string reserved_fault = "names that begin with _ are reserved for C at file scope";

// Besides the wording, the rows fix which fault wins. A keyword is reported before a library name
// or a reserved underscore, as "bool" and "_Bool" show. A repeated option is named in its second
// spelling: -i a --c-array b blames --c-array. Help blames the first other argument, so a.jpg -q
// --help names a.jpg. The argument after -i is taken as the name even if it looks like an option.
// In the terminal row, the line feed and the escape character each become one question mark, and
// the printable rest, [31m, stays.
const RefusedCase refused_cases[] = {
    {"UnknownOption", {"-x"}, "unknown option \"-x\""},
    {"NearMiss", {"--segment"}, "unknown option \"--segment\""},
    {"ValueJoinedToTheOption", {"--c-array=scan"}, "unknown option \"--c-array=scan\""},
    {"ShortOptionsJoined", {"-qi", "scan"}, "unknown option \"-qi\""},
    {"EndOfOptions", {"--", "a.jpg"}, "unknown option \"--\""},
    // The line stays one line and cannot steer a terminal.
    {"ControlCharactersShownAsQuestionMarks", {"-x\n\x1b[31m"}, "unknown option \"-x??[31m\""},
    {"SecondFile", {"a.jpg", "b.jpg"}, "a second file \"b.jpg\", after \"a.jpg\""},
    {"StandardInputTwice", {"-", "-q", "-"}, "a second file \"-\", after \"-\""},
    {"HelpBesideAnOption", {"--help", "-q"}, "--help goes alone, not with \"-q\""},
    {"HelpAfterAnOption", {"-q", "-h"}, "-h goes alone, not with \"-q\""},
    {"HelpAfterAFile", {"a.jpg", "-q", "--help"}, "--help goes alone, not with \"a.jpg\""},

    // Every option given twice, in either spelling.
    {"HelpTwice", {"-h", "--help"}, "--help given twice"},
    {"SegmentsTwice", {"--segments", "-q", "--segments"}, "--segments given twice"},
    {"ScanOnlyTwice", {"--scan-only", "--scan-only"}, "--scan-only given twice"},
    {"InfoTwice", {"--info", "--info"}, "--info given twice"},
    {"LittleEndianTwice", {"--little-endian", "--little-endian"}, "--little-endian given twice"},
    {"QuietTwice", {"-q", "-q"}, "-q given twice"},
    {"CArrayTwice", {"-i", "a", "-i", "a"}, "-i given twice"},
    {"CArrayTwiceInBothSpellings", {"-i", "a", "--c-array", "b"}, "--c-array given twice"},

    {"InfoWithScanOnly",
     {"--info", "--scan-only"},
     "--info lists no words, so --scan-only does not go with it"},
    {"InfoWithCArray",
     {"-i", "scan", "--info"},
     "--info lists no words, so -i does not go with it"},
    {"InfoWithLittleEndian",
     {"--info", "--little-endian"},
     "--info lists no words, so --little-endian does not go with it"},

    // The array's name.
    {"CArrayWithoutName", {"-i"}, "-i needs the array's name"},
    {"LongCArrayWithoutName", {"-q", "--c-array"}, "--c-array needs the array's name"},
    {"NameStartsWithADigit", {"-i", "9lives"}, "-i \"9lives\": not a C identifier"},
    {"NameWithADash", {"-i", "a-b"}, "-i \"a-b\": not a C identifier"},
    {"EmptyName", {"-i", ""}, "-i \"\": not a C identifier"},
    {"NameIsAnOption", {"-i", "-q"}, "-i \"-q\": not a C identifier"},
    {"Keyword", {"-i", "int"}, "-i \"int\": a C keyword"},
    {"UnderscoreKeyword", {"--c-array", "_Bool"}, "--c-array \"_Bool\": a C keyword"},
    {"NewerKeyword", {"-i", "nullptr"}, "-i \"nullptr\": a C keyword"},
    {"GnuKeyword", {"-i", "asm"}, "-i \"asm\": a C keyword"},
    {"PredefinedMacro", {"-i", "linux"}, "-i \"linux\": a macro that C compilers predefine"},
    {"StdintType", {"-i", "uint32_t"}, "-i \"uint32_t\": " + stdint_fault},
    {"StdintLimit", {"-i", "UINT32_MAX"}, "-i \"UINT32_MAX\": " + stdint_fault},
    {"StdintLeastType", {"-i", "int_least8_t"}, "-i \"int_least8_t\": " + stdint_fault},
    {"StdintFastLimit", {"-i", "UINT_FAST64_MAX"}, "-i \"UINT_FAST64_MAX\": " + stdint_fault},
    {"StdintPointerType", {"-i", "uintptr_t"}, "-i \"uintptr_t\": " + stdint_fault},
    {"StdintLargestLimit", {"-i", "INTMAX_MIN"}, "-i \"INTMAX_MIN\": " + stdint_fault},
    {"StdintConstantMacro", {"-i", "UINT64_C"}, "-i \"UINT64_C\": " + stdint_fault},
    {"StdintWidthMacro", {"-i", "INT8_WIDTH"}, "-i \"INT8_WIDTH\": " + stdint_fault},
    {"StdintOtherWidth", {"-i", "int24_t"}, "-i \"int24_t\": " + stdint_fault},
    {"StdintSizeLimit", {"-i", "SIZE_MAX"}, "-i \"SIZE_MAX\": " + stdint_fault},
    {"StdintWcharLimit", {"-i", "WCHAR_MIN"}, "-i \"WCHAR_MIN\": " + stdint_fault},
    {"ReservedDoubleUnderscore", {"-i", "__uint32_t"}, "-i \"__uint32_t\": " + reserved_fault},
    {"ReservedUnderscoreCapital", {"-i", "_STDINT_H"}, "-i \"_STDINT_H\": " + reserved_fault},
    {"ReservedUnderscoreLowercase", {"-i", "_tolower"}, "-i \"_tolower\": " + reserved_fault},
    {"ReservedUnderscoreAlone", {"-i", "_"}, "-i \"_\": " + reserved_fault},
    {"EntryPoint", {"-i", "main"}, "-i \"main\": the name of the program's entry point"},

    // The C library's names, a row for each kind of name and each header.
    {"LibraryNull", {"-i", "NULL"}, "-i \"NULL\": a name that <stddef.h> defines"},
    {"LibraryEof", {"-i", "EOF"}, "-i \"EOF\": a name that <stdio.h> defines"},
    {"LibraryStdin", {"-i", "stdin"}, "-i \"stdin\": a name that <stdio.h> defines"},
    {"LibraryStdout", {"-i", "stdout"}, "-i \"stdout\": a name that <stdio.h> defines"},
    {"LibraryStderr", {"-i", "stderr"}, "-i \"stderr\": a name that <stdio.h> defines"},
    {"LibraryErrno", {"-i", "errno"}, "-i \"errno\": a name that <errno.h> defines"},
    {"LibraryAssert", {"-i", "assert"}, "-i \"assert\": a name that <assert.h> defines"},
    {"LibraryFunction", {"-i", "printf"}, "-i \"printf\": a name that <stdio.h> defines"},
    {"LibraryType", {"-i", "div_t"}, "-i \"div_t\": a name that <stdlib.h> defines"},
    {"LibraryFloatForm", {"-i", "sqrtf"}, "-i \"sqrtf\": a name that <math.h> defines"},
    {"LibraryLongDoubleForm", {"-i", "cabsl"}, "-i \"cabsl\": a name that <complex.h> defines"},
    {"LibraryLimit", {"-i", "INT_MAX"}, "-i \"INT_MAX\": a name that <limits.h> defines"},
    {"LibraryC11", {"-i", "thrd_t"}, "-i \"thrd_t\": a name that <threads.h> defines"},
    {"LibraryC23", {"-i", "strdup"}, "-i \"strdup\": a name that <string.h> defines"},
    {"LibraryAlternativeSpelling", {"-i", "xor"}, "-i \"xor\": a name that <iso646.h> defines"},
    {"KeywordBeforeLibrary", {"-i", "bool"}, "-i \"bool\": a C keyword"},
    {"ErrorNumbers", {"-i", "EPERM"}, "-i \"EPERM\": a name that <errno.h> reserves"},
    {"ErrorNumbersDigit", {"-i", "E2"}, "-i \"E2\": a name that <errno.h> reserves"},
    {"Signals", {"-i", "SIGHUP"}, "-i \"SIGHUP\": a name that <signal.h> reserves"},
    {"LocaleCategories",
     {"-i", "LC_MESSAGES"},
     "-i \"LC_MESSAGES\": a name that <locale.h> reserves"},
    {"FormatMacros", {"-i", "PRIX8"}, "-i \"PRIX8\": a name that <inttypes.h> reserves"},
    {"FloatLimits", {"-i", "DBL_NORM_MAX"}, "-i \"DBL_NORM_MAX\": a name that <float.h> reserves"},
    {"AtomicTypes",
     {"-i", "atomic_int_least8_t"},
     "-i \"atomic_int_least8_t\": a name that <stdatomic.h> reserves"},
    {"ThreadFunctions", {"-i", "mtx_new"}, "-i \"mtx_new\": a name that <threads.h> reserves"},
};

// A separate fixture, because a parameterised suite has one parameter type and these rows are not
// of type Case.
class ScanhexRefused : public testing::TestWithParam<RefusedCase> {};

// One line that names the fault, then the usage, and nothing read: the
// working directory holds a file that would list.
TEST_P(ScanhexRefused, NamesTheFaultThenTheUsage) {
    TempDir dir;
    write_file(dir.path + "/80x80.jpg", cases[0].file);
    // Standard output must stay empty, so a listing of the default file would fail the row even if
    // the message were right.
    expect_same_run(run_scanhex(GetParam().args, dir.path),
                    {"", "scanhex: " + GetParam().fault + "\n" + usage, 1});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ScanhexRefused, testing::ValuesIn(refused_cases),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return info.param.name;
                         });

// Returns an anonymous in-memory file that is ready to be read from its start. The caller owns the
// descriptor and has to close it.
int memory_file_holding(const Bytes& bytes) {
    int fd = memfd_create("scanhex-in", MFD_CLOEXEC);
    // An EXPECT and not an ASSERT, since GoogleTest's ASSERT macros can only be used in functions
    // that return void. It also catches a failed memfd_create: writing to descriptor -1 returns
    // -1, which does not match the size.
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Writing leaves the offset at the end of the file. Without this step a reader that shares the
    // descriptor's offset would find the end of the input at once.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// "-" is standard input, whatever stands there; "./-" is a file of that name.
TEST(ScanhexStandardInput, ReadsAFileOrAPipe) {
    int file = memory_file_holding(cases[0].file);
    expect_same_run(run_scanhex({"-"}, ".", file), five_bytes_listed);
    // The first run read through the same open file and moved its offset to the end, so the second
    // needs it back at the start.
    lseek(file, 0, SEEK_SET);
    // A lone dash counts as the file and not as an option, and it may stand between options.
    expect_same_run(run_scanhex({"-q", "-", "-i", "scan"}, ".", file),
                    {"#include <stdint.h>\n\nconst uint32_t scan[] = {\n    0x01234567,\n"
                     "    0x89000000,\n};\nconst uint32_t scan_len = 5;\n",
                     "", 0});
    close(file);

    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    // The 21 bytes fit in the pipe's buffer, so this write finishes although nothing reads yet.
    ASSERT_EQ(write(pipe_ends[1], cases[0].file.data(), cases[0].file.size()),
              static_cast<ssize_t>(cases[0].file.size()));
    // Must come before the run: a pipe reports its end only when no write end is open, and scanhex
    // would otherwise wait for more data while the test waits for scanhex.
    close(pipe_ends[1]);
    // A pipe cannot seek, so this shows that --segments and the header skip work by reading alone.
    // The file has no segment before its scan, so the dots and the skip line equal those of the
    // byte search.
    expect_same_run(run_scanhex({"--segments", "-"}, ".", pipe_ends[0]),
                    {five_bytes_listed.out, "..skip 12 bytes\n", 0});
    close(pipe_ends[0]);

    TempDir dir;
    write_file(dir.path + "/-", cases[0].file);
    expect_same_run(run_scanhex({"./-"}, dir.path), five_bytes_listed);
}

TEST(ScanhexStandardInput, ClosedInputCannotBeOpened) {
    // The result is the same as for a missing file. There is no dot, because the failure comes
    // before the first search step.
    expect_same_run(run_scanhex({"-"}, ".", no_input), {"", "File Open error!\n", 1});
}

// A pipe that another program left non-blocking has no data for a while:
// scanhex waits for it instead of taking that for a read error. The rest of
// the file goes in once the skip line shows that the header was read.
TEST(ScanhexStandardInput, WaitsOnANonBlockingPipe) {
    // O_NONBLOCK applies to both ends. While the write end is open, reading the empty pipe fails
    // with EAGAIN and does not report the end of the file.
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK), 0);
    // Only the 16 header bytes go in, so scanhex can get as far as its skip line and must then
    // wait for the scan data.
    ASSERT_EQ(write(pipe_ends[1], scan_start.data(), scan_start.size()),
              static_cast<ssize_t>(scan_start.size()));
    int out_fd = memfd_create("scanhex-out", MFD_CLOEXEC);
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    // Starts the program without waiting for it, since the test has to feed the pipe while it
    // runs. The two memory files collect its output until it ends.
    int pid = start_scanhex({"-"}, ".", out_fd, err_fd, pipe_ends[0]);
    close(pipe_ends[0]);
    // Up to 10 s for the skip line, "..skip 12 bytes\n".
    for (int tries = 0; tries < 10000 && lseek(err_fd, 0, SEEK_END) < 16; ++tries) usleep(1000);
    // The same five bytes that the first row has behind scan_start, so a run that waited properly
    // must give exactly five_bytes_listed.
    const unsigned char rest[] = {0x01, 0x23, 0x45, 0x67, 0x89};
    ASSERT_EQ(write(pipe_ends[1], rest, sizeof rest), static_cast<ssize_t>(sizeof rest));
    // Ends the input. Until then scanhex has to expect more bytes, and wait_scanhex below would
    // not return.
    close(pipe_ends[1]);
    int status = wait_scanhex(pid);
    // Both texts are taken only after the program has ended, when they are complete.
    expect_same_run({take_text(out_fd), take_text(err_fd), status}, five_bytes_listed);
}

// A directory opens but cannot be read, which ends the search like the end of
// the file.
TEST(ScanhexCommandLine, DirectoryFailsAtTheFirstRead) {
    TempDir dir;
    // Gives the same result as the EmptyFile row: the open succeeds, so the failure is a read
    // error after the first dot and not "File Open error!".
    expect_same_run(run_scanhex({dir.path}), {"", ".Data read error(1)\n", 1});
}

// Runs scanhex with its standard output on a descriptor that the caller supplies and still owns,
// so one descriptor can serve several runs. Nothing is read back from it, so the out field of the
// result is just empty.
ScanhexResult run_into(int out_fd, const std::vector<std::string>& args) {
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    // The status goes into a variable first, so the program has ended before its messages are
    // read. Braced values are evaluated from left to right, and a wait written inside the braces
    // below would come after take_text.
    int status = wait_scanhex(start_scanhex(args, ".", out_fd, err_fd));
    return {"", take_text(err_fd), status};
}

TEST(ScanhexWriteFailure, FullDeviceIsAnError) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, cases[0].file);
    // Each write to /dev/full fails with "no space left on device", so even the 18 bytes of this
    // listing cannot be delivered.
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    expect_same_run(run_into(full, {path}), {"", "..skip 12 bytes\nData write error\n", 1});
    // Help reads no file, so the write error stands without dots or a skip line.
    expect_same_run(run_into(full, {"--help"}), {"", "Data write error\n", 1});
    expect_same_run(run_into(full, {"-i", "scan", path}),
                    {"", "..skip 12 bytes\nData write error\n", 1});
    // The file has no end of image, so on a working output this run ends in "Data read error(1)",
    // as OptionCombinations expects. Here the write error is the only message.
    expect_same_run(run_into(full, {"--info", path}), {"", "Data write error\n", 1});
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
    // With the only read end closed, a write to the pipe fails with EPIPE from the start. Unlike
    // the full device, this must give no "Data write error", only status 1.
    close(pipe_ends[0]);
    expect_same_run(run_into(pipe_ends[1], {path}), {"", "..skip 12 bytes\n", 1});
    close(pipe_ends[1]);
}

// As "scanhex file | head -c 9": the reader leaves in the middle of a long
// listing.
TEST(ScanhexWriteFailure, ReaderLeavingMidwayEndsQuietly) {
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    // 4 << 20 is 4,194,304 bytes, or 1,048,576 words of nine characters each with the line end.
    // These 9,437,184 bytes are far more than a pipe buffers by default, so scanhex is still
    // writing when the reader leaves.
    write_file(path, cat({scan_start, repeat(0x5A, 4 << 20)}));
    int pipe_ends[2];
    // O_CLOEXEC matters for the read end, which is still open when scanhex starts. If the program
    // inherited it, the pipe would keep a reader after the close below, and scanhex would block on
    // the full pipe for good.
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    int err_fd = memfd_create("scanhex-err", MFD_CLOEXEC);
    int pid = start_scanhex({path}, ".", pipe_ends[1], err_fd);
    // Leaves scanhex as the only writer. If it ended without output, the read below would then see
    // the end of the pipe and would not hang.
    close(pipe_ends[1]);
    // Nine characters are exactly one line: eight hexadecimal digits and the line end.
    char first[9];
    ASSERT_EQ(read(pipe_ends[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
    EXPECT_EQ(std::string(first, sizeof first), "5A5A5A5A\n");
    // Has to happen before the wait. scanhex may be blocked on the full pipe, and only losing its
    // reader makes that write return with an error; in the other order both processes would wait
    // for each other.
    close(pipe_ends[0]);
    EXPECT_EQ(wait_scanhex(pid), 1);
    // The skip line was written before the listing began and is all that may appear: a reader that
    // leaves midway is treated like one that was gone from the start.
    EXPECT_EQ(take_text(err_fd), "..skip 12 bytes\n");
}

} // namespace
