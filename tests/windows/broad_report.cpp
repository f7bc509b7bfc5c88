/*
 * Sorts runs by outcome and prints the figures followed by the runs under each cause. The tests in
 * broad_report go from runs that say nothing, through refusals and differing fonts, to captures
 * drawn from the same font, and each outcome ends its turn of the loop, so a run is listed under
 * one cause at most. Only same-font captures are parsed and compared glyph by glyph; the other
 * outcomes rest on the paths, the last error lines and the bytes of the files.
 */
#include "broad_report.h"

#include "agreement.h"
#include "capture_reader.h"
#include "test_files.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drops each carriage return, wherever it stands: remove moves the kept characters forward and
// erase cuts off the leftover tail.
std::string without_carriage_returns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool ends_with(const std::string& text, const std::string& end) {
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The Linux build draws BDF and PCF fonts pixel for pixel; Windows cannot, and falls back.
bool linux_only_format(const std::string& font) {
    for (const char* end : {".pcf", ".pcf.gz", ".bdf", ".bdf.gz"})
        if (ends_with(font, end)) return true;
    return false;
}

// What kinds of difference a comparison of two captures of the same font found.
std::string difference_kinds(const FaceAgreement& agreement) {
    std::string kinds;
    auto add = [&](const char* kind) { kinds += kinds.empty() ? kind : std::string(", ") + kind; };
    // The range line begins with "codes ", while the missing line begins with its number, as in "3
    // codes missing on Linux:", so the two are not confused. The line on offset tables matches no
    // test.
    for (const std::string& line : agreement.differences) {
        if (line.rfind("tag ", 0) == 0)
            add("maximum width or height");
        else if (line.rfind("codes ", 0) == 0)
            add("character range");
        else if (line.find("codes missing") != std::string::npos)
            add("codes missing");
        else if (line.find("widths differ") != std::string::npos)
            add("widths");
        else if (line.find("pictures differ") != std::string::npos)
            add("pictures");
    }
    // Reached when the bytes differ but no recognised line was found, for example when only the
    // offset tables differ.
    return kinds.empty() ? "elsewhere in the file" : kinds;
}

// "N (P%)" of the whole, to one decimal.
std::string share(int part, int whole) {
    char text[64];
    // 100.0 keeps the division out of integers: 1 of 8 gives "1 (12.5%)". A whole of 0 would
    // divide by zero, so it gives "0 (0.0%)".
    snprintf(text, sizeof text, "%d (%.1f%%)", part, whole ? 100.0 * part / whole : 0.0);
    return text;
}

// Wine's made-up italic of bitmap fonts, for one, differs from run to run: such a run says
// nothing about the Linux build.
bool windows_reproducible(const BroadRun& run) {
    if (!run.windows_twice) return true;
    // An empty path means no capture, so there is nothing to read: two refusals count as
    // reproducible, one refusal beside one capture does not.
    if (run.windows_file.empty() || run.windows_again.empty())
        return run.windows_file.empty() && run.windows_again.empty();
    return read_file(run.windows_file) == read_file(run.windows_again);
}

// Wine under load now and then cannot map the shared user data and never starts the program;
// wine-batch.sh runs such a run again, and one that still failed says nothing of either build.
bool wine_did_not_start(const BroadRun& run) {
    return run.windows_file.empty() &&
           run.windows_line.find("failed to map the shared user data") != std::string::npos;
}

} // namespace

std::string broad_report(const std::vector<BroadRun>& runs) {
    int counted = 0, identical = 0, refused_alike = 0, same_font = 0, same_font_identical = 0,
        glyphs = 0, glyphs_identical = 0;
    std::map<std::string, std::vector<std::string>> causes;
    for (const BroadRun& run : runs) {
        std::string label = "\"" + run.tail + "\"";
        if (!windows_reproducible(run)) {
            causes["Windows differs from itself (left out)"].push_back(label);
            continue;
        }
        if (wine_did_not_start(run)) {
            causes["Wine did not start, after retries (left out)"].push_back(label + ": " +
                                                                             run.windows_line);
            continue;
        }
        // Counted only past the two exclusions above, so runs left out do not weigh on the
        // percentages.
        ++counted;
        if (run.linux_file.empty() && run.windows_file.empty()) {
            std::string line = label + ": Linux \"" + run.linux_line + "\"";
            // Two empty lines are equal too, but silence on both sides does not show the same
            // refusal, so it is listed as a difference.
            if (!run.linux_line.empty() && run.linux_line == run.windows_line) {
                ++refused_alike;
                causes["refused alike with the same line (agreements)"].push_back(line);
            } else {
                causes["both refused, not with the same line"].push_back(line + ", Windows \"" +
                                                                         run.windows_line + "\"");
            }
            continue;
        }
        if (run.linux_file.empty() || run.windows_file.empty()) {
            auto side = [](const std::string& file, const std::string& line) {
                return file.empty() ? "none (\"" + line + "\")" : std::string("wrote one");
            };
            causes["one build refused"].push_back(
                label + ": Linux " + side(run.linux_file, run.linux_line) + ", Windows " +
                side(run.windows_file, run.windows_line));
            continue;
        }
        std::string linux_text = read_file(run.linux_file);
        // Only the Windows text loses its carriage returns; one in the Linux text still counts as
        // a difference.
        std::string windows_text = without_carriage_returns(read_file(run.windows_file));
        bool bytes =
            base_name(run.linux_file) == base_name(run.windows_file) && linux_text == windows_text;
        // Added before the fonts are compared, so a run whose builds opened different fonts can
        // still be byte-identical; same_font_identical below counts just those that shared a font.
        identical += bytes;
        if (run.linux_font != run.windows_font) {
            std::string line = label + ": Linux " + run.linux_font + ", Windows " +
                               run.windows_font + (bytes ? " (files identical)" : "");
            causes[linux_only_format(run.linux_font)
                       ? "bitmap font drawn on Linux, stood in for on Windows (deliberate)"
                       : "different font chosen"]
                .push_back(line);
            continue;
        }
        ++same_font;
        same_font_identical += bytes;
        ParsedFontFile linux_font, windows_font;
        std::string error;
        // The first failure stops the test, so error tells of the Linux capture when both are
        // unreadable. The Windows file is read again with its own line ends, which the code point
        // reader strips line by line.
        if (!parse_capture(linux_text, linux_font, error) ||
            !parse_capture(read_file(run.windows_file), windows_font, error)) {
            causes["unreadable capture"].push_back(label + ": " + error);
            continue;
        }
        FaceAgreement agreement = compare_captures(linux_font, windows_font);
        // Added before byte-identical runs are passed over, or their glyphs would be lacking from
        // both sides of the glyph figure.
        glyphs += agreement.glyphs;
        glyphs_identical += agreement.glyphs_identical;
        if (bytes) continue;
        std::string line = label + " (" + base_name(run.windows_font) + "):";
        for (const std::string& difference : agreement.differences) line += "\n      " + difference;
        // The kinds are part of the key, so runs differing in widths alone stand apart from runs
        // differing in widths and pictures.
        causes["same font, differs in " + difference_kinds(agreement)].push_back(line);
    }
    // The two agreements cannot overlap, as a run without captures never reaches the byte
    // comparison: of 200 runs, 150 identical and 30 refused alike give "agreeing 180 (90.0%)".
    std::string report = "runs " + std::to_string(counted) + ", byte-identical " +
                         share(identical, counted) + ", refused alike " +
                         share(refused_alike, counted) + ", agreeing " +
                         share(identical + refused_alike, counted) + ", glyphs identical " +
                         share(glyphs_identical, glyphs) + " of " + std::to_string(glyphs) +
                         " (where both drew the same font)\n";
    report += "same font in " + std::to_string(same_font) + " runs, byte-identical " +
              std::to_string(same_font_identical) + " of them\n";
    // The map yields the causes in string order, not in order of size or of first appearance.
    for (const auto& [cause, lines] : causes) {
        report += cause + " (" + std::to_string(lines.size()) + "):\n";
        for (const std::string& line : lines) report += "  " + line + "\n";
    }
    return report;
}
