// Which characters Windows draws through its complex-script path, and what it draws there for
// a right-to-left mark and for a character the face lacks. A character takes the path whether
// it comes by code point (TextOutW) or through a code page (TextOutA), and the path puts a
// glyph of its own choosing there: not the one GetTextExtentPoint32 measures (glyph 0 where
// the face lacks the character), so that the capture's cell keeps the measured width while
// only the stand-in's own advance of it is painted, and the rest keeps the ink drawn before.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <iterator>

namespace {

struct PointRange {
    uint32_t first;
    uint32_t last;
};

bool within(const PointRange* ranges, size_t count, uint32_t point) {
    for (size_t i = 0; i < count; ++i)
        if (point >= ranges[i].first && point <= ranges[i].last) return true;
    return false;
}

// The formatting characters that begin or mark right-to-left text: RIGHT-TO-LEFT MARK, ARABIC
// LETTER MARK, RIGHT-TO-LEFT EMBEDDING and OVERRIDE. Their left-to-right counterparts and the
// isolates stay on the plain path.
constexpr PointRange right_to_left_controls[] = {
    {0x061C, 0x061C}, {0x200F, 0x200F}, {0x202B, 0x202B}, {0x202E, 0x202E}};

// Right-to-left scripts shaped whatever the face holds: of the Hebrew, Thaana and NKo blocks the
// characters of Unicode bidirectional class R or AL, not their combining marks (class NSM) nor
// NKo's neutral punctuation.
constexpr PointRange right_to_left_letters[] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6},
    {0x05D0, 0x05EA}, {0x05EF, 0x05F4}, {0x0780, 0x07A5}, {0x07B1, 0x07B1},
    {0x07C0, 0x07EA}, {0x07F4, 0x07F5}, {0x07FA, 0x07FA}, {0x07FE, 0x07FF}};

// Left-to-right scripts shaped whatever the face holds, every character of their blocks: Thai
// and Tibetan.
constexpr PointRange shaped_blocks[] = {{0x0E00, 0x0E7F}, {0x0F00, 0x0FFF}};

// Scripts shaped only where the face's GSUB table lists the script, by its OpenType tags (old
// and new Indic ones): a face without them leaves the characters on the plain path.
struct TaggedBlock {
    PointRange block;
    const char* tags;
};

constexpr TaggedBlock tagged_blocks[] = {
    {{0x0600, 0x06FF}, "arab"},     {{0x0700, 0x074F}, "syrc"},     {{0x0900, 0x097F}, "devadev2"},
    {{0x0980, 0x09FF}, "bengbng2"}, {{0x0A00, 0x0A7F}, "gurugur2"}, {{0x0A80, 0x0AFF}, "gujrgjr2"},
    {{0x0B00, 0x0B7F}, "oryaory2"}, {{0x0B80, 0x0BFF}, "tamltml2"}, {{0x0C00, 0x0C7F}, "telutel2"},
    {{0x0C80, 0x0CFF}, "kndaknd2"}, {{0x0D00, 0x0D7F}, "mlymmlm2"}};

uint32_t tag_at(const char* tags) {
    return uint32_t(uint8_t(tags[0])) << 24 | uint32_t(uint8_t(tags[1])) << 16 |
           uint32_t(uint8_t(tags[2])) << 8 | uint32_t(uint8_t(tags[3]));
}

} // namespace

ComplexStandIn complex_stand_in(uint32_t point, const std::vector<uint32_t>& gsub_scripts) {
    if (within(right_to_left_controls, std::size(right_to_left_controls), point))
        return ComplexStandIn::blank;
    if (within(right_to_left_letters, std::size(right_to_left_letters), point) ||
        within(shaped_blocks, std::size(shaped_blocks), point))
        return ComplexStandIn::default_char;
    for (const TaggedBlock& tagged : tagged_blocks) {
        if (point < tagged.block.first || point > tagged.block.last) continue;
        for (const char* tag = tagged.tags; *tag; tag += 4)
            for (uint32_t listed : gsub_scripts)
                if (listed == tag_at(tag)) return ComplexStandIn::default_char;
    }
    return ComplexStandIn::none;
}

// GSUB's ScriptList: a count, then a tag and an offset for each script.
std::vector<uint32_t> gsub_script_tags(FT_FaceRec_* face) {
    std::vector<uint32_t> tags;
    FT_ULong length = 0;
    const FT_ULong gsub = FT_MAKE_TAG('G', 'S', 'U', 'B');
    if (FT_Load_Sfnt_Table(face, gsub, 0, nullptr, &length) != 0 || length < 10) return tags;
    std::vector<unsigned char> table(length);
    if (FT_Load_Sfnt_Table(face, gsub, 0, table.data(), &length) != 0) return tags;
    auto u16 = [&](size_t at) {
        return at + 2 <= length ? size_t(table[at] << 8 | table[at + 1]) : 0;
    };
    size_t list = u16(4);
    size_t count = u16(list);
    for (size_t i = 0; list && i < count && list + 2 + 6 * i + 4 <= length; ++i) {
        size_t at = list + 2 + 6 * i;
        tags.push_back(uint32_t(table[at]) << 24 | uint32_t(table[at + 1]) << 16 |
                       uint32_t(table[at + 2]) << 8 | uint32_t(table[at + 3]));
    }
    return tags;
}
