// Which characters Windows draws through its complex-script path, and what it draws there: the
// blank for a right-to-left mark, the default character for a character the face lacks, the
// parts of a two-part vowel sign, and a character of Arabic or Thai shaped as a word of its own.
// A character takes the path whether it comes by code point (TextOutW) or through a code page
// (TextOutA), and the path puts glyphs of its own choosing there: not the one
// GetTextExtentPoint32 measures (glyph 0 where the face lacks the character), so that the
// capture's cell keeps the measured width while only their own advances of it are painted, and
// the rest keeps the ink drawn before.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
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

// Of the characters a face lacks, the path draws these as its default character whatever the
// face holds: the letters and signs of Unicode bidirectional class R or AL (not the combining
// marks, numbers or neutrals) of the right-to-left scripts but Arabic and Syriac (Hebrew,
// Thaana, NKo, Samaritan, Mandaic, Syriac Supplement, Arabic Extended-A and B, Hebrew's
// presentation forms), and SYRIAC ABBREVIATION MARK. Taken from Unicode 15.0's UnicodeData.txt,
// and shown on Windows by a made face that lacks them all.
constexpr PointRange right_to_left_letters[] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6}, {0x05D0, 0x05EA},
    {0x05EF, 0x05F4}, {0x070F, 0x070F}, {0x0780, 0x07A5}, {0x07B1, 0x07B1}, {0x07C0, 0x07EA},
    {0x07F4, 0x07F5}, {0x07FA, 0x07FA}, {0x07FE, 0x0815}, {0x081A, 0x081A}, {0x0824, 0x0824},
    {0x0828, 0x0828}, {0x0830, 0x083E}, {0x0840, 0x0858}, {0x085E, 0x085E}, {0x0860, 0x086A},
    {0x0870, 0x088E}, {0x08A0, 0x08C9}, {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36},
    {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E}, {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFB4F}};

// Scripts shaped whatever the face holds, every code point of their blocks: Thai, Tibetan,
// Sinhala, Phags-pa and Saurashtra.
constexpr PointRange shaped_blocks[] = {
    {0x0D80, 0x0DFF}, {0x0E00, 0x0E7F}, {0x0F00, 0x0FFF}, {0xA840, 0xA87F}, {0xA880, 0xA8DF}};

// The code points that Unicode 15.0 leaves unassigned (general category Cn) in the blocks from
// Bengali to Malayalam, Lao and Vedic Extensions: the path draws them as the default character
// whether or not the face's GSUB lists the script, which decides for the block's assigned
// characters.
constexpr PointRange unassigned_points[] = {
    {0x0984, 0x0984}, {0x098D, 0x098E}, {0x0991, 0x0992}, {0x09A9, 0x09A9}, {0x09B1, 0x09B1},
    {0x09B3, 0x09B5}, {0x09BA, 0x09BB}, {0x09C5, 0x09C6}, {0x09C9, 0x09CA}, {0x09CF, 0x09D6},
    {0x09D8, 0x09DB}, {0x09DE, 0x09DE}, {0x09E4, 0x09E5}, {0x09FF, 0x0A00}, {0x0A04, 0x0A04},
    {0x0A0B, 0x0A0E}, {0x0A11, 0x0A12}, {0x0A29, 0x0A29}, {0x0A31, 0x0A31}, {0x0A34, 0x0A34},
    {0x0A37, 0x0A37}, {0x0A3A, 0x0A3B}, {0x0A3D, 0x0A3D}, {0x0A43, 0x0A46}, {0x0A49, 0x0A4A},
    {0x0A4E, 0x0A50}, {0x0A52, 0x0A58}, {0x0A5D, 0x0A5D}, {0x0A5F, 0x0A65}, {0x0A77, 0x0A80},
    {0x0A84, 0x0A84}, {0x0A8E, 0x0A8E}, {0x0A92, 0x0A92}, {0x0AA9, 0x0AA9}, {0x0AB1, 0x0AB1},
    {0x0AB4, 0x0AB4}, {0x0ABA, 0x0ABB}, {0x0AC6, 0x0AC6}, {0x0ACA, 0x0ACA}, {0x0ACE, 0x0ACF},
    {0x0AD1, 0x0ADF}, {0x0AE4, 0x0AE5}, {0x0AF2, 0x0AF8}, {0x0B00, 0x0B00}, {0x0B04, 0x0B04},
    {0x0B0D, 0x0B0E}, {0x0B11, 0x0B12}, {0x0B29, 0x0B29}, {0x0B31, 0x0B31}, {0x0B34, 0x0B34},
    {0x0B3A, 0x0B3B}, {0x0B45, 0x0B46}, {0x0B49, 0x0B4A}, {0x0B4E, 0x0B54}, {0x0B58, 0x0B5B},
    {0x0B5E, 0x0B5E}, {0x0B64, 0x0B65}, {0x0B78, 0x0B81}, {0x0B84, 0x0B84}, {0x0B8B, 0x0B8D},
    {0x0B91, 0x0B91}, {0x0B96, 0x0B98}, {0x0B9B, 0x0B9B}, {0x0B9D, 0x0B9D}, {0x0BA0, 0x0BA2},
    {0x0BA5, 0x0BA7}, {0x0BAB, 0x0BAD}, {0x0BBA, 0x0BBD}, {0x0BC3, 0x0BC5}, {0x0BC9, 0x0BC9},
    {0x0BCE, 0x0BCF}, {0x0BD1, 0x0BD6}, {0x0BD8, 0x0BE5}, {0x0BFB, 0x0BFF}, {0x0C0D, 0x0C0D},
    {0x0C11, 0x0C11}, {0x0C29, 0x0C29}, {0x0C3A, 0x0C3B}, {0x0C45, 0x0C45}, {0x0C49, 0x0C49},
    {0x0C4E, 0x0C54}, {0x0C57, 0x0C57}, {0x0C5B, 0x0C5C}, {0x0C5E, 0x0C5F}, {0x0C64, 0x0C65},
    {0x0C70, 0x0C76}, {0x0C8D, 0x0C8D}, {0x0C91, 0x0C91}, {0x0CA9, 0x0CA9}, {0x0CB4, 0x0CB4},
    {0x0CBA, 0x0CBB}, {0x0CC5, 0x0CC5}, {0x0CC9, 0x0CC9}, {0x0CCE, 0x0CD4}, {0x0CD7, 0x0CDC},
    {0x0CDF, 0x0CDF}, {0x0CE4, 0x0CE5}, {0x0CF0, 0x0CF0}, {0x0CF4, 0x0CFF}, {0x0D0D, 0x0D0D},
    {0x0D11, 0x0D11}, {0x0D45, 0x0D45}, {0x0D49, 0x0D49}, {0x0D50, 0x0D53}, {0x0D64, 0x0D65},
    {0x0E80, 0x0E80}, {0x0E83, 0x0E83}, {0x0E85, 0x0E85}, {0x0E8B, 0x0E8B}, {0x0EA4, 0x0EA4},
    {0x0EA6, 0x0EA6}, {0x0EBE, 0x0EBF}, {0x0EC5, 0x0EC5}, {0x0EC7, 0x0EC7}, {0x0ECF, 0x0ECF},
    {0x0EDA, 0x0EDB}, {0x0EE0, 0x0EFF}, {0x1CFB, 0x1CFF}};

// Arabic's characters of bidirectional class AL, in its block, its supplement and its two
// blocks of presentation forms: those the path shapes, where the face's GSUB shapes Arabic, and
// draws as the default character where the face lacks them. The others (its numbers, marks and
// neutrals, ARABIC-INDIC FOURTH ROOT among them) are not right-to-left alone and take the plain
// path, whatever the face's GSUB would do to them.
constexpr PointRange arabic_letters[] = {
    {0x0608, 0x0608}, {0x060B, 0x060B}, {0x060D, 0x060D}, {0x061B, 0x061B}, {0x061D, 0x064A},
    {0x066D, 0x066F}, {0x0671, 0x06D5}, {0x06E5, 0x06E6}, {0x06EE, 0x06EF}, {0x06FA, 0x06FF},
    {0x0750, 0x077F}, {0xFB50, 0xFBC2}, {0xFBD3, 0xFD3D}, {0xFD50, 0xFD8F}, {0xFD92, 0xFDC7},
    {0xFDF0, 0xFDFC}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}};

// Scripts shaped only where the face's GSUB table lists the script, by its OpenType tags (old
// and new Indic ones): a face without them leaves the characters on the plain path.
struct TaggedBlock {
    PointRange block;
    const char* tags;
};

constexpr TaggedBlock tagged_blocks[] = {
    {{0x0700, 0x074F}, "syrc"},     {{0x0900, 0x097F}, "devadev2"}, {{0x0980, 0x09FF}, "bengbng2"},
    {{0x0A00, 0x0A7F}, "gurugur2"}, {{0x0A80, 0x0AFF}, "gujrgjr2"}, {{0x0B00, 0x0B7F}, "oryaory2"},
    {{0x0B80, 0x0BFF}, "tamltml2"}, {{0x0C00, 0x0C7F}, "telutel2"}, {{0x0C80, 0x0CFF}, "kndaknd2"},
    {{0x0D00, 0x0D7F}, "mlymmlm2"}};

uint32_t tag_at(const char* tags) {
    return uint32_t(uint8_t(tags[0])) << 24 | uint32_t(uint8_t(tags[1])) << 16 |
           uint32_t(uint8_t(tags[2])) << 8 | uint32_t(uint8_t(tags[3]));
}

// The two-part vowel signs that the complex-script path draws as their parts, one glyph after
// the other from the pen, each at the advance of those before: the parts are the sign's Unicode
// canonical decomposition (UnicodeData.txt's decomposition field, taken to the end, so that
// Kannada's O with length mark is three), the pre-base part first. Sinhala's signs are drawn as
// their pre-base kombuva followed by the sign's own glyph, and Tamil's AU (U+0BCC) stays whole.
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
                                       {0x0DDA, {0x0DD9, 0x0DDA}, ""},
                                       {0x0DDC, {0x0DD9, 0x0DDC}, ""},
                                       {0x0DDD, {0x0DD9, 0x0DDD}, ""},
                                       {0x0DDE, {0x0DD9, 0x0DDE}, ""}};

bool lists(const char* tags, const std::vector<uint32_t>& gsub_scripts) {
    for (const char* tag = tags; *tag; tag += 4)
        for (uint32_t listed : gsub_scripts)
            if (listed == tag_at(tag)) return true;
    return false;
}

// Whether the path draws the code point as the face's default character where the face lacks it.
bool shaped_missing(uint32_t point, const std::vector<uint32_t>& gsub_scripts) {
    if (within(unassigned_points, std::size(unassigned_points), point) ||
        within(right_to_left_letters, std::size(right_to_left_letters), point) ||
        within(shaped_blocks, std::size(shaped_blocks), point))
        return true;
    if (within(arabic_letters, std::size(arabic_letters), point))
        return lists("arab", gsub_scripts);
    for (const TaggedBlock& tagged : tagged_blocks)
        if (point >= tagged.block.first && point <= tagged.block.last)
            return lists(tagged.tags, gsub_scripts);
    return false;
}

// The face's default character: the glyph of OS/2 usDefaultChar; glyph 0 where that is 0 (even
// where the character map gives U+0000 a glyph of its own), where the OS/2 table is older than
// version 2, which has no such field, or where the face maps no glyph to it.
FT_UInt default_glyph(FT_Face face) {
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->usDefaultChar
               ? FT_Get_Char_Index(face, os2->usDefaultChar)
               : 0;
}

// The isolated presentation forms of the Arabic letters: UnicodeData.txt's <isolated>
// decompositions of one character, by the letter.
struct PresentationForm {
    uint16_t letter;
    uint16_t isolated;
};

constexpr PresentationForm isolated_forms[] = {
    {0x0621, 0xFE80}, {0x0622, 0xFE81}, {0x0623, 0xFE83}, {0x0624, 0xFE85}, {0x0625, 0xFE87},
    {0x0626, 0xFE89}, {0x0627, 0xFE8D}, {0x0628, 0xFE8F}, {0x0629, 0xFE93}, {0x062A, 0xFE95},
    {0x062B, 0xFE99}, {0x062C, 0xFE9D}, {0x062D, 0xFEA1}, {0x062E, 0xFEA5}, {0x062F, 0xFEA9},
    {0x0630, 0xFEAB}, {0x0631, 0xFEAD}, {0x0632, 0xFEAF}, {0x0633, 0xFEB1}, {0x0634, 0xFEB5},
    {0x0635, 0xFEB9}, {0x0636, 0xFEBD}, {0x0637, 0xFEC1}, {0x0638, 0xFEC5}, {0x0639, 0xFEC9},
    {0x063A, 0xFECD}, {0x0641, 0xFED1}, {0x0642, 0xFED5}, {0x0643, 0xFED9}, {0x0644, 0xFEDD},
    {0x0645, 0xFEE1}, {0x0646, 0xFEE5}, {0x0647, 0xFEE9}, {0x0648, 0xFEED}, {0x0649, 0xFEEF},
    {0x064A, 0xFEF1}, {0x0671, 0xFB50}, {0x0677, 0xFBDD}, {0x0679, 0xFB66}, {0x067A, 0xFB5E},
    {0x067B, 0xFB52}, {0x067E, 0xFB56}, {0x067F, 0xFB62}, {0x0680, 0xFB5A}, {0x0683, 0xFB76},
    {0x0684, 0xFB72}, {0x0686, 0xFB7A}, {0x0687, 0xFB7E}, {0x0688, 0xFB88}, {0x068C, 0xFB84},
    {0x068D, 0xFB82}, {0x068E, 0xFB86}, {0x0691, 0xFB8C}, {0x0698, 0xFB8A}, {0x06A4, 0xFB6A},
    {0x06A6, 0xFB6E}, {0x06A9, 0xFB8E}, {0x06AD, 0xFBD3}, {0x06AF, 0xFB92}, {0x06B1, 0xFB9A},
    {0x06B3, 0xFB96}, {0x06BA, 0xFB9E}, {0x06BB, 0xFBA0}, {0x06BE, 0xFBAA}, {0x06C0, 0xFBA4},
    {0x06C1, 0xFBA6}, {0x06C5, 0xFBE0}, {0x06C6, 0xFBD9}, {0x06C7, 0xFBD7}, {0x06C8, 0xFBDB},
    {0x06C9, 0xFBE2}, {0x06CB, 0xFBDE}, {0x06CC, 0xFBFC}, {0x06D0, 0xFBE4}, {0x06D2, 0xFBAE},
    {0x06D3, 0xFBB0},
};

constexpr PointRange thai_block[] = {{0x0E00, 0x0E7F}};

// A character drawn alone is a word of one letter: the path applies its script's GSUB features
// to it, in the order given, and draws the glyphs they leave. Arabic's isolated form is the isol
// feature's glyph, or where the script's default language system lists no isol feature, the
// glyph that the face draws for the letter's isolated presentation form, its default character
// where it lacks the form, put in the first glyph's place unless that is glyph 0: so a face
// that lacks a letter but has its presentation form draws the form, and an alef with hamza that
// ccmp splits into alef and hamza has its alef go back to the glyph of U+FE83. Arabic's glyphs
// are drawn right to left, and its ccmp is applied glyph by glyph (Wine's +uniscribe channel
// shows it): every lookup at the first glyph, and where one splits it, the rest from the last
// glyph of the split, so that no later lookup of ccmp joins or changes the glyphs it made
// together, while a later feature may. Every other feature goes lookup by lookup over all the
// glyphs, so Thai's ccmp joins what it split with a later ligature of its own. Other features
// (locl, the Indic ones) are left alone.
struct ShapedScript {
    const PointRange* ranges;
    size_t range_count;
    const char* tag;
    bool right_to_left;
    const char* features; // four characters each; "isol" stands for the isolated form
};

constexpr ShapedScript shaped_scripts[] = {
    {arabic_letters, std::size(arabic_letters), "arab", true, "ccmpisolrligcaltligadligcswhmset"},
    {thai_block, std::size(thai_block), "thai", false, "ccmp"}};

int shaped_alone(const ComplexFace& face, const ShapedScript& script, uint32_t point,
                 unsigned glyph, unsigned glyphs[most_complex_glyphs]) {
    uint32_t tag = tag_at(script.tag);
    const uint32_t isolated = tag_at("isol");
    int count = 1;
    glyphs[0] = glyph;
    for (const char* at = script.features; *at; at += 4) {
        uint32_t feature = tag_at(at);
        if (feature == isolated && !gsub_lists_feature(face.tables, tag, isolated)) {
            for (const PresentationForm& form : isolated_forms) {
                if (form.letter != point) continue;
                FT_UInt shown = FT_Get_Char_Index(face.face, form.isolated);
                if (!shown) shown = default_glyph(face.face);
                if (shown) glyphs[0] = shown;
            }
            continue;
        }
        bool by_glyph = script.right_to_left && feature == tag_at("ccmp");
        count = gsub_apply_feature(face.tables, tag, feature, by_glyph, glyphs, count,
                                   most_complex_glyphs);
    }
    if (script.right_to_left) std::reverse(glyphs, glyphs + count);
    return count == 1 && glyphs[0] == glyph ? 0 : count;
}

} // namespace

bool complex_point(uint32_t point) {
    if (within(right_to_left_controls, std::size(right_to_left_controls), point)) return true;
    for (const ShapedScript& script : shaped_scripts)
        if (within(script.ranges, script.range_count, point)) return true;
    for (const SplitVowel& vowel : split_vowels)
        if (vowel.point == point) return true;
    return false;
}

int complex_run(const ComplexFace& face, uint32_t point, unsigned glyph,
                unsigned glyphs[most_complex_glyphs]) {
    if (within(right_to_left_controls, std::size(right_to_left_controls), point)) {
        glyphs[0] = FT_Get_Char_Index(face.face, ' ');
        return 1;
    }
    // A two-part sign of a script shaped whatever the face holds (Sinhala) is split even where
    // the face lacks it; another only where the face has it and its GSUB lists the script. A
    // part the face lacks is its default character.
    for (const SplitVowel& vowel : split_vowels) {
        if (vowel.point != point) continue;
        if (!within(shaped_blocks, std::size(shaped_blocks), point) &&
            (glyph == 0 || !lists(vowel.tags, face.scripts)))
            break;
        int count = 0;
        while (count < 3 && vowel.parts[count]) {
            FT_UInt part = FT_Get_Char_Index(face.face, vowel.parts[count]);
            glyphs[count++] = part ? part : default_glyph(face.face);
        }
        return count;
    }
    for (const ShapedScript& script : shaped_scripts) {
        if (!within(script.ranges, script.range_count, point) || !lists(script.tag, face.scripts))
            continue;
        int count = shaped_alone(face, script, point, glyph, glyphs);
        if (count || glyph) return count;
    }
    if (glyph == 0 && shaped_missing(point, face.scripts)) {
        glyphs[0] = default_glyph(face.face);
        return 1;
    }
    return 0;
}

// The features the complex-script path looks for before it shapes Arabic (its joining forms
// and required ligatures) or an Indic script (Tamil and the rest): where the script's
// default language system lists none of them, the path finds the script missing from the face
// and leaves its characters to the plain path, those the face lacks too.
constexpr const char* arabic_features = "finainitmedirlig";
constexpr const char* indic_features = "nuktakhnrphfprefhalfpresabvsblwspstshalncalt";

static const char* looked_for(uint32_t tag) {
    if (tag == tag_at("arab")) return arabic_features;
    for (const TaggedBlock& tagged : tagged_blocks)
        if (tagged.block.first >= 0x0900 && lists(tagged.tags, {tag})) return indic_features;
    return nullptr;
}

std::vector<uint32_t> gsub_script_tags(const SubstitutionTables& tables) {
    std::vector<uint32_t> tags;
    for (uint32_t tag : gsub_scripts(tables)) {
        const char* features = looked_for(tag);
        bool shaped = !features;
        for (const char* at = features; at && *at && !shaped; at += 4)
            shaped = gsub_lists_feature(tables, tag, tag_at(at));
        if (shaped) tags.push_back(tag);
    }
    return tags;
}
