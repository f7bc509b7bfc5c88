/*
 * Builds a complete font file in memory as a byte string. sfnt_font has each table made by its own
 * function from the same fields, sorts the tables by tag, writes the directory with checksums and
 * offsets, and patches the head table last, once the sum of the whole file is known. The tables
 * agree only because they share the constants below, is_box and glyph_outline: the glyph count,
 * the advances and the choice of blank glyphs must match across them. Offsets are computed from
 * the sizes of the pieces in front, so adding or moving a field means changing the offset
 * arithmetic beside it.
 */
#include "sfnt_font.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int first_code = 0x20, last_code = 0x7E;
// 95 characters and .notdef make 96 glyphs, so a character's glyph is its code less 0x20 plus 1:
// the space is glyph 1 and 'A' (0x41) is glyph 34.
constexpr int glyph_count = last_code - first_code + 2; // .notdef first
constexpr int advance = 600, box_left = 50, box_right = 550, box_top = 700;

// Big-endian, as all sfnt numbers are. A negative value comes out in two's complement, -200 as FF
// 38, and bits above the low 16 are dropped without notice.
void put16(std::string& out, int value) {
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

// Adds the table up as big-endian 32-bit words, wrapping at 32 bits. Bytes missing from the last
// word count as zero, so the sum is the same before and after sfnt_font pads the table.
uint32_t checksum(const std::string& table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j)
            word = word << 8 | (i + j < table.size() ? uint8_t(table[i + j]) : 0);
        sum += word;
    }
    return sum;
}

// Decides for the metrics and the outlines alike which glyphs carry ink: the space, glyph 1, is
// blank, and glyph 0 follows notdef_box.
bool is_box(const SfntFontFields& fields, int glyph) {
    return glyph == 0 ? fields.notdef_box : glyph != ' ' - first_code + 1;
}

// The first two fields put checkSumAdjustment at byte 8, where sfnt_font writes the final value;
// nothing may be inserted before it without moving that position too.
std::string head_table(const SfntFontFields& fields, bool long_offsets) {
    std::string t;
    put32(t, 0x00010000);
    put32(t, 0x00010000); // fontRevision
    put32(t, 0);          // checkSumAdjustment, set once the file is whole
    put32(t, 0x5F0F3CF5);
    put16(t, 0x000B);
    put16(t, 1000);
    for (int i = 0; i < 4; ++i) put32(t, 0); // created, modified
    put16(t, box_left);
    put16(t, 0);
    put16(t, box_right);
    put16(t, box_top);
    put16(t, fields.mac_style);
    put16(t, 8);
    put16(t, 2);
    // The loca format: 1 says 32-bit offsets, which is what glyf_and_loca writes, so the caller
    // has to pass true.
    put16(t, long_offsets ? 1 : 0);
    put16(t, 0);
    return t;
}

std::string hhea_table() {
    std::string t;
    put32(t, 0x00010000);
    put16(t, 800);
    put16(t, -200);
    put16(t, 0);
    put16(t, advance);
    put16(t, 0);
    put16(t, 0);
    put16(t, box_right);
    put16(t, 1);
    put16(t, 0);
    put16(t, 0);
    for (int i = 0; i < 5; ++i) put16(t, 0);
    // The number of full metrics in hmtx. It equals the glyph count because hmtx_table writes an
    // advance and a bearing for all glyphs, with no shortened tail.
    put16(t, glyph_count);
    return t;
}

// The contour every character draws: the box, or the outline the fields give.
std::vector<std::array<int, 2>> glyph_outline(const SfntFontFields& fields) {
    if (!fields.outline.empty()) return fields.outline;
    // Up the left side, across the top and down the right: clockwise, the direction TrueType takes
    // for a filled contour. The closing edge is implied.
    return {{box_left, 0}, {box_left, box_top}, {box_right, box_top}, {box_right, 0}};
}

std::string maxp_table(const SfntFontFields& fields) {
    std::string t;
    put32(t, fields.cff ? 0x00005000 : 0x00010000);
    put16(t, glyph_count);
    // Version 0.5, the one for CFF fonts, ends after the glyph count; version 1.0 goes on with the
    // TrueType limits to 32 bytes.
    if (fields.cff) return t;
    put16(t, int(glyph_outline(fields).size())); // points
    put16(t, 1);                                 // contours
    put16(t, 0);
    put16(t, 0);
    put16(t, 2); // zones
    for (int i = 0; i < 8; ++i) put16(t, 0);
    return t;
}

std::string os2_table(const SfntFontFields& fields) {
    std::string t;
    put16(t, fields.os2_version);
    put16(t, advance);
    put16(t, fields.weight_class);
    put16(t, 5);
    put16(t, 0);
    for (int i = 0; i < 10; ++i) put16(t, 0); // sub- and superscripts, strikeout
    put16(t, 0);
    t += std::string("\x02\x0B\x06\x03\x03\x05\x04\x02\x02\x04", 10); // PANOSE: proportional
    put32(t, 1);                                                      // Basic Latin
    for (int i = 0; i < 3; ++i) put32(t, 0);
    t += "GLMR";
    put16(t, fields.fs_selection);
    put16(t, fields.first_char_index);
    put16(t, fields.last_char_index);
    put16(t, 800);
    put16(t, -200);
    put16(t, 0);
    put16(t, fields.win_ascent);
    put16(t, fields.win_descent);
    // The table stops where its version does: 78 bytes for version 0, 86 for version 1 with the
    // code pages, and 96 from version 2 on.
    if (fields.os2_version < 1) return t;
    put32(t, fields.code_pages[0]);
    put32(t, fields.code_pages[1]);
    if (fields.os2_version < 2) return t;
    put16(t, 500);
    put16(t, box_top);
    put16(t, fields.default_char);
    put16(t, ' ');
    put16(t, 1);
    return t;
}

std::string hmtx_table(const SfntFontFields& fields) {
    int left = INT_MAX;
    // The bearing is the contour's smallest x, the same value outline_glyph stores as the glyph's
    // left edge. glyph_outline is never empty, so INT_MAX does not survive the loop.
    for (const auto& point : glyph_outline(fields)) left = std::min(left, point[0]);
    std::string t;
    for (int glyph = 0; glyph < glyph_count; ++glyph) {
        put16(t, glyph == ' ' - first_code + 1 ? fields.blank_advance : advance);
        put16(t, is_box(fields, glyph) ? left : 0);
    }
    return t;
}

// Format 4, one segment for the characters, one for each further code point, in order, and the
// closing one.
std::string cmap_table(const SfntFontFields& fields) {
    struct Segment {
        uint32_t first, last;
        int delta;
    };
    // The delta is added to a code to get its glyph: 0x41 + (1 - 0x20) = 34 for 'A'.
    std::vector<Segment> segments = {{first_code, last_code, 1 - first_code}};
    // The delta takes the point to the glyph of the character shown: U+00A0 shown as a space gets
    // 1 - 160 = -159. Points have to be distinct, outside U+0020 to U+007E and below U+FFFF, or
    // segments would overlap or lose their high bits.
    for (auto [point, shown] : fields.more_points)
        segments.push_back({point, point, int(shown) - first_code + 1 - int(point)});
    // Readers search the segments by ascending end code. As the segments do not overlap, order by
    // first code is order by last code too.
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.first < b.first; });
    // Format 4 has to end with a segment for 0xFFFF. Its delta of 1 wraps to glyph 0, and it is
    // added after the sort to stay last.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    std::string sub;
    const int count = int(segments.size());
    put16(sub, 4);
    // Seven header fields and the pad after the end codes take 16 bytes, and the four arrays take
    // 8 for each segment: 32 bytes for two segments.
    put16(sub, 16 + 8 * count);
    put16(sub, 0);
    put16(sub, 2 * count); // segCountX2
    // Finds the largest power of two not above count, for the binary search fields. Three segments
    // give power 2 and log2 1, so 4, 1 and 2 are written.
    int power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    put16(sub, 2 * power);
    put16(sub, log2);
    put16(sub, 2 * (count - power));
    for (const Segment& segment : segments) put16(sub, segment.last);
    put16(sub, 0);
    for (const Segment& segment : segments) put16(sub, segment.first);
    // Deltas work modulo 65536, so a negative one is stored wrapped: -159 becomes 65377, and 160 +
    // 65377 comes back to 1.
    for (const Segment& segment : segments) put16(sub, segment.delta & 0xFFFF);
    // A range offset of zero means that the delta alone gives the glyph, so no glyph array
    // follows.
    for (int i = 0; i < count; ++i) put16(sub, 0);
    std::string t;
    put16(t, 0);
    put16(t, 1);
    put16(t, 3);
    put16(t, 1);
    put32(t, 12);
    return t + sub;
}

// Holds only for characters from U+0020 to U+007E; another one would give a glyph number outside
// the font.
int glyph_of(char c) {
    return c - first_code + 1;
}

// A coverage table (format 1) of one glyph.
std::string coverage_of(int glyph) {
    std::string t;
    put16(t, 1);
    put16(t, 1);
    put16(t, glyph);
    return t;
}

// The lookup with its one subtable, the subtable's coverage last.
std::string lookup_table(const GsubLookup& lookup, int index) {
    std::string sub;
    // The subtable format: 2 for a single substitution, with its glyphs listed, 3 for a context by
    // coverage, and 1 for the multiple and ligature kinds.
    put16(sub, lookup.type == 1 ? 2 : lookup.type == 5 ? 3 : 1);
    if (lookup.type == 5) {
        put16(sub, 1); // glyphCount
        put16(sub, int(lookup.to.size()));
        // The coverage comes after four 16-bit fields and one 4-byte record for each character of
        // to: at 16 for "AB". The records name position 0 and this lookup's own index, which makes
        // it call itself.
        put16(sub, 8 + 4 * int(lookup.to.size()));
        for (size_t i = 0; i < lookup.to.size(); ++i) {
            put16(sub, 0);
            put16(sub, index);
        }
    } else if (lookup.type == 1) {
        put16(sub, 8);
        put16(sub, 1);
        put16(sub, glyph_of(lookup.to[0]));
    } else if (lookup.type == 2) {
        // Eight bytes of header, a glyph count and the glyphs come before the coverage: 14 for two
        // characters.
        put16(sub, 8 + 2 + 2 * int(lookup.to.size()));
        put16(sub, 1);
        put16(sub, 8);
        put16(sub, int(lookup.to.size()));
        for (char c : lookup.to) put16(sub, glyph_of(c));
    } else {
        // The header takes 8 bytes, the LigatureSet 4, the ligature's glyph and component count 4,
        // and the components after the first 2 each. For "fi" the coverage is at 18.
        put16(sub, 8 + 4 + 4 + 2 * (int(lookup.from.size()) - 1));
        put16(sub, 1);
        put16(sub, 8);
        put16(sub, 1); // LigatureSet: one ligature
        put16(sub, 4);
        put16(sub, glyph_of(lookup.to[0]));
        // The count includes the first component, though the loop skips it: the coverage table
        // already names that glyph.
        put16(sub, int(lookup.from.size()));
        for (size_t i = 1; i < lookup.from.size(); ++i) put16(sub, glyph_of(lookup.from[i]));
    }
    // The coverage holds from's first character alone, so from must not be empty.
    sub += coverage_of(glyph_of(lookup.from[0]));
    std::string t;
    put16(t, lookup.type);
    put16(t, lookup.flags);
    put16(t, 1);
    // The subtable follows the four 16-bit fields of the lookup directly.
    put16(t, 8);
    return t + sub;
}

// A ScriptList whose scripts share one Script table, its default language system listing every
// feature; a FeatureList of gsub_feature and the lookups' features, sorted by tag, each with the
// lookups of it; and the LookupList.
std::string gsub_table(const SfntFontFields& fields) {
    std::vector<std::string> features = {fields.gsub_feature};
    for (const GsubLookup& lookup : fields.gsub_lookups) features.push_back(lookup.feature);
    // unique removes only neighbours that are equal, so the sort has to come first. A feature
    // named by several lookups is then listed once, and gsub_feature stays even when no lookup
    // carries it.
    std::sort(features.begin(), features.end());
    features.erase(std::unique(features.begin(), features.end()), features.end());
    const int scripts = int(fields.gsub_scripts.size()), count = int(features.size());

    std::string script_list;
    put16(script_list, scripts);
    for (const std::string& tag : fields.gsub_scripts) {
        script_list += tag;
        // The one Script table begins after the count and the 6-byte records, at 14 for two
        // scripts. The arithmetic needs tags of exactly four characters, as it does for the
        // features below.
        put16(script_list, 2 + 6 * scripts);
    }
    // The language system follows the Script table's own two fields. 0xFFFF below says that no
    // feature is required.
    put16(script_list, 4); // DefaultLangSys
    put16(script_list, 0);
    put16(script_list, 0);
    put16(script_list, 0xFFFF);
    put16(script_list, count);
    for (int i = 0; i < count; ++i) put16(script_list, i);

    std::string feature_list, feature_tables;
    put16(feature_list, count);
    for (const std::string& feature : features) {
        feature_list += feature;
        // feature_tables holds the tables of the earlier features at this point, so its size
        // places the next one. With two features, the first without lookups, the offsets are 14
        // and 18.
        put16(feature_list, 2 + 6 * count + int(feature_tables.size()));
        std::vector<int> indices;
        for (size_t i = 0; i < fields.gsub_lookups.size(); ++i)
            if (fields.gsub_lookups[i].feature == feature) indices.push_back(int(i));
        put16(feature_tables, 0);
        put16(feature_tables, int(indices.size()));
        for (int index : indices) put16(feature_tables, index);
    }
    feature_list += feature_tables;

    std::string lookup_list, lookup_tables;
    put16(lookup_list, int(fields.gsub_lookups.size()));
    for (size_t i = 0; i < fields.gsub_lookups.size(); ++i) {
        // Same scheme as the feature offsets. The index passed on is the lookup's position in this
        // list, which a type 5 lookup needs to name itself.
        put16(lookup_list, 2 + 2 * int(fields.gsub_lookups.size()) + int(lookup_tables.size()));
        lookup_tables += lookup_table(fields.gsub_lookups[i], int(i));
    }
    lookup_list += lookup_tables;

    std::string t;
    put32(t, 0x00010000);
    put16(t, 10);
    put16(t, 10 + int(script_list.size()));
    put16(t, 10 + int(script_list.size() + feature_list.size()));
    return t + script_list + feature_list + lookup_list;
}

void outline_glyph(std::string& glyf, const std::vector<std::array<int, 2>>& points) {
    int box[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto& point : points) {
        box[0] = std::min(box[0], point[0]);
        box[1] = std::min(box[1], point[1]);
        box[2] = std::max(box[2], point[0]);
        box[3] = std::max(box[3], point[1]);
    }
    put16(glyf, 1);
    for (int edge : box) put16(glyf, edge);
    put16(glyf, int(points.size()) - 1); // endPtsOfContours
    put16(glyf, 0);                      // no instructions
    // Flag 1 marks a point on the curve whose x and y are both stored as 16-bit differences, with
    // no short or repeated forms.
    glyf += std::string(points.size(), '\x01');
    // All x differences come first, then all y, the first one counted from 0. The box gives 50, 0,
    // 500, 0 and then 0, 700, 0, -700.
    for (int axis = 0; axis < 2; ++axis)
        for (size_t i = 0; i < points.size(); ++i)
            put16(glyf, points[i][axis] - (i ? points[i - 1][axis] : 0));
}

// A glyph's length is the gap between its offset and the next, so a blank one repeats the offset
// and one more closes the list. Glyphs are not padded: three points take 29 bytes, an odd length
// that the halved offsets of the short loca format could not express.
void glyf_and_loca(std::string& glyf, std::string& loca, const SfntFontFields& fields) {
    for (int glyph = 0; glyph < glyph_count; ++glyph) {
        put32(loca, uint32_t(glyf.size()));
        if (fields.outlines && is_box(fields, glyph)) outline_glyph(glyf, glyph_outline(fields));
    }
    put32(loca, uint32_t(glyf.size()));
}

std::string post_table() {
    std::string t;
    // Version 3.0 carries no glyph names, so nothing follows the fixed fields.
    put32(t, 0x00030000);
    put32(t, 0);
    put16(t, -100);
    put16(t, 50);
    for (int i = 0; i < 5; ++i) put32(t, 0);
    return t;
}

std::string postscript_name(const std::string& family) {
    std::string name;
    for (char c : family)
        if (c != ' ') name += c;
    return name;
}

// Family, style, full name and PostScript name, in UTF-16BE on the Windows platform (US
// English) or in Roman on the Macintosh platform (English).
std::string name_table(const SfntFontFields& fields) {
    const std::string full =
        fields.style == "Regular" ? fields.family : fields.family + " " + fields.style;
    // The order matches ids, which has to ascend because name records are sorted. Family "Box" in
    // style "Bold" gives "Box", "Bold", "Box Bold" and "BoxBold".
    const std::string texts[] = {fields.family, fields.style, full, postscript_name(full)};
    const int ids[] = {1, 2, 4, 6};
    std::string records, strings;
    for (int i = 0; i < 4; ++i) {
        // A zero byte before each char makes UTF-16BE only for ASCII names. The length recorded
        // counts bytes, so "Box" is 6 on the Windows platform and 3 on the Macintosh one.
        std::string text;
        for (char c : texts[i])
            text += fields.windows_names ? std::string(1, '\0') + c : std::string(1, c);
        put16(records, fields.windows_names ? 3 : 1);
        put16(records, fields.windows_names ? 1 : 0);
        put16(records, fields.windows_names ? 0x409 : 0);
        put16(records, ids[i]);
        put16(records, int(text.size()));
        put16(records, int(strings.size()));
        strings += text;
    }
    std::string t;
    put16(t, 0);
    put16(t, 4);
    put16(t, 6 + int(records.size()));
    return t + records + strings;
}

// A Type 2 number as a 16-bit integer (operator 28), and one of a DICT as a 32-bit one (29).
void charstring_number(std::string& out, int value) {
    out += char(28);
    put16(out, value);
}

// Always five bytes, however small the value; cff_table counts on this to size the top DICT before
// its offsets are known.
void dict_number(std::string& out, int value) {
    out += char(29);
    put32(out, uint32_t(value));
}

std::string cff_index(const std::vector<std::string>& items) {
    std::string t;
    put16(t, int(items.size()));
    // An empty INDEX is its zero count alone, without an offset size or offsets.
    if (items.empty()) return t;
    t += char(4);
    // Offsets count from the byte before the data, so the first is 1, and one more marks the end:
    // items of 2 and 1 bytes give 1, 3, 4.
    uint32_t offset = 1;
    put32(t, offset);
    for (const std::string& item : items) put32(t, offset += uint32_t(item.size()));
    for (const std::string& item : items) t += item;
    return t;
}

std::string cff_table(const SfntFontFields& fields) {
    std::vector<std::string> charstrings;
    for (int glyph = 0; glyph < glyph_count; ++glyph) {
        std::string program;
        // The width leads the program as an extra argument of its first operator, rmoveto for a
        // box and endchar for a blank. It is relative to nominalWidthX, which is left at its
        // default of 0.
        charstring_number(program, glyph == ' ' - first_code + 1 ? fields.blank_advance : advance);
        if (is_box(fields, glyph)) {
            charstring_number(program, box_left);
            charstring_number(program, 0);
            program += char(21); // rmoveto
            // From (50, 0) the lines go 500 right, 700 up and 500 back left; the path closes
            // itself down the left side.
            for (int d : {box_right - box_left, box_top, box_left - box_right})
                charstring_number(program, d);
            program += char(6); // hlineto, alternating with vertical lines
        }
        program += char(14); // endchar
        charstrings.push_back(program);
    }
    // The length is given because the header holds a zero byte, which would end the literal early.
    std::string header("\x01\x00\x04\x04", 4);
    std::string names = cff_index({postscript_name(fields.family)});
    std::string strings = cff_index({}), subrs = cff_index({});
    std::string glyphs = cff_index(charstrings);
    std::string private_dict;
    dict_number(private_dict, 0);
    private_dict += char(20); // defaultWidthX
    // The top DICT's numbers are all five bytes long, so its size is known before its offsets.
    const size_t top_size = 6 + 11;
    // Count, offset size, two 4-byte offsets and the DICT: 28 bytes. It must equal what cff_index
    // makes of top below, or both offsets in top point to the wrong place.
    size_t top_index_size = 2 + 1 + 8 + top_size;
    size_t glyphs_at =
        header.size() + names.size() + top_index_size + strings.size() + subrs.size();
    size_t private_at = glyphs_at + glyphs.size();
    std::string top;
    dict_number(top, int(glyphs_at));
    top += char(17); // CharStrings
    dict_number(top, int(private_dict.size()));
    dict_number(top, int(private_at));
    top += char(18); // Private
    return header + names + cff_index({top}) + strings + subrs + glyphs + private_dict;
}

} // namespace

std::string sfnt_font(const SfntFontFields& fields) {
    std::vector<std::pair<std::string, std::string>> tables;
    // A CFF font without outlines gets no outline table at all, where a TrueType one keeps an
    // empty glyf and a loca of equal offsets.
    if (fields.cff && fields.outlines) tables.emplace_back("CFF ", cff_table(fields));
    tables.emplace_back("OS/2", os2_table(fields));
    tables.emplace_back("cmap", cmap_table(fields));
    if (!fields.gsub_scripts.empty()) tables.emplace_back("GSUB", gsub_table(fields));
    if (!fields.cff) {
        std::string glyf, loca;
        glyf_and_loca(glyf, loca, fields);
        tables.emplace_back("glyf", glyf);
        tables.emplace_back("loca", loca);
    }
    tables.emplace_back("head", head_table(fields, true));
    tables.emplace_back("hhea", hhea_table());
    tables.emplace_back("hmtx", hmtx_table(fields));
    tables.emplace_back("maxp", maxp_table(fields));
    tables.emplace_back("name", name_table(fields));
    tables.emplace_back("post", post_table());

    // The table directory is sorted by tag.
    std::sort(tables.begin(), tables.end());
    int count = int(tables.size()), power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string font;
    put32(font, fields.cff ? 0x4F54544F : 0x00010000);
    put16(font, count);
    // The search fields for the directory: ten tables give power 8 and log2 3, so 128, 3 and 32.
    put16(font, power * 16);
    put16(font, log2);
    put16(font, count * 16 - power * 16);
    // Taken while font holds only its 12-byte header, so ten tables put the data at 172. The
    // result is a multiple of four, which lets padding data alone align the tables in the file.
    size_t offset = font.size() + 16 * tables.size();
    std::string data;
    size_t head_at = 0;
    for (const auto& [tag, table] : tables) {
        font += tag;
        put32(font, checksum(table));
        put32(font, uint32_t(offset + data.size()));
        // The length leaves out the padding, which is added to data only afterwards.
        put32(font, uint32_t(table.size()));
        if (tag == "head") head_at = offset + data.size();
        data += table;
        // Rounds up to the next multiple of four, so 54 bytes become 56 and the next table starts
        // aligned.
        data.resize((data.size() + 3) & ~size_t(3), '\0');
    }
    font += data;
    std::string adjustment;
    // Summed while the adjustment is still zero, so that the finished file adds up to 0xB1B0AFBA.
    // Four bytes replace four, which keeps the offsets, and the directory keeps head's checksum as
    // taken with the zero.
    put32(adjustment, 0xB1B0AFBA - checksum(font));
    font.replace(head_at + 8, 4, adjustment);
    return font;
}
