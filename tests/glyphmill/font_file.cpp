/*
 * Reads a generated font file back line by line and accepts nothing but the exact expected layout.
 * The text is first split into lines; parse_font_file then walks them in file order with one
 * shared cursor, gathering glyph blocks, tables and descriptor, and compares these with each
 * other. The first failure stops the walk and supplies the error text. check_font_tables is a
 * separate second step for a font that was parsed successfully, and tests its numbers against the
 * limits of the C tables.
 */
#include "font_file.h"

#include <cstdio>

namespace {

// Cursor over the split lines. As next is the index of the line to be read, it is also the 1-based
// number of the line last taken, which is what error messages quote.
struct Lines {
    std::vector<std::string> lines;
    size_t next = 0;
    std::string error;

    // Keeps the first error, the one nearest the cause, and returns false so that callers can
    // return its result directly.
    bool fail(const std::string& what) {
        if (error.empty())
            error = "line " + std::to_string(next) + ": " + what + " (got \"" +
                    (next > 0 && next <= lines.size() ? lines[next - 1] : "<end of file>") + "\")";
        return false;
    }
    bool take(std::string& line) {
        if (next >= lines.size()) {
            // Stepping past the end makes fail report the end of the file instead of quoting the
            // last line again.
            ++next;
            return false;
        }
        line = lines[next++];
        return true;
    }
    bool expect(const std::string& wanted) {
        std::string line;
        if (!take(line) || line != wanted) return fail("expected \"" + wanted + "\"");
        return true;
    }
};

// Control codes are shown as a blank, since a code such as 10 printed as itself would break the
// line in two.
int display_character(int code) {
    return code >= 32 ? code : ' ';
}

// Patterns may use fewer than three numbers, as snprintf ignores surplus arguments; callers pass 0
// for those.
std::string format(const char* pattern, int a, int b, int c) {
    char text[256];
    snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Strips the CR from CR LF line ends so that the rest of the parser compares the same text for
// both kinds, and refuses a file that mixes them.
bool split_lines(const std::string& text, Lines& in, bool& crlf) {
    if (text.empty() || text.back() != '\n') return in.fail("file does not end with a line end");
    size_t start = 0;
    int with_cr = 0, without_cr = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            ++with_cr;
        } else {
            ++without_cr;
        }
        in.lines.push_back(line);
        start = end + 1;
    }
    if (with_cr && without_cr) return in.fail("line ends mix LF and CR LF");
    crlf = with_cr > 0;
    return true;
}

// Reads one block: heading, extent, framed picture, row words and a closing empty line. The
// picture and the words describe the same pixels and are checked against each other.
bool parse_glyph(Lines& in, int code, ParsedGlyph& glyph) {
    std::string line;
    if (!in.expect(format("/* Character %c (0x%02x):", display_character(code), code, 0)))
        return false;
    if (!in.take(line) ||
        sscanf(line.c_str(), "   ht=%d, width=%d", &glyph.height, &glyph.width) != 2)
        return in.fail("expected the ht=, width= line");
    glyph.code = code;
    // The range is checked before the width is used as a string length, where a negative value
    // would turn into a huge one.
    if (glyph.height < 0 || glyph.width < 0 || glyph.height > 255 || glyph.width > 255)
        return in.fail("glyph extent out of range");
    // sscanf also accepts leading zeros, extra blanks and trailing text, so the line is rebuilt
    // from the numbers and must be identical.
    if (in.lines[in.next - 1] != format("   ht=%d, width=%d", glyph.height, glyph.width, 0))
        return in.fail("malformed ht=, width= line");
    std::string dashes(glyph.width, '-');
    if (!in.expect("   +" + dashes + "+")) return false;
    for (int y = 0; y < glyph.height; ++y) {
        // The 5 extra characters are the three blanks and the two bars around the row.
        if (!in.take(line) || line.size() != size_t(glyph.width) + 5 ||
            line.compare(0, 4, "   |") != 0 || line.back() != '|')
            return in.fail("expected a picture row of the glyph's width");
        std::string row = line.substr(4, glyph.width);
        if (row.find_first_not_of("* ") != std::string::npos)
            return in.fail("picture rows hold only '*' and ' '");
        glyph.picture.push_back(row);
    }
    if (!in.expect("   +" + dashes + "+ */")) return false;
    // A row takes one word up to 16 pixels, even at width 0, and two from 17 on: (17 + 15) / 16 =
    // 2.
    int per_row = glyph.width > 16 ? (glyph.width + 15) / 16 : 1;
    for (int y = 0; y < glyph.height; ++y) {
        // Each word is written in 7 characters, such as 0xa800 and its comma.
        if (!in.take(line) || line.size() != size_t(per_row) * 7)
            return in.fail("expected " + std::to_string(per_row) + " row words");
        std::vector<uint16_t> words;
        for (int i = 0; i < per_row; ++i) {
            unsigned value = 0;
            std::string word = line.substr(size_t(i) * 7, 7);
            if (sscanf(word.c_str(), "0x%4x,", &value) != 1 ||
                word != format("0x%04x,", int(value), 0, 0))
                return in.fail("expected a row word 0x%04x,");
            words.push_back(uint16_t(value));
        }
        // The leftmost pixel is the top bit, so a 5 pixel row "* * *" must be 0xa800. The loop
        // runs over the whole words, so bits to the right of the glyph have to be 0.
        for (int x = 0; x < per_row * 16; ++x) {
            bool bit = words[x / 16] & (0x8000 >> (x % 16));
            bool star = x < glyph.width && glyph.picture[y][x] == '*';
            if (bit != star) return in.fail("row word does not match the picture");
        }
        glyph.words.push_back(words);
    }
    return in.expect("");
}

// Reads one entry for each code, so first and count must already be set from the glyph blocks. The
// values themselves are not range-checked here.
bool parse_table(Lines& in, const ParsedFontFile& font, std::vector<int>& entries) {
    for (int i = 0; i < font.count; ++i) {
        std::string line;
        int value = 0;
        int code = font.first + i;
        if (!in.take(line) || sscanf(line.c_str(), "  %d,", &value) != 1 ||
            line != format("  %d,\t /* %c (0x%02x) */", value, display_character(code), code))
            return in.fail("expected the table entry for code " + std::to_string(code));
        entries.push_back(value);
    }
    return in.expect("};") && in.expect("");
}

bool parse_number_line(Lines& in, int& value) {
    std::string line;
    if (!in.take(line) || sscanf(line.c_str(), "\t%d,", &value) != 1 ||
        line != format("\t%d,", value, 0, 0))
        return in.fail("expected a number member");
    return true;
}

} // namespace

// On failure error holds the first fault and font keeps what was read up to there; on success
// error is empty. An empty given_tag means that the tag is derived from the face and size in the
// heading.
bool parse_font_file(const std::string& text, ParsedFontFile& font, std::string& error,
                     const std::string& given_tag) {
    Lines in;
    font = ParsedFontFile{};
    bool ok = split_lines(text, in, font.crlf) && in.expect("/* Generated by glyphmill.exe*/") &&
              in.expect("#include \"device.h\"") && in.expect("");
    std::string line;
    // The 11 characters in front and the 8 behind need at least one between them; the length test
    // also keeps the two from sharing a blank.
    if (ok && (!in.take(line) || line.rfind("/* Windows ", 0) != 0 || line.size() < 20 ||
               line.substr(line.size() - 8) != " Font */"))
        ok = in.fail("expected the /* Windows ... Font */ line");
    std::string face_and_size = ok ? line.substr(11, line.size() - 19) : "";
    // A face may contain blanks, so the last one separates it from the size: "DejaVu Sans 14x16"
    // splits into "DejaVu Sans" and "14x16", and the tag becomes "winDejaVu Sans14x16".
    size_t blank = face_and_size.rfind(' ');
    if (ok && blank == std::string::npos) ok = in.fail("expected face and size");
    if (ok) {
        font.face = face_and_size.substr(0, blank);
        font.tag =
            given_tag.empty() ? "win" + font.face + face_and_size.substr(blank + 1) : given_tag;
    }
    ok = ok && in.expect("") && in.expect("static IMAGEBITS " + font.tag + "_bits[] = {") &&
         in.expect("");
    // The glyph count is known only from the descriptor, so glyph blocks are read while they
    // last; the first code comes from the first block's heading.
    int running = 0;
    std::vector<int> offsets;
    while (ok && in.next < in.lines.size() && in.lines[in.next] != "};") {
        unsigned code = 0;
        const std::string& heading = in.lines[in.next];
        // The code is read by position, as the character shown before it can be any byte: the
        // heading's fixed text takes 13 characters, the character and a blank two more. The
        // heading is looked at without being taken, so a failure steps over it first to quote the
        // right line.
        if (heading.size() < 15 || sscanf(heading.c_str() + 15, "(0x%2x):", &code) != 1)
            ok = (++in.next, in.fail("expected a glyph heading"));
        // The tables are indexed by distance from the first code, so a gap or a repeated code
        // would shift every later entry.
        if (ok && !font.glyphs.empty() && int(code) != font.glyphs.back().code + 1)
            ok = (++in.next, in.fail("glyph codes must run in order"));
        ParsedGlyph glyph;
        ok = ok && parse_glyph(in, int(code), glyph);
        if (ok) {
            offsets.push_back(running);
            // Offsets count words, not bytes: a glyph 8 high and 17 wide moves the next one on by
            // 16.
            running += glyph.height * int(glyph.words.empty() ? 0 : glyph.words[0].size());
            font.glyphs.push_back(glyph);
        }
    }
    if (ok && font.glyphs.empty()) ok = in.fail("expected at least one glyph");
    if (ok) {
        font.first = font.glyphs.front().code;
        font.count = int(font.glyphs.size());
    }
    ok = ok && in.expect("};") && in.expect("") && in.expect("/* Character->glyph data. */") &&
         in.expect("static unsigned short " + font.tag + "_offset[] = {") &&
         parse_table(in, font, font.offsets) && in.expect("/* Character width data. */") &&
         in.expect("static unsigned char " + font.tag + "_width[] = {") &&
         parse_table(in, font, font.widths) && in.expect("/* Exported structure definition. */") &&
         in.expect("FONT font_" + font.tag + " = {") && in.expect("\t\"" + font.tag + "\",");
    int first = 0, count = 0;
    ok = ok && parse_number_line(in, font.max_width) && parse_number_line(in, font.height) &&
         parse_number_line(in, first) && parse_number_line(in, count);
    // A derived tag repeats the maximum width and height, as in winTiny6x8, and must agree with
    // the descriptor; a given tag need not contain them.
    if (ok && given_tag.empty() &&
        "win" + font.face + std::to_string(font.max_width) + "x" + std::to_string(font.height) !=
            font.tag)
        ok = in.fail("the tag does not match the face, maximum width and height");
    if (ok && (first != font.first || count != font.count))
        ok = in.fail("first code and count do not match the glyph blocks");
    ok = ok && in.expect("\t" + font.tag + "_bits,") && in.expect("\t" + font.tag + "_offset,") &&
         in.expect("\t" + font.tag + "_width,") && in.expect("};");
    // Stepping on first makes the message quote the first surplus line.
    if (ok && in.next != in.lines.size()) ok = (++in.next, in.fail("expected the end of file"));
    // The offset table must equal the sums built up while reading the blocks, so glyphs lie back
    // to back in file order.
    if (ok && font.offsets != offsets) ok = in.fail("offsets do not index the glyph blocks");
    for (size_t i = 0; ok && i < font.glyphs.size(); ++i)
        if (font.widths[i] != font.glyphs[i].width)
            ok = in.fail("width table disagrees with glyph " + std::to_string(font.glyphs[i].code));
    error = in.error;
    return ok;
}

// Expects a font for which parse_font_file returned true, since offsets and widths are indexed by
// glyph without checking their lengths. The first limit broken is reported.
bool check_font_tables(const ParsedFontFile& font, std::string& error) {
    auto fault = [&error](const std::string& what) {
        error = what;
        return false;
    };
    if (font.count < 1 || font.glyphs.size() != size_t(font.count)) return fault("no glyphs");
    if (font.height < 1 || font.height > 255) return fault("height " + std::to_string(font.height));
    long words = 0;
    for (const ParsedGlyph& glyph : font.glyphs) {
        if (glyph.height != font.height)
            return fault("glyph " + std::to_string(glyph.code) + " is not as high as the font");
        words += long(glyph.height) * long(glyph.words.empty() ? 1 : glyph.words[0].size());
    }
    // Offsets are stored as unsigned short, which ends at 65535.
    if (words > 65535) return fault("bits array of " + std::to_string(words) + " words");
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        int width = font.widths[i];
        long offset = font.offsets[i];
        // The end is one past the glyph's last word, so the last glyph may end exactly at the size
        // of the array.
        long rows_end = offset + long(font.height) * (width > 16 ? (width + 15) / 16 : 1);
        std::string code = std::to_string(font.glyphs[i].code);
        if (width < 0 || width > 255 || width > font.max_width)
            return fault("glyph " + code + " is " + std::to_string(width) +
                         " wide, the maximum width is " + std::to_string(font.max_width));
        if (offset < 0 || offset > 65535 || rows_end > words)
            return fault("glyph " + code + "'s rows lie outside the bits array");
    }
    return true;
}
