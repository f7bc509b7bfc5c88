// The report of the broad agreement run: many tails, each captured by both builds, with the
// font file each build drew from.
#pragma once

#include <string>
#include <vector>

struct BroadRun {
    std::string tail;
    std::string linux_file;   // the capture the Linux build wrote, or "" when it wrote none
    std::string windows_file; // the same for the Windows build
    std::string linux_font;   // the font file each build opened, as a Linux path
    std::string windows_font;
    // The last line each build wrote on standard error of its own (Wine's debug lines aside),
    // or "" when none: the refusal where a build wrote no capture.
    std::string linux_line;
    std::string windows_line;
    // The Windows build's capture of a second run, or "" when it wrote none; only where the
    // Windows build ran twice.
    std::string windows_again;
    bool windows_twice;
};

// "runs N, byte-identical M (P%), refused alike K (P%), agreeing M+K (P%), glyphs identical X
// of Y (P%) (where both drew the same font)", a line on the runs where both drew the same
// font, then the differences grouped by cause, one run a line under each cause, and the runs
// refused alike. Both builds refusing with the same line is an agreement; with different
// lines, a difference. Captures by code point are compared glyph by glyph as those of a code
// page are. Runs whose two Windows captures differ are counted apart, as Windows not agreeing
// with itself, and so are runs where Wine did not start; both are left out of the figures.
std::string broad_report(const std::vector<BroadRun>& runs);
