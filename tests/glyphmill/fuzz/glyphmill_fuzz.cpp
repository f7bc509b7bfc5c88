// libFuzzer target: takes the input as a font file (TrueType, CFF, PCF, BDF, FON or anything
// else FreeType may take it for) and runs the program on it, as `glyphmill --font-file FILE
// -o -` with options chosen by the input, through the Linux layer: font choice, the capture
// window, the ink check, the writer and the check of the tables. Whenever the run writes a
// file, the written text must parse and its tables must agree with each other; a run must end
// with status 1 or 2 and never write part of a file. The sanitizers watch the program, the
// layer and FreeType's use of it.
//
// The last byte of the input chooses the size, weight, slant and code page, among them the code
// pages of the scripts whose characters the layer shapes through the font's GSUB table. It stays
// part of the font file: a font seldom cares about its last byte, so the seeds remain valid fonts
// and mutations of that byte explore the options.
#include "font_file.h"
#include "run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Inputs this large are captured over a window of codes only, as --range asks: drawing and
// reading back all 256 glyphs of an outline font takes too long for a fuzzer's run. The small
// bitmap seeds are still captured whole.
constexpr size_t large_input = 16 * 1024;
constexpr int codes_of_large_input = 32;

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
    fprintf(stderr, "%s %s\n", what, detail.c_str());
    abort();
}

int memory_file(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) fail("memfd_create");
    return fd;
}

// The options the last byte chooses, in front of the font file.
std::string options_from(uint8_t choice, size_t input_size) {
    static const char* const sizes[8] = {
        "--pixels 11", "--pixels 8", "--pixels 16", "--cell 13", "--cell 20",
        "--cell 1",    "",           "--pixels 40"};
    std::string options = sizes[choice & 7];
    if ((choice >> 3) & 1) options += " --bold";
    if ((choice >> 5) & 1) options += " --italic";
    if ((choice >> 7) & 1)
        options += (choice >> 4) & 1 ? " --charset thai" : " --charset arabic";
    else if ((choice >> 6) & 1)
        options += " --charset oem";
    if (input_size > large_input) {
        int first = int(input_size % (256 - codes_of_large_input));
        options += " --range " + std::to_string(first) + "-" +
                   std::to_string(first + codes_of_large_input - 1);
    }
    return options;
}

// The written file must hold tables that a reader can rely on.
void expect_consistent(const std::string& text) {
    ParsedFontFile parsed;
    std::string error;
    if (!parse_font_file(text, parsed, error)) fail("written file does not parse:", error);
    if (!check_font_tables(parsed, error)) fail("written tables disagree:", error);
}

std::string read_back(FILE* stream) {
    std::string text(size_t(ftell(stream)), '\0');
    rewind(stream);
    if (fread(text.data(), 1, text.size(), stream) != text.size()) fail("read back");
    return text;
}

} // namespace

// The fonts the run may fall back on are Windows' own only, so every run sees the same few.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string folder = "/tmp/glyphmill-fuzz-fonts-" + std::to_string(getpid());
    std::string conf = folder + ".conf";
    FILE* file = fopen(conf.c_str(), "w");
    if (!file) fail("cannot write", conf);
    fprintf(file, "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n",
            folder.c_str());
    fclose(file);
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int input = memory_file("glyphmill-font");
    static std::string path = "/proc/self/fd/" + std::to_string(input);
    if (size == 0) return 0;
    if (ftruncate(input, 0) != 0 || pwrite(input, data, size, 0) != static_cast<ssize_t>(size))
        fail("cannot write the font file");
    std::string tail = options_from(data[size - 1], size) + " -o - --font-file " + path;
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    if (!out || !err) fail("tmpfile");
    int status = glyphmill_run(nullptr, tail.c_str(), out, err);
    std::string text = read_back(out);
    if (status == 1)
        expect_consistent(text);
    else if (status != 2 || !text.empty())
        fail("a run ends with 1 and a whole file, or 2 and none:", read_back(err));
    fclose(out);
    fclose(err);
    return 0;
}
