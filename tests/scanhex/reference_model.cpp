/*
 * Computes, from a file held in memory and a set of options, the standard output, standard error
 * and exit status that scanhex should give, so that the tests can compare a real run with it. One
 * cursor moves forward over the bytes, either through a plain search for 0xFF 0xDA or through a
 * walk along the segment chain. Both ways meet at the scan header's length, after which the rest
 * is listed as 32-bit words. Failures return early with the text gathered so far. The same options
 * also turn into command line words, which keeps the run and the model on one mode.
 */
#include "reference_model.h"

#include <cstdint>
#include <cstdio>

namespace {

struct MarkerName {
    int code;
    const char* name;
};

const MarkerName marker_names[] = {
    {0x01, "TEM"},   {0xC0, "SOF0"},  {0xC1, "SOF1"},  {0xC2, "SOF2"},  {0xC3, "SOF3"},
    {0xC4, "DHT"},   {0xC5, "SOF5"},  {0xC6, "SOF6"},  {0xC7, "SOF7"},  {0xC8, "JPG"},
    {0xC9, "SOF9"},  {0xCA, "SOF10"}, {0xCB, "SOF11"}, {0xCC, "DAC"},   {0xCD, "SOF13"},
    {0xCE, "SOF14"}, {0xCF, "SOF15"}, {0xD0, "RST0"},  {0xD1, "RST1"},  {0xD2, "RST2"},
    {0xD3, "RST3"},  {0xD4, "RST4"},  {0xD5, "RST5"},  {0xD6, "RST6"},  {0xD7, "RST7"},
    {0xD8, "SOI"},   {0xD9, "EOI"},   {0xDA, "SOS"},   {0xDB, "DQT"},   {0xDC, "DNL"},
    {0xDD, "DRI"},   {0xDE, "DHP"},   {0xDF, "EXP"},   {0xE0, "APP0"},  {0xE1, "APP1"},
    {0xE2, "APP2"},  {0xE3, "APP3"},  {0xE4, "APP4"},  {0xE5, "APP5"},  {0xE6, "APP6"},
    {0xE7, "APP7"},  {0xE8, "APP8"},  {0xE9, "APP9"},  {0xEA, "APP10"}, {0xEB, "APP11"},
    {0xEC, "APP12"}, {0xED, "APP13"}, {0xEE, "APP14"}, {0xEF, "APP15"}, {0xF0, "JPG0"},
    {0xF1, "JPG1"},  {0xF2, "JPG2"},  {0xF3, "JPG3"},  {0xF4, "JPG4"},  {0xF5, "JPG5"},
    {0xF6, "JPG6"},  {0xF7, "JPG7"},  {0xF8, "JPG8"},  {0xF9, "JPG9"},  {0xFA, "JPG10"},
    {0xFB, "JPG11"}, {0xFC, "JPG12"}, {0xFD, "JPG13"}, {0xFE, "COM"},
};

// Codes outside the table, 0x02 to 0xBF, come out as RES; 0x00 and 0xFF never get here, because
// the walk handles them first.
const char* name_of(int code) {
    for (const MarkerName& marker : marker_names)
        if (marker.code == code) return marker.name;
    return "RES";
}

bool is_restart(int code) {
    return code >= 0xD0 && code <= 0xD7;
}

// Little-endian reverses the four bytes before printing: 01 02 03 04 gives 04030201, and a last
// word of AB with three filling zeros gives 000000AB. The longer form takes 16 characters and the
// terminator, well within the buffer.
std::string word_line(const unsigned char bytes[4], const ScanhexMode& mode) {
    char line[32];
    int order[4] = {0, 1, 2, 3};
    if (mode.little_endian) order[0] = 3, order[1] = 2, order[2] = 1, order[3] = 0;
    snprintf(line, sizeof line,
             mode.c_array.empty() ? "%02X%02X%02X%02X\n" : "    0x%02X%02X%02X%02X,\n",
             bytes[order[0]], bytes[order[1]], bytes[order[2]], bytes[order[3]]);
    return line;
}

} // namespace

// An empty c_array means no array was asked for. The name has to follow -i as a word of its own.
std::vector<std::string> mode_args(const ScanhexMode& mode) {
    std::vector<std::string> args;
    if (mode.segments) args.push_back("--segments");
    if (mode.scan_only) args.push_back("--scan-only");
    if (mode.info) args.push_back("--info");
    if (!mode.c_array.empty()) args.insert(args.end(), {"-i", mode.c_array});
    if (mode.little_endian) args.push_back("--little-endian");
    if (mode.quiet) args.push_back("-q");
    return args;
}

ScanhexResult reference_scanhex(std::span<const unsigned char> file, const ScanhexMode& mode) {
    size_t at = 0;
    // At the end of the file this returns -1 and leaves the cursor where it is, so a byte value of
    // 0xFF can't be mistaken for the end.
    auto next = [&]() -> int { return at < file.size() ? file[at++] : -1; };
    // Every search step writes one dot, and all steps come before any message.
    size_t steps = 0;
    std::string messages;
    std::string lines;
    bool quiet = mode.quiet || mode.info;
    auto err = [&](const std::string& last) {
        std::string text;
        text.reserve(steps + messages.size() + 32);
        text.assign(quiet ? 0 : steps, '.');
        text += messages;
        text += last;
        return text;
    };
    // Only --info fills lines, so a failure there still shows the segments found before it; in the
    // other modes a failure lists nothing.
    auto fail = [&](const std::string& text) { return ScanhexResult{lines, err(text), 1}; };
    auto chain_error = [&](size_t offset, const char* what) {
        return fail("Segment error at byte " + std::to_string(offset) + ": " + what + "\n");
    };
    auto segment_line = [&](size_t offset, int code, int length) {
        lines += std::to_string(offset) + " " + name_of(code) + " " + std::to_string(length) + "\n";
    };

    // With --info the loop below is left only by returning; with --segments alone it breaks at the
    // start of scan and goes on to the shared code.
    if (mode.segments || mode.info) {
        // The chain begins with the start of image, each marker one step.
        ++steps;
        int first = next();
        if (first < 0) return fail("Data read error(1)\n");
        if (first != 0xFF) return chain_error(0, "no start of image");
        int second = next();
        if (second < 0) return fail("Data read error(2)\n");
        if (second != 0xD8) return chain_error(0, "no start of image");
        if (mode.info) segment_line(0, 0xD8, 0);
        size_t marker = 0;
        bool after_scan = false;
        for (;;) {
            if (!after_scan) {
                ++steps;
                marker = at;
                int byte = next();
                if (byte < 0) return fail("Data read error(1)\n");
                if (byte != 0xFF) return chain_error(marker, "no marker");
            }
            after_scan = false;
            int code = next();
            // Extra 0xFF bytes are fill, and the marker's offset is that of the last one: for FF
            // FF DA at 10 it is 11.
            while (code == 0xFF) {
                marker = at - 1;
                code = next();
            }
            if (code < 0) return fail("Data read error(2)\n");
            if (code == 0x00) return chain_error(marker, "no marker");
            if (code == 0xD8) return chain_error(marker, "second start of image");
            if (code == 0xD9) {
                if (!mode.info) return chain_error(marker, "end of image before the scan");
                segment_line(marker, code, 0);
                return {lines, "", 0};
            }
            // These markers carry no length, so the next marker must follow at once.
            if (code == 0x01 || is_restart(code)) {
                if (mode.info) segment_line(marker, code, 0);
                continue;
            }
            // The length stays unread here, because the code after the search reads it with its
            // own error numbers.
            if (code == 0xDA && !mode.info) break;
            int high = next();
            int low = next();
            if (high < 0 || low < 0) return fail("Data read error(1)\n");
            int length = high * 256 + low;
            if (length < 2) return chain_error(marker, "segment length below 2");
            if (mode.info) segment_line(marker, code, length);
            for (int left = length - 2; left > 0; --left)
                if (next() < 0) return fail("Data read error(1)\n");
            if (code != 0xDA) continue;
            // The scan's data runs to the first marker other than RST0-RST7;
            // 0xFF 0x00 is a data byte.
            for (;;) {
                int byte = next();
                if (byte < 0) return fail("Data read error(1)\n");
                if (byte != 0xFF) continue;
                int following = next();
                if (following < 0) return fail("Data read error(2)\n");
                if (following == 0x00 || is_restart(following)) continue;
                // Both bytes have been read, so the 0xFF lies two back. Stepping back one lets the
                // outer loop read the following byte as the code, or as fill if it is another
                // 0xFF.
                marker = at - 2;
                --at;
                after_scan = true;
                break;
            }
        }
    } else {
        for (;;) {
            ++steps;
            int first = next();
            if (first < 0) return fail("Data read error(1)\n");
            if (first != 0xFF) continue;
            // The byte after an 0xFF is used up whatever it is, so FF FF DA is passed over here,
            // although the segment walk accepts it.
            int code = next();
            if (code < 0) return fail("Data read error(2)\n");
            if (code == 0xDA) break;
        }
    }
    int high = next();
    if (high < 0) return fail("Data read error(3)\n");
    int low = next();
    if (low < 0) return fail("Data read error(4)\n");
    int length = high * 256 + low;
    // -q leaves nothing but the failures.
    if (!quiet) messages = "skip " + std::to_string(length) + " bytes\n";
    // The subtraction wraps for lengths 0 and 1: length 1 leaves 4294967295 bytes to skip, so a
    // shorter file ends in error 5, after the skip message.
    for (uint32_t left = static_cast<uint32_t>(length - 2); left > 0; --left)
        if (next() < 0) return fail("Data read error(5)\n");

    // The bytes listed: all that follow, or with --scan-only those before the
    // first 0xFF that a byte other than 0x00 or RST0-RST7 follows.
    size_t end = file.size();
    if (mode.scan_only) {
        // A lone 0xFF as the last byte has no follower and is still listed. Without an ending
        // marker the data runs to the end of the file.
        for (size_t i = at; i + 1 < file.size(); ++i) {
            if (file[i] != 0xFF) continue;
            if (file[i + 1] != 0x00 && !is_restart(file[i + 1])) {
                end = i;
                break;
            }
            // Steps over the 0x00 or restart code, which belongs to the pair just checked.
            ++i;
        }
    }
    std::string out;
    if (!mode.c_array.empty())
        out = "#include <stdint.h>\n\nconst uint32_t " + mode.c_array + "[] = {\n";
    size_t count = end - at;
    // A last word is filled up with zeros; a C array has at least one word.
    size_t words = (count + 3) / 4;
    if (words == 0 && !mode.c_array.empty()) words = 1;
    // Five bytes make (5 + 3) / 4 = 2 words, the second with one byte and three zeros.
    for (size_t word = 0; word < words; ++word) {
        unsigned char bytes[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && 4 * word + k < count; ++k) bytes[k] = file[at + 4 * word + k];
        out += word_line(bytes, mode);
    }
    // The length counts data bytes without the filling zeros, so empty data gives one zero word
    // and a length of 0.
    if (!mode.c_array.empty())
        out += "};\nconst uint32_t " + mode.c_array + "_len = " + std::to_string(count) + ";\n";
    return {out, err(""), 0};
}
