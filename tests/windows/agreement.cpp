/*
 * Measures how far two parsed captures of one face agree: descriptor fields and offsets are
 * compared whole, then each Windows glyph is looked up by code among the Linux glyphs and either
 * counted as identical or put in one group of differences. Each finding becomes a line of text,
 * and difference_kinds in broad_report.cpp recognises those lines by their wording, so the two
 * must change together. agreement_summary adds up the results of several faces.
 */
#include "agreement.h"

#include <algorithm>
#include <cstdio>

namespace {

// Glyphs stand in code order; a capture by code point holds only the chosen codes.
const ParsedGlyph* find_glyph(const ParsedFontFile& font, int code) {
    auto glyph =
        std::lower_bound(font.glyphs.begin(), font.glyphs.end(), code,
                         [](const ParsedGlyph& glyph, int wanted) { return glyph.code < wanted; });
    // lower_bound stops at the first code not below the wanted one, so the hit must still be
    // checked: with glyphs 41 and 43, asking for 42 lands on 43 and gives null. The pointer leads
    // into font.glyphs and holds only while that vector is unchanged.
    return glyph != font.glyphs.end() && glyph->code == code ? &*glyph : nullptr;
}

std::string code_list(const std::vector<int>& codes) {
    std::string text;
    for (int code : codes) {
        // Room for a blank, six hex digits and the terminator: the highest code point gives "
        // 10ffff".
        char item[8];
        snprintf(item, sizeof item, " %02x", code);
        text += item;
    }
    return text;
}

} // namespace

FaceAgreement compare_captures(const ParsedFontFile& linux_font,
                               const ParsedFontFile& windows_font) {
    FaceAgreement result{windows_font.face, true, 0, int(windows_font.glyphs.size()), {}};
    auto differ = [&](const std::string& line) {
        result.tables_identical = false;
        result.differences.push_back(line);
    };
    if (linux_font.tag != windows_font.tag)
        differ("tag " + linux_font.tag + " on Linux, " + windows_font.tag + " on Windows");
    // The last code is first + count - 1, so first 32 with count 224 reads as "32 to 255".
    if (linux_font.first != windows_font.first || linux_font.count != windows_font.count)
        differ("codes " + std::to_string(linux_font.first) + " to " +
               std::to_string(linux_font.first + linux_font.count - 1) + " on Linux, " +
               std::to_string(windows_font.first) + " to " +
               std::to_string(windows_font.first + windows_font.count - 1) + " on Windows");
    if (linux_font.offsets != windows_font.offsets) differ("offset tables differ");

    // Glyph by glyph over the Windows range: a width that differs is named apart from a picture
    // that differs at the same width, since the two have different causes.
    std::vector<int> missing, other_width, other_picture;
    std::string widths;
    for (const ParsedGlyph& glyph : windows_font.glyphs) {
        const ParsedGlyph* twin = find_glyph(linux_font, glyph.code);
        if (!twin) {
            missing.push_back(glyph.code);
        } else if (twin->width != glyph.width || twin->height != glyph.height) {
            other_width.push_back(glyph.code);
            char item[32];
            snprintf(item, sizeof item, " %02x:%d/%d", glyph.code, twin->width, glyph.width);
            widths += item;
        } else if (twin->picture != glyph.picture) {
            other_picture.push_back(glyph.code);
        } else {
            ++result.glyphs_identical;
        }
    }
    // Pushed straight onto the list, not through differ, so an absent code leaves tables_identical
    // as it was.
    if (!missing.empty())
        result.differences.push_back(std::to_string(missing.size()) +
                                     " codes missing on Linux:" + code_list(missing));
    if (!other_width.empty())
        differ(std::to_string(other_width.size()) +
               " widths differ (code:Linux/Windows):" + widths);
    if (!other_picture.empty())
        result.differences.push_back(std::to_string(other_picture.size()) +
                                     " pictures differ at equal width:" + code_list(other_picture));
    return result;
}

std::string agreement_summary(const std::vector<FaceAgreement>& faces) {
    int tables = 0, identical = 0, glyphs = 0;
    for (const FaceAgreement& face : faces) {
        // The flag adds as 0 or 1.
        tables += face.tables_identical;
        identical += face.glyphs_identical;
        glyphs += face.glyphs;
    }
    return "faces " + std::to_string(faces.size()) + ", tables identical " +
           std::to_string(tables) + ", glyphs identical " + std::to_string(identical) + " of " +
           std::to_string(glyphs);
}
