// scanhex on files that a real encoder made: libjpeg writes baseline,
// progressive, grayscale and restart-interval files, the test finds the scan
// data by walking the segment structure and reads the listing back into bytes.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

struct Encoding {
    const char* name;
    int width;
    int height;
    bool gray;
    bool progressive;
    unsigned restart_rows;
};

void PrintTo(const Encoding& e, std::ostream* os) {
    *os << e.name;
}

const Encoding encodings[] = {
    {"Baseline80x80", 80, 80, false, false, 0}, {"Progressive80x80", 80, 80, false, true, 0},
    {"Gray80x80", 80, 80, true, false, 0},      {"RestartIntervals80x80", 80, 80, false, false, 1},
    {"Baseline1x1", 1, 1, false, false, 0},     {"Progressive1x1Gray", 1, 1, true, true, 0},
};

// A picture with edges and noise, so the scan holds stuffed bytes too.
Bytes encode(const Encoding& e) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = static_cast<JDIMENSION>(e.width);
    cinfo.image_height = static_cast<JDIMENSION>(e.height);
    cinfo.input_components = e.gray ? 1 : 3;
    cinfo.in_color_space = e.gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (e.progressive) jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = static_cast<int>(e.restart_rows);
    jpeg_start_compress(&cinfo, TRUE);

    unsigned seed = 12345;
    Bytes row(static_cast<size_t>(e.width * cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = static_cast<int>(cinfo.next_scanline);
        for (size_t i = 0; i < row.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            int x = static_cast<int>(i) / cinfo.input_components;
            int edge = (x / 8 + y / 8) % 2 ? 200 : 40;
            row[i] = static_cast<unsigned char>(edge + (seed >> 16) % 48);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(data, data + size);
    free(data);
    return file;
}

struct ScanStart {
    size_t marker;
    unsigned length;
};

// Walks the segments from the start of image to the first start of scan.
ScanStart first_scan(const Bytes& file) {
    EXPECT_TRUE(file.size() > 4 && file[0] == 0xFF && file[1] == 0xD8);
    size_t at = 2;
    while (at + 4 <= file.size()) {
        EXPECT_EQ(file[at], 0xFF) << "no marker at " << at;
        unsigned code = file[at + 1];
        unsigned length = file[at + 2] * 256u + file[at + 3];
        if (code == 0xDA) return {at, length};
        at += 2 + length;
    }
    ADD_FAILURE() << "no start of scan";
    return {file.size(), 0};
}

// The listing read back into bytes: the words in order, with the completion
// zeros still on.
Bytes read_words(const std::string& listing) {
    Bytes bytes;
    for (size_t at = 0; at < listing.size(); at += 9) {
        std::string line = listing.substr(at, 9);
        EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), 8u) << "bad line " << line;
        EXPECT_EQ(line.back(), '\n');
        for (int i = 0; i < 8; i += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<ScanhexMode> listing_modes() {
    std::vector<ScanhexMode> modes(6);
    modes[1].segments = modes[2].segments = modes[3].segments = true;
    modes[2].scan_only = modes[3].scan_only = true;
    modes[3].c_array = "image";
    modes[3].little_endian = modes[3].quiet = true;
    modes[4].info = true;
    modes[5].scan_only = true;
    return modes;
}

// What a camera writes: an APP1 segment right after the start of image holds
// the EXIF data, a TIFF structure whose second directory points at a
// thumbnail, itself a whole JPEG with a start of scan of its own.
Bytes with_exif_thumbnail(const Bytes& image, const Bytes& thumbnail) {
    auto u16 = [](Bytes& to, unsigned value) {
        to.push_back(static_cast<unsigned char>(value & 0xFF));
        to.push_back(static_cast<unsigned char>(value >> 8));
    };
    auto u32 = [&](Bytes& to, uint32_t value) {
        u16(to, value & 0xFFFF);
        u16(to, value >> 16);
    };
    // Little-endian TIFF: header, an empty first directory, then a second
    // one with the thumbnail's offset and length, then the thumbnail.
    Bytes tiff = {'I', 'I', 42, 0};
    u32(tiff, 8);
    u16(tiff, 0);
    u32(tiff, 14);
    u16(tiff, 2);
    const uint32_t thumbnail_at = 14 + 2 + 2 * 12 + 4;
    for (unsigned tag : {0x0201u, 0x0202u}) {
        u16(tiff, tag);
        u16(tiff, 4); // a 32-bit count
        u32(tiff, 1);
        u32(tiff, tag == 0x0201 ? thumbnail_at : static_cast<uint32_t>(thumbnail.size()));
    }
    u32(tiff, 0);
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());

    Bytes app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    size_t length = app1.size() - 2;
    EXPECT_LT(length, 65536u);
    app1[2] = static_cast<unsigned char>(length >> 8);
    app1[3] = static_cast<unsigned char>(length & 0xFF);

    Bytes file = {0xFF, 0xD8};
    file.insert(file.end(), app1.begin(), app1.end());
    file.insert(file.end(), image.begin() + 2, image.end());
    return file;
}

TEST(ScanhexCameraJpeg, SegmentsListTheMainImageNotTheThumbnail) {
    Bytes image = encode({"Image", 80, 80, false, false, 0});
    Bytes thumbnail = encode({"Thumbnail", 16, 16, false, false, 0});
    Bytes file = with_exif_thumbnail(image, thumbnail);
    // The walk of the test goes by the segment lengths too.
    ScanStart scan = first_scan(file);
    size_t data_at = scan.marker + 2 + scan.length;
    ASSERT_GT(scan.marker, 4 + thumbnail.size());
    ASSERT_GE(file.size(), data_at + 2);
    ASSERT_EQ(file[file.size() - 2], 0xFF);
    ASSERT_EQ(file[file.size() - 1], 0xD9);

    TempDir dir;
    std::string path = dir.path + "/camera.jpg";
    write_file(path, file);

    // The byte search stops inside the thumbnail, as it always did.
    ScanhexResult searched = run_scanhex({path});
    expect_same_run(searched, reference_scanhex(file));
    EXPECT_GT(read_words(searched.out).size(), file.size() - data_at + thumbnail.size() / 2);

    ScanhexResult got = run_scanhex({"--segments", "--scan-only", path});
    expect_same_run(got, reference_scanhex(file, listing_modes()[2]));
    Bytes data(file.begin() + static_cast<long>(data_at), file.end() - 2);
    Bytes listed = read_words(got.out);
    ASSERT_EQ(listed.size(), (data.size() + 3) / 4 * 4);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), listed.begin()));
    EXPECT_EQ(got.err.substr(got.err.find('s')),
              "skip " + std::to_string(scan.length) + " bytes\n");

    // --info shows the APP1 segment with the thumbnail inside as one line.
    ScanhexResult segments = run_scanhex({"--info", path});
    EXPECT_EQ(segments.status, 0);
    std::string app1_line = "2 APP1 " + std::to_string(file[4] * 256 + file[5]) + "\n";
    EXPECT_EQ(segments.out.substr(0, 8 + app1_line.size()), "0 SOI 0\n" + app1_line);
    EXPECT_NE(
        segments.out.find(std::to_string(scan.marker) + " SOS " + std::to_string(scan.length)),
        std::string::npos);
    EXPECT_TRUE(segments.out.ends_with("\n" + std::to_string(file.size() - 2) + " EOI 0\n"))
        << segments.out;
}

class ScanhexJpeg : public testing::TestWithParam<Encoding> {};

TEST_P(ScanhexJpeg, ListsTheBytesBehindTheScanHeader) {
    Bytes file = encode(GetParam());
    ScanStart scan = first_scan(file);
    Bytes data(file.begin() + static_cast<long>(scan.marker + 2 + scan.length), file.end());
    ASSERT_FALSE(data.empty());

    TempDir dir;
    write_file(dir.path + "/80x80.jpg", file);
    ScanhexResult got = run_scanhex({}, dir.path);
    EXPECT_EQ(got.status, 0);

    Bytes listed = read_words(got.out);
    ASSERT_EQ(listed.size(), (data.size() + 3) / 4 * 4);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), listed.begin()));
    EXPECT_TRUE(std::all_of(listed.begin() + static_cast<long>(data.size()), listed.end(),
                            [](unsigned char byte) { return byte == 0; }));
    EXPECT_EQ(got.out.size() % 9, 0u);

    std::string skip = "skip " + std::to_string(scan.length) + " bytes\n";
    ASSERT_GE(got.err.size(), skip.size() + 1);
    EXPECT_EQ(got.err.substr(got.err.size() - skip.size()), skip);
    // The dots are the search steps: at most one per byte up to the marker.
    std::string dots = got.err.substr(0, got.err.size() - skip.size());
    EXPECT_EQ(dots.find_first_not_of('.'), std::string::npos);
    EXPECT_LE(dots.size(), scan.marker + 1);
    expect_same_run(got, reference_scanhex(file));
}

// Every mode on the encoder's files, against the reference model.
TEST_P(ScanhexJpeg, EveryModeAgreesWithTheModel) {
    Bytes file = encode(GetParam());
    TempDir dir;
    std::string path = dir.path + "/input.jpg";
    write_file(path, file);
    for (ScanhexMode mode : listing_modes()) {
        std::vector<std::string> args = mode_args(mode);
        SCOPED_TRACE(testing::PrintToString(args));
        args.push_back(path);
        expect_same_run(run_scanhex(args), reference_scanhex(file, mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, ScanhexJpeg, testing::ValuesIn(encodings),
                         [](const testing::TestParamInfo<Encoding>& info) {
                             return info.param.name;
                         });

} // namespace
