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

// The two-part vowel signs that the complex-script path draws as their parts, one glyph after
// the other from the pen, each at the advance of those before: the parts are the sign's Unicode
// canonical decomposition (UnicodeData.txt's decomposition field, taken to the end, so that
// Kannada's O with length mark is three), the pre-base part first. Sinhala's signs are drawn as
// their pre-base kombuva followed by the sign's own glyph, and Tamil's AU (U+0BCC) stays whole.
// The path splits them only where the face's GSUB table lists the script.
struct SplitVowel {
    uint32_t point;
    uint32_t parts[3];
    const char* tags;
};

constexpr SplitVowel split_vowels[] = {{0x09CB, {0x09C7, 0x09BE}, "bengbng2"},
                                       {0x09CC, {0x09C7, 0x09D7}, "bengbng2"},
                                       {0x0B48, {0x0B47, 0x0B56}, "oryaory2"},
                                       {0x0B4B, {0x0B47, 0x0B3E}, "oryaory2"},
                                       {0x0B4C, {0x0B47, 0x0B57}, "oryaory2"},
                                       {0x0BCA, {0x0BC6, 0x0BBE}, "tamltml2"},
                                       {0x0BCB, {0x0BC7, 0x0BBE}, "tamltml2"},
                                       {0x0C48, {0x0C46, 0x0C56}, "telutel2"},
                                       {0x0CC0, {0x0CBF, 0x0CD5}, "kndaknd2"},
                                       {0x0CC7, {0x0CC6, 0x0CD5}, "kndaknd2"},
                                       {0x0CC8, {0x0CC6, 0x0CD6}, "kndaknd2"},
                                       {0x0CCA, {0x0CC6, 0x0CC2}, "kndaknd2"},
                                       {0x0CCB, {0x0CC6, 0x0CC2, 0x0CD5}, "kndaknd2"},
                                       {0x0D4A, {0x0D46, 0x0D3E}, "mlymmlm2"},
                                       {0x0D4B, {0x0D47, 0x0D3E}, "mlymmlm2"},
                                       {0x0D4C, {0x0D46, 0x0D57}, "mlymmlm2"},
                                       {0x0DDA, {0x0DD9, 0x0DDA}, "sinh"},
                                       {0x0DDC, {0x0DD9, 0x0DDC}, "sinh"},
                                       {0x0DDD, {0x0DD9, 0x0DDD}, "sinh"},
                                       {0x0DDE, {0x0DD9, 0x0DDE}, "sinh"}};

bool lists(const char* tags, const std::vector<uint32_t>& gsub_scripts) {
    for (const char* tag = tags; *tag; tag += 4)
        for (uint32_t listed : gsub_scripts)
            if (listed == tag_at(tag)) return true;
    return false;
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
        if (lists(tagged.tags, gsub_scripts)) return ComplexStandIn::default_char;
    }
    return ComplexStandIn::none;
}

bool split_vowel(uint32_t point) {
    for (const SplitVowel& vowel : split_vowels)
        if (vowel.point == point) return true;
    return false;
}

int split_vowel_parts(uint32_t point, const std::vector<uint32_t>& gsub_scripts,
                      uint32_t parts[3]) {
    for (const SplitVowel& vowel : split_vowels) {
        if (vowel.point != point || !lists(vowel.tags, gsub_scripts)) continue;
        int count = 0;
        while (count < 3 && vowel.parts[count]) {
            parts[count] = vowel.parts[count];
            ++count;
        }
        return count;
    }
    return 0;
}

// The features the complex-script path looks for before it shapes an Indic script (Tamil,
// Sinhala and the rest): where the script's default language system lists none of them, the
// path finds the script missing from the face and leaves its characters to the plain path.
constexpr const char* indic_features[] = {"nukt", "akhn", "rphf", "pref", "half", "pres",
                                          "abvs", "blws", "psts", "haln", "calt"};

bool indic_script(uint32_t tag) {
    for (const TaggedBlock& tagged : tagged_blocks)
        if (tagged.block.first >= 0x0900 && lists(tagged.tags, {tag})) return true;
    return tag == tag_at("sinh");
}

// GSUB's ScriptList (a count, then a tag and an offset for each script) and FeatureList (the
// same for each feature); a script's table begins with the offset of its default language
// system, whose feature indices follow a count at its fifth byte.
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
    auto tag_at_offset = [&](size_t at) {
        return at + 4 <= length ? uint32_t(table[at]) << 24 | uint32_t(table[at + 1]) << 16 |
                                      uint32_t(table[at + 2]) << 8 | uint32_t(table[at + 3])
                                : 0;
    };
    size_t list = u16(4);
    size_t features = u16(6);
    size_t count = u16(list);
    auto shapes_indic = [&](size_t script) {
        size_t language = script && u16(script) ? script + u16(script) : 0;
        for (size_t i = 0; language && i < u16(language + 4); ++i) {
            size_t index = u16(language + 6 + 2 * i);
            if (!features || index >= u16(features)) continue;
            uint32_t feature = tag_at_offset(features + 2 + 6 * index);
            for (const char* known : indic_features)
                if (feature == tag_at(known)) return true;
        }
        return false;
    };
    for (size_t i = 0; list && i < count && list + 2 + 6 * i + 6 <= length; ++i) {
        size_t at = list + 2 + 6 * i;
        uint32_t tag = tag_at_offset(at);
        if (indic_script(tag) && !shapes_indic(list + u16(at + 4))) continue;
        tags.push_back(tag);
    }
    return tags;
}
