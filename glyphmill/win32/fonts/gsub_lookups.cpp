// The substitutions of a face's GSUB table in a short run of glyphs: the run that Windows'
// complex-script path makes of a character drawn alone. Every read is bounds-checked, since the
// table comes from any font file: an offset that leaves the table reads as zero, which no
// lookup matches; nested lookups stop at a fixed depth, and a feature at a fixed number of
// subtables tried, so that contexts that call each other cannot make a capture hang.
#include "objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <iterator>

namespace {

struct Table {
    const unsigned char* bytes;
    size_t size;
};

size_t u16(Table t, size_t at) {
    return at + 2 <= t.size ? size_t(t.bytes[at] << 8 | t.bytes[at + 1]) : 0;
}

uint32_t u32(Table t, size_t at) {
    return at + 4 <= t.size ? uint32_t(u16(t, at)) << 16 | uint32_t(u16(t, at + 2)) : 0;
}

// An offset from base to a subtable, 0 where it is null or points outside the table.
size_t at_offset(Table t, size_t base, size_t offset) {
    return offset && base + offset < t.size ? base + offset : 0;
}

// The index of glyph in a Coverage table, or -1 where it is not covered.
long coverage_index(Table t, size_t coverage, FT_UInt glyph) {
    if (!coverage) return -1;
    size_t count = u16(t, coverage + 2);
    if (u16(t, coverage) == 1) {
        for (size_t i = 0; i < count; ++i)
            if (u16(t, coverage + 4 + 2 * i) == glyph) return long(i);
    } else if (u16(t, coverage) == 2) {
        for (size_t i = 0; i < count; ++i) {
            size_t range = coverage + 4 + 6 * i;
            if (glyph >= u16(t, range) && glyph <= u16(t, range + 2))
                return long(u16(t, range + 4) + glyph - u16(t, range));
        }
    }
    return -1;
}

// A glyph's class in a ClassDef table: 0 where it lists none.
size_t glyph_class(Table t, size_t class_def, FT_UInt glyph) {
    if (!class_def) return 0;
    if (u16(t, class_def) == 1) {
        size_t first = u16(t, class_def + 2);
        size_t count = u16(t, class_def + 4);
        return glyph >= first && glyph < first + count ? u16(t, class_def + 6 + 2 * (glyph - first))
                                                       : 0;
    }
    if (u16(t, class_def) == 2) {
        size_t count = u16(t, class_def + 2);
        for (size_t i = 0; i < count; ++i) {
            size_t range = class_def + 4 + 6 * i;
            if (glyph >= u16(t, range) && glyph <= u16(t, range + 2)) return u16(t, range + 4);
        }
    }
    return 0;
}

struct Run {
    FT_UInt* glyphs;
    int count;
    int capacity;
    int tries_left; // subtables this feature may still try, nested ones too
};

// Far more than any font's features take for a few glyphs.
constexpr int most_tries = 1 << 16;

struct Lookups {
    Table gsub;
    Table gdef;
    size_t lookup_list;
    size_t glyph_classes; // GDEF's GlyphClassDef: 1 base, 2 ligature, 3 mark
};

// LookupFlag's bits 1 to 3 pass over base glyphs, ligatures and marks by their GDEF class.
bool skipped(const Lookups& lookups, size_t flags, FT_UInt glyph) {
    size_t kind = glyph_class(lookups.gdef, lookups.glyph_classes, glyph);
    return (kind == 1 && (flags & 2)) || (kind == 2 && (flags & 4)) || (kind == 3 && (flags & 8));
}

// The position of the next glyph from at on that the lookup does not pass over, or count.
int next_glyph(const Lookups& lookups, size_t flags, const Run& run, int at) {
    while (at < run.count && skipped(lookups, flags, run.glyphs[at])) ++at;
    return at;
}

int previous_glyph(const Lookups& lookups, size_t flags, const Run& run, int at) {
    do --at;
    while (at >= 0 && skipped(lookups, flags, run.glyphs[at]));
    return at;
}

// Replaces the glyph at position with the sequence given, as far as the run holds them.
void replace(Run& run, int position, const FT_UInt* sequence, int length) {
    if (length <= 0) return;
    int room = run.capacity - run.count;
    if (length - 1 > room) length = room + 1;
    for (int i = run.count - 1; i > position; --i) run.glyphs[i + length - 1] = run.glyphs[i];
    for (int i = 0; i < length; ++i) run.glyphs[position + i] = sequence[i];
    run.count += length - 1;
}

bool apply_lookup(const Lookups& lookups, size_t index, Run& run, int position, int depth);

// How a context's glyphs are matched: by glyph, by class or by coverage, each from its own
// array of 16-bit values in the table.
enum class Match { glyph, glyph_class, coverage };

bool matches(const Lookups& lookups, Match kind, size_t base, size_t class_def, size_t value,
             FT_UInt glyph) {
    Table t = lookups.gsub;
    switch (kind) {
    case Match::glyph:
        return glyph == value;
    case Match::glyph_class:
        return glyph_class(t, class_def, glyph) == value;
    case Match::coverage:
        return coverage_index(t, at_offset(t, base, value), glyph) >= 0;
    }
    return false;
}

// A context rule: the glyphs before (backward, nearest first), the input from the position
// (its first glyph already matched where first_matched) and those after, then the lookups it
// applies at input positions. Only glyphs of the run count: nothing lies around a character
// drawn alone.
struct ContextRule {
    Match kind;
    size_t base;
    size_t classes[3]; // backtrack, input, lookahead class definitions
    size_t backtrack, backtrack_count;
    size_t input, input_count; // input_count includes the first glyph
    bool first_matched;
    size_t lookahead, lookahead_count;
    size_t records, record_count;
};

bool apply_context(const Lookups& lookups, size_t flags, const ContextRule& rule, Run& run,
                   int position, int depth) {
    Table t = lookups.gsub;
    if (rule.input_count == 0 || rule.input_count > size_t(run.count)) return false;
    int at = position;
    for (size_t i = 0; i < rule.backtrack_count; ++i) {
        at = previous_glyph(lookups, flags, run, at);
        if (at < 0 || !matches(lookups, rule.kind, rule.base, rule.classes[0],
                               u16(t, rule.backtrack + 2 * i), run.glyphs[at]))
            return false;
    }
    int matched[16];
    if (rule.input_count > std::size(matched)) return false;
    matched[0] = position;
    at = position;
    for (size_t i = 1; i < rule.input_count; ++i) {
        at = next_glyph(lookups, flags, run, at + 1);
        size_t value = u16(t, rule.input + 2 * (rule.first_matched ? i - 1 : i));
        if (at >= run.count ||
            !matches(lookups, rule.kind, rule.base, rule.classes[1], value, run.glyphs[at]))
            return false;
        matched[i] = at;
    }
    if (!rule.first_matched && !matches(lookups, rule.kind, rule.base, rule.classes[1],
                                        u16(t, rule.input), run.glyphs[position]))
        return false;
    for (size_t i = 0; i < rule.lookahead_count; ++i) {
        at = next_glyph(lookups, flags, run, at + 1);
        if (at >= run.count || !matches(lookups, rule.kind, rule.base, rule.classes[2],
                                        u16(t, rule.lookahead + 2 * i), run.glyphs[at]))
            return false;
    }
    for (size_t i = 0; i < rule.record_count; ++i) {
        size_t record = rule.records + 4 * i;
        size_t sequence_index = u16(t, record);
        if (sequence_index >= rule.input_count) continue;
        apply_lookup(lookups, u16(t, record + 2), run, matched[sequence_index], depth + 1);
    }
    return true;
}

// The arrays of a rule at at, each after its count: backtrack (chained only), input (without
// its first glyph where that is already matched), lookahead (chained only) and the lookup
// records, whose count comes before the input in a context that is not chained.
void read_rule(Table t, size_t at, bool chained, ContextRule& rule) {
    if (chained) {
        rule.backtrack_count = u16(t, at);
        rule.backtrack = at + 2;
        at += 2 + 2 * rule.backtrack_count;
    }
    rule.input_count = u16(t, at);
    if (!chained) {
        rule.record_count = u16(t, at + 2);
        at += 2;
    }
    rule.input = at + 2;
    size_t listed =
        rule.first_matched && rule.input_count ? rule.input_count - 1 : rule.input_count;
    at += 2 + 2 * listed;
    if (chained) {
        rule.lookahead_count = u16(t, at);
        rule.lookahead = at + 2;
        at += 2 + 2 * rule.lookahead_count;
        rule.record_count = u16(t, at);
        at += 2;
    }
    rule.records = at;
}

// Contextual (type 5) and chained contextual (type 6) substitution, formats 1 to 3.
bool apply_contextual(const Lookups& lookups, size_t flags, size_t subtable, bool chained, Run& run,
                      int position, int depth) {
    Table t = lookups.gsub;
    FT_UInt glyph = run.glyphs[position];
    size_t format = u16(t, subtable);
    ContextRule rule{};
    rule.base = subtable;
    if (format == 3) {
        rule.kind = Match::coverage;
        read_rule(t, subtable + 2, chained, rule);
        return apply_context(lookups, flags, rule, run, position, depth);
    }
    if (format != 1 && format != 2) return false;
    long covered = coverage_index(t, at_offset(t, subtable, u16(t, subtable + 2)), glyph);
    if (covered < 0) return false;
    // Format 1 keys its rule sets by the covered glyph, format 2 by the input glyph's class.
    size_t sets = subtable + (format == 1 ? 4 : chained ? 12 : 6);
    size_t set_index = size_t(covered);
    if (format == 2) {
        rule.kind = Match::glyph_class;
        if (chained) {
            for (int i = 0; i < 3; ++i)
                rule.classes[i] = at_offset(t, subtable, u16(t, subtable + 4 + 2 * i));
        } else {
            rule.classes[1] = at_offset(t, subtable, u16(t, subtable + 4));
        }
        set_index = glyph_class(t, rule.classes[1], glyph);
    }
    if (set_index >= u16(t, sets)) return false;
    size_t set = at_offset(t, subtable, u16(t, sets + 2 + 2 * set_index));
    for (size_t r = 0; set && r < u16(t, set); ++r) {
        size_t at = at_offset(t, set, u16(t, set + 2 + 2 * r));
        if (!at) continue;
        rule.first_matched = true;
        read_rule(t, at, chained, rule);
        if (apply_context(lookups, flags, rule, run, position, depth)) return true;
    }
    return false;
}

// One subtable at the run's position; true where it substituted, which ends the lookup there.
bool apply_subtable(const Lookups& lookups, size_t type, size_t flags, size_t subtable, Run& run,
                    int position, int depth) {
    Table t = lookups.gsub;
    if (type == 7) {
        // An extension: the real subtable's type, then a 32-bit offset to it.
        if (u16(t, subtable) != 1 || u16(t, subtable + 2) == 7) return false;
        size_t real = at_offset(t, subtable, u32(t, subtable + 4));
        return real &&
               apply_subtable(lookups, u16(t, subtable + 2), flags, real, run, position, depth);
    }
    if (type == 5 || type == 6)
        return apply_contextual(lookups, flags, subtable, type == 6, run, position, depth);
    FT_UInt glyph = run.glyphs[position];
    long covered = coverage_index(t, at_offset(t, subtable, u16(t, subtable + 2)), glyph);
    if (covered < 0) return false;
    size_t format = u16(t, subtable);
    if (type == 1 && format == 1) {
        run.glyphs[position] = FT_UInt((glyph + u16(t, subtable + 4)) & 0xFFFF);
        return true;
    }
    if (type == 1 && format == 2) {
        if (size_t(covered) >= u16(t, subtable + 4)) return false;
        run.glyphs[position] = FT_UInt(u16(t, subtable + 6 + 2 * size_t(covered)));
        return true;
    }
    if (type == 2 && format == 1) {
        if (size_t(covered) >= u16(t, subtable + 4)) return false;
        size_t sequence = at_offset(t, subtable, u16(t, subtable + 6 + 2 * size_t(covered)));
        size_t length = u16(t, sequence);
        if (!sequence || length == 0 || length > 8) return false;
        FT_UInt parts[8];
        for (size_t i = 0; i < length; ++i) parts[i] = FT_UInt(u16(t, sequence + 2 + 2 * i));
        replace(run, position, parts, int(length));
        return true;
    }
    if (type == 4 && format == 1) {
        if (size_t(covered) >= u16(t, subtable + 4)) return false;
        size_t set = at_offset(t, subtable, u16(t, subtable + 6 + 2 * size_t(covered)));
        for (size_t l = 0; set && l < u16(t, set); ++l) {
            size_t ligature = at_offset(t, set, u16(t, set + 2 + 2 * l));
            size_t components = u16(t, ligature + 2);
            if (!ligature || components == 0) continue;
            int at = position;
            size_t matched = 1;
            int positions[16] = {position};
            while (matched < components && matched < std::size(positions)) {
                at = next_glyph(lookups, flags, run, at + 1);
                if (at >= run.count || run.glyphs[at] != u16(t, ligature + 4 + 2 * (matched - 1)))
                    break;
                positions[matched++] = at;
            }
            if (matched != components) continue;
            run.glyphs[position] = FT_UInt(u16(t, ligature));
            for (size_t i = components; i-- > 1;) {
                for (int j = positions[i]; j + 1 < run.count; ++j)
                    run.glyphs[j] = run.glyphs[j + 1];
                --run.count;
            }
            return true;
        }
    }
    return false;
}

// A lookup at one position of the run: its subtables in order until one substitutes.
bool apply_lookup(const Lookups& lookups, size_t index, Run& run, int position, int depth) {
    Table t = lookups.gsub;
    if (depth > 8 || position >= run.count || index >= u16(t, lookups.lookup_list)) return false;
    size_t lookup = at_offset(t, lookups.lookup_list, u16(t, lookups.lookup_list + 2 + 2 * index));
    if (!lookup) return false;
    size_t type = u16(t, lookup);
    size_t flags = u16(t, lookup + 2);
    if (skipped(lookups, flags, run.glyphs[position])) return false;
    for (size_t s = 0; s < u16(t, lookup + 4) && run.tries_left > 0; ++s) {
        --run.tries_left;
        size_t subtable = at_offset(t, lookup, u16(t, lookup + 6 + 2 * s));
        if (subtable && apply_subtable(lookups, type, flags, subtable, run, position, depth))
            return true;
    }
    return false;
}

// The default language system of the script in GSUB's ScriptList, 0 where it lists none.
size_t default_language(Table t, uint32_t script) {
    size_t list = at_offset(t, 0, u16(t, 4));
    for (size_t i = 0; list && i < u16(t, list); ++i) {
        size_t record = list + 2 + 6 * i;
        if (u32(t, record) != script) continue;
        size_t table = at_offset(t, list, u16(t, record + 4));
        return table ? at_offset(t, table, u16(t, table)) : 0;
    }
    return 0;
}

// Calls take(feature table) for each of the language system's features tagged feature.
template <typename Take> void each_feature(Table t, size_t language, uint32_t feature, Take take) {
    size_t list = at_offset(t, 0, u16(t, 6));
    for (size_t i = 0; language && list && i < u16(t, language + 4); ++i) {
        size_t index = u16(t, language + 6 + 2 * i);
        if (index >= u16(t, list)) continue;
        size_t record = list + 2 + 6 * index;
        if (u32(t, record) != feature) continue;
        size_t table = at_offset(t, list, u16(t, record + 4));
        if (table) take(table);
    }
}

std::vector<unsigned char> sfnt_table(FT_Face face, FT_ULong tag) {
    std::vector<unsigned char> bytes;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return bytes;
    bytes.resize(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) != 0) bytes.clear();
    return bytes;
}

} // namespace

SubstitutionTables substitution_tables(FT_FaceRec_* face) {
    return {sfnt_table(face, FT_MAKE_TAG('G', 'S', 'U', 'B')),
            sfnt_table(face, FT_MAKE_TAG('G', 'D', 'E', 'F'))};
}

std::vector<uint32_t> gsub_scripts(const SubstitutionTables& tables) {
    Table t{tables.gsub.data(), tables.gsub.size()};
    std::vector<uint32_t> tags;
    size_t list = at_offset(t, 0, u16(t, 4));
    for (size_t i = 0; list && i < u16(t, list) && list + 8 + 6 * i <= t.size; ++i)
        tags.push_back(u32(t, list + 2 + 6 * i));
    return tags;
}

bool gsub_lists_feature(const SubstitutionTables& tables, uint32_t script, uint32_t feature) {
    Table t{tables.gsub.data(), tables.gsub.size()};
    bool listed = false;
    each_feature(t, default_language(t, script), feature, [&](size_t) { listed = true; });
    return listed;
}

int gsub_apply_feature(const SubstitutionTables& tables, uint32_t script, uint32_t feature,
                       bool by_glyph, FT_UInt* glyphs, int count, int capacity) {
    Table t{tables.gsub.data(), tables.gsub.size()};
    Table gdef{tables.gdef.data(), tables.gdef.size()};
    Lookups lookups{t, gdef, at_offset(t, 0, u16(t, 8)),
                    u32(gdef, 0) >= 0x10000 ? at_offset(gdef, 0, u16(gdef, 4)) : 0};
    std::vector<size_t> indices;
    each_feature(t, default_language(t, script), feature, [&](size_t table) {
        for (size_t i = 0; i < u16(t, table + 2); ++i) indices.push_back(u16(t, table + 4 + 2 * i));
    });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    Run run{glyphs, count, capacity, most_tries};
    if (by_glyph) {
        // Every lookup at one glyph before the next glyph; where one substitutes a sequence, the
        // rest go on from its last glyph.
        for (int position = 0; position < run.count; ++position)
            for (size_t index : indices) {
                int before = run.count;
                if (apply_lookup(lookups, index, run, position, 0) && run.count > before)
                    position += run.count - before;
                if (position >= run.count) break;
            }
        return run.count;
    }
    // Each lookup over the whole run before the next, in the order of the LookupList, as
    // OpenType orders the lookups of one feature.
    for (size_t index : indices)
        for (int position = 0; position < run.count;) {
            int before = run.count;
            apply_lookup(lookups, index, run, position, 0);
            position += 1 + (run.count > before ? run.count - before : 0);
        }
    return run.count;
}
