// scanhex on files that a real encoder made: libjpeg writes baseline,
// progressive, grayscale and restart-interval files, the test finds the scan
// data by walking the segment structure and reads the listing back into bytes.
#include "run_scanhex.h"

#include <gtest/gtest.h>

#include <algorithm>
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

INSTANTIATE_TEST_SUITE_P(Encodings, ScanhexJpeg, testing::ValuesIn(encodings),
                         [](const testing::TestParamInfo<Encoding>& info) {
                             return info.param.name;
                         });

} // namespace
