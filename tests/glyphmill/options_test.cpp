// The command-line tail read into options: what each option sets, what is refused and how it
// is said, and the escaping that keeps every message on one line.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table below: a tail and what the options must hold once it has been read. Rows
// are filled by position, so a new field has to go at the same place in every row, and two
// neighbours of the same type, such as bold and italic, can be swapped without the compiler
// objecting.
struct ParsedCase {
    const char* tail;
    // Compared only where the action is capture. Rows that ask for help or the version leave it
    // empty, whatever follows the option in the tail.
    std::string face_tail;
    SizeUnit unit;
    int size;
    // 0 stands for no --dpi, as 0 is refused when given as a value.
    int dpi;
    bool bold, italic;
    // The two move together, since --charset sets both: none gives 0 and 1252, russian 204 and
    // 1251, thai 222 and 874, oem 255 and 437.
    int charset, code_page;
    int first, last; // -1: no range
    // The output is kept as written, so "-" stays "-" here and is not turned into anything else by
    // the parsing.
    std::string output, name;
    bool exit_zero;
    Action action;
};

// Each row checks nearly the whole result, so an option that disturbs a field it should leave
// alone fails too. The values that a bare tail must give are 8 points, dpi 0, charset 0 with code
// page 1252, no range and action capture.
TEST(ParseOptions, SetsWhatEachOptionAsksFor) {
    const SizeUnit pt = SizeUnit::points;
    const Action capture = Action::capture;
    const ParsedCase cases[] = {
        // Without options the tail is the face tail, untouched.
        {"", "", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, capture},
        {"DejaVu Sans", "DejaVu Sans", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false,
         capture},
        {"\"Courier New\"", "\"Courier New\"", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "",
         false, capture},
        {"-1", "-1", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, capture},
        {"3 x", "3 x", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, capture},
        {"--pixels 12 DejaVu  Sans", "DejaVu  Sans", SizeUnit::pixels, 12, 0, false, false, 0, 1252,
         -1, -1, "", "", false, capture},
        {"--cell=16 x", "x", SizeUnit::cell, 16, 0, false, false, 0, 1252, -1, -1, "", "", false,
         capture},
        {"--points 10 --dpi 120 x", "x", pt, 10, 120, false, false, 0, 1252, -1, -1, "", "", false,
         capture},
        {"--dpi 120 x", "x", pt, 8, 120, false, false, 0, 1252, -1, -1, "", "", false, capture},
        {"--bold --italic --charset russian x", "x", pt, 8, 0, true, true, 204, 1251, -1, -1, "",
         "", false, capture},
        {"--charset oem x", "x", pt, 8, 0, false, false, 255, 437, -1, -1, "", "", false, capture},
        {"--charset thai x", "x", pt, 8, 0, false, false, 222, 874, -1, -1, "", "", false, capture},
        {"--range 0x20-0x7E x", "x", pt, 8, 0, false, false, 0, 1252, 32, 126, "", "", false,
         capture},
        {"--range 65-65 x", "x", pt, 8, 0, false, false, 0, 1252, 65, 65, "", "", false, capture},
        {"-o \"my fonts/a.c\" --name font_8 --exit-zero 2", "2", pt, 8, 0, false, false, 0, 1252,
         -1, -1, "my fonts/a.c", "font_8", true, capture},
        {"-o - x", "x", pt, 8, 0, false, false, 0, 1252, -1, -1, "-", "", false, capture},
        {"-- -x", "-x", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, capture},
        {"--bold --", "", pt, 8, 0, true, false, 0, 1252, -1, -1, "", "", false, capture},
        {"-h", "", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, Action::help},
        {"--bold --help --frob", "", pt, 8, 0, true, false, 0, 1252, -1, -1, "", "", false,
         Action::help},
        {"--version", "", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, Action::version},
        // Words split as Windows' C runtime splits them: backslashes count only before a quote.
        {"-o \"a \\\"b\\\" c\" x", "x", pt, 8, 0, false, false, 0, 1252, -1, -1, "a \"b\" c", "",
         false, capture},
        {"-o \"dir\\\\\" x", "x", pt, 8, 0, false, false, 0, 1252, -1, -1, "dir\\", "", false,
         capture},
        {"-o C:\\fonts\\a.c x", "x", pt, 8, 0, false, false, 0, 1252, -1, -1, "C:\\fonts\\a.c", "",
         false, capture},
        {"-o a\"\"b x", "x", pt, 8, 0, false, false, 0, 1252, -1, -1, "ab", "", false, capture},
        // The face's first word may begin with - after --, even as an option's name.
        {"-- -h", "-h", pt, 8, 0, false, false, 0, 1252, -1, -1, "", "", false, capture},
    };
    for (const ParsedCase& c : cases) {
        // The expectations below do not print the tail, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.tail);
        // New for every row, so that what one tail sets cannot pass for the result of the next.
        CaptureOptions options;
        std::string error;
        // An ASSERT leaves the whole test, so the first refused tail also keeps the later rows
        // from running. The fields of a failed parse would say nothing worth comparing.
        ASSERT_TRUE(parse_options(c.tail, options, error)) << error;
        EXPECT_EQ(options.action, c.action);
        // Help ends the reading: in "--bold --help --frob" the bold before it is kept, and the
        // unknown --frob after it is not refused. There is no face to compare in such a row.
        if (c.action == Action::capture) {
            EXPECT_EQ(options.face_tail, c.face_tail);
        }
        EXPECT_EQ(options.size_unit, c.unit);
        EXPECT_EQ(options.size, c.size);
        EXPECT_EQ(options.dpi, c.dpi);
        EXPECT_EQ(options.bold, c.bold);
        EXPECT_EQ(options.italic, c.italic);
        EXPECT_EQ(options.charset, c.charset);
        EXPECT_EQ(options.code_page, c.code_page);
        // The row's first code doubles as the flag, which works because codes start at 0 and -1
        // can't be one. "--range 65-65" is a range of one code and still counts as given.
        EXPECT_EQ(options.range_given, c.first >= 0);
        // Without a range the two ends are left unchecked, so callers should look at range_given
        // before reading them.
        if (c.first >= 0) {
            EXPECT_EQ(options.range_first, c.first);
            EXPECT_EQ(options.range_last, c.last);
        }
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.name, c.name);
        EXPECT_EQ(options.exit_zero, c.exit_zero);
    }
}

// The two flags are independent and may come in either order among the other options. The end of
// the test covers the two ways to misplace them: with a value, and after the face.
TEST(ParseOptions, ConstAndStrictAreFlagsBeforeTheFace) {
    struct Case {
        const char* tail;
        bool const_tables, strict;
        const char* face_tail;
    };
    // Each element names Case because the loop takes its type from the braced list, which bare
    // inner braces could not give.
    for (Case c : {Case{"x", false, false, "x"}, Case{"--const x", true, false, "x"},
                   Case{"--strict DejaVu Sans", false, true, "DejaVu Sans"},
                   Case{"--strict --const --pixels 12 x", true, true, "x"}}) {
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parse_options(c.tail, options, error)) << error;
        EXPECT_EQ(options.const_tables, c.const_tables) << c.tail;
        EXPECT_EQ(options.strict, c.strict) << c.tail;
        // Both sides are C strings, for which EXPECT_EQ would compare addresses and not text.
        EXPECT_STREQ(options.face_tail, c.face_tail) << c.tail;
    }
    CaptureOptions options;
    std::string error;
    EXPECT_FALSE(parse_options("--const=yes x", options, error));
    EXPECT_EQ(error, "--const takes no value");
    // error still holds the first message at this point, so the exact comparison that follows also
    // requires parse_options to replace the text and not add to it.
    EXPECT_FALSE(parse_options("x --strict", options, error));
    EXPECT_EQ(error, "options go before the face: --strict");
}

// The wording is part of what is tested: a changed message has to be changed here as well. Where
// two options clash, the row also settles which one is named, as in "--pixels 12 --cell 14 x",
// where the later --cell is blamed.
TEST(ParseOptions, RefusesBadOptionsWithOneLine) {
    struct Case {
        const char* tail;
        const char* error;
    };
    // Some rows guard less obvious edges. 99999999999999999999 does not fit in 64 bits and must be
    // refused, not wrapped into range. In "--range -1-5 x" the word after --range is its value
    // although it begins with -. --chars-from may be repeated, so its second, empty use is refused
    // for lacking a file name and not for being given twice. A bad piece of a --unicode list is
    // quoted alone: "0x20-0x7e,,0x400" reports "".
    const Case cases[] = {
        {"--frob x", "unknown option --frob (see --help; a face that begins with - goes after --)"},
        {"-x", "unknown option -x (see --help; a face that begins with - goes after --)"},
        {"--pixels", "--pixels needs a value"},
        {"--pixels abc x", "--pixels takes a whole number from 1 to 1000, not \"abc\""},
        {"--pixels 0 x", "--pixels takes a whole number from 1 to 1000, not \"0\""},
        {"--points 12pt x", "--points takes a whole number from 1 to 1000, not \"12pt\""},
        {"--cell 99999999999999999999 x",
         "--cell takes a whole number from 1 to 1000, not \"99999999999999999999\""},
        {"--dpi 0 x", "--dpi takes a whole number from 1 to 10000, not \"0\""},
        {"--pixels 12 --cell 14 x", "give one of --points, --pixels and --cell, not --cell too"},
        {"--pixels 12 --dpi 96 x", "--dpi goes with --points"},
        {"--charset klingon x",
         "--charset takes ansi, easteurope, russian, greek, turkish, hebrew, arabic, baltic, "
         "vietnamese, thai or oem, not \"klingon\""},
        {"--range 5-3 x", "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x "
                          "hex with FIRST not above LAST, not \"5-3\""},
        {"--range 0x20 x", "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x "
                           "hex with FIRST not above LAST, not \"0x20\""},
        {"--range 0-256 x", "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x "
                            "hex with FIRST not above LAST, not \"0-256\""},
        {"--range -1-5 x", "--range takes FIRST-LAST, two codes from 0 to 255 in decimal or 0x "
                           "hex with FIRST not above LAST, not \"-1-5\""},
        {"--name 9lives x",
         "--name takes a C identifier (letters, digits and _, not first a digit), not \"9lives\""},
        {"--name a-b x",
         "--name takes a C identifier (letters, digits and _, not first a digit), not \"a-b\""},
        {"--name \"\" x",
         "--name takes a C identifier (letters, digits and _, not first a digit), not \"\""},
        {"-o \"\" x", "-o takes a file or folder name"},
        {"--bold=yes x", "--bold takes no value"},
        {"DejaVu Sans --bold", "options go before the face: --bold"},
        {"DejaVu Sans -o x.c", "options go before the face: -o"},
        {"\"DejaVu Sans\" -h", "options go before the face: -h"},
        {"-- -x --name=y", "options go before the face: --name"},
        {"--preview \"\" x", "--preview takes a file name"},
        {"--bold --bold x", "--bold is given twice; give each option once"},
        {"-o a.c --name n -o=b.c x", "-o is given twice; give each option once"},
        {"--range 1-2 --range=3-4 x", "--range is given twice; give each option once"},
        {"--unicode 65 --unicode=u+42 x", "--unicode is given twice; give each option once"},
        {"--bold 3", "the size, --bold, --italic and --charset shape a face; the font numbered 3 "
                     "has its own"},
        {"--pixels 9 -12", "the size, --bold, --italic and --charset shape a face; the font "
                           "numbered -12 has its own"},
        {"--unicode 0x110000 x",
         "--unicode: \"0x110000\" lies above U+10FFFF, the last Unicode code point"},
        {"--unicode U+0041-U+0030 x",
         "--unicode: \"U+0041-U+0030\" is reversed: give the lower code first"},
        {"--unicode 0x20-0x7e,,0x400 x",
         "--unicode: \"\" is not a code point or range: write 65, 0x41 or U+0041, and "
         "FIRST-LAST for a range"},
        {"--unicode U+00G1 x",
         "--unicode: \"U+00G1\" is not a code point or range: write 65, 0x41 or U+0041, and "
         "FIRST-LAST for a range"},
        {"--unicode 65 --charset ansi x", "--unicode, --chars, --chars-file, --chars-from and "
                                          "--text choose the codes themselves; they do not go "
                                          "with --charset"},
        {"--range 1-2 --chars abc x", "--unicode, --chars, --chars-file, --chars-from and --text "
                                      "choose the codes themselves; they do not go with --range"},
        {"--chars-from ui.c --range 1-2 x", "--unicode, --chars, --chars-file, --chars-from and "
                                            "--text choose the codes themselves; they do not go "
                                            "with --range"},
        {"--text ui.txt --charset russian x", "--unicode, --chars, --chars-file, --chars-from "
                                              "and --text choose the codes themselves; they do "
                                              "not go with --charset"},
        {"--text \"\" x", "--text takes a file name"},
        {"--text a.txt --text b.txt x", "--text is given twice; give each option once"},
        {"--chars-file \"\" x", "--chars-file takes a file name"},
        {"--format tiny --chars a x", "--format takes classic or compact, not \"tiny\""},
        {"--format compact x", "--format compact takes the characters by code point: choose "
                               "them with --unicode, --chars or --chars-file"},
        {"--format compact --range 32-126 x",
         "--format compact takes the characters by code point: choose them with --unicode, "
         "--chars or --chars-file"},
        {"--chars-from a.c --chars-from= x", "--chars-from takes a file name"},
        {"--frob\x1b[2J\nx", "unknown option --frob\\x1b[2J\\nx (see --help; a face that begins "
                             "with - goes after --)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        CaptureOptions options;
        std::string error;
        EXPECT_FALSE(parse_options(c.tail, options, error));
        // The message carries the user's bytes raw, and escaping is left to whoever prints it. If
        // parse_options escaped them as well, the last row's backslashes would come out doubled.
        // That row also shows that a newline does not end a word: the x after it is still part of
        // the option's name.
        EXPECT_EQ(escape_text(error), c.error);
    }
}

// Compact needs a choice of characters, but that choice may come before or after --format. The
// check therefore cannot be made when --format is read; it has to wait until the other options are
// known.
TEST(ParseOptions, FormatIsClassicUnlessCompactIsAsked) {
    struct Case {
        const char* tail;
        FileFormat format;
    };
    for (Case c : {Case{"x", FileFormat::classic}, Case{"--format classic x", FileFormat::classic},
                   Case{"--format=compact --chars ab x", FileFormat::compact},
                   Case{"--unicode 32-126 --format compact x", FileFormat::compact}}) {
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parse_options(c.tail, options, error)) << c.tail << error;
        EXPECT_EQ(options.format, c.format) << c.tail;
    }
}

// The sources of characters can be combined, and each keeps its own field. Files are only named in
// the options: the parse succeeds for names such as "my text.txt" without the test creating them.
TEST(ParseOptions, UnicodeOptionsKeepWhatWasGiven) {
    struct Case {
        const char* tail;
        // Both ends belong to the range, and a single code becomes a range with equal ends: 0x20
        // is kept as {0x20, 0x20}.
        std::vector<NumberRange> unicode;
        // Needed beside chars because --chars "" is accepted: the text is then empty although the
        // option was given.
        bool chars_given;
        std::string chars;
        std::string chars_file;
        std::string face_tail;
        // Neither sorted nor rid of duplicates: ui.c named twice is expected twice.
        std::vector<std::string> chars_from;
        // Has a default and stands last so that rows without --text can leave it out.
        std::string text = "";
    };
    const Case cases[] = {
        {"x", {}, false, "", "", "x", {}},
        {"--unicode U+0020-U+007E,0x400-0x45F x",
         {{0x20, 0x7E}, {0x400, 0x45F}},
         false,
         "",
         "",
         "x",
         {}},
        {"--chars \"Hello, W\xc3\xb6rld\" x", {}, true, "Hello, W\xc3\xb6rld", "", "x", {}},
        {"--chars \"\" x", {}, true, "", "", "x", {}},
        {"--chars-file \"my text.txt\" --unicode 0x20 x",
         {{0x20, 0x20}},
         false,
         "",
         "my text.txt",
         "x",
         {}},
        // Once for each source, in the order given.
        {"--chars-from ui.c --chars-from=\"po/de DE.po\" --chars-from ui.c x",
         {},
         false,
         "",
         "",
         "x",
         {"ui.c", "po/de DE.po", "ui.c"}},
        {"--text=\"ui de.txt\" --chars A x", {}, true, "A", "", "x", {}, "ui de.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parse_options(c.tail, options, error)) << error;
        EXPECT_EQ(options.unicode, c.unicode);
        EXPECT_EQ(options.chars_given, c.chars_given);
        EXPECT_EQ(options.chars, c.chars);
        // An empty name can stand for "not given" in the row because --chars-file "" is refused.
        EXPECT_EQ(options.chars_file_given, !c.chars_file.empty());
        EXPECT_EQ(options.chars_file, c.chars_file);
        EXPECT_EQ(options.face_tail, c.face_tail);
        EXPECT_EQ(options.chars_from, c.chars_from);
        EXPECT_EQ(options.text, c.text);
        // Any one source is enough to make it a capture by code point. The row with --chars ""
        // must give true through chars_given alone, even though it names no character.
        EXPECT_EQ(unicode_capture(options), c.unicode.size() || c.chars_given ||
                                                !c.chars_file.empty() || !c.chars_from.empty() ||
                                                !c.text.empty());
    }
}

// Works on bytes, not characters: the two UTF-8 bytes of an accented e become \xc3 and \xa9. A
// backslash is doubled, so that a backslash followed by n in the input can be told from an escaped
// newline. 0x7f is escaped too, as it is ASCII but not printable.
TEST(EscapeText, KeepsPrintableAsciiAndEscapesTheRest) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    for (Case c : {Case{"DejaVu Sans", "DejaVu Sans"}, Case{"a\nb", "a\\nb"},
                   Case{"\t\r\\", "\\t\\r\\\\"}, Case{"\x1b[31mred", "\\x1b[31mred"},
                   Case{"caf\xc3\xa9", "caf\\xc3\\xa9"}, Case{"\x7f", "\\x7f"}}) {
        EXPECT_EQ(escape_text(c.text), c.escaped) << c.text;
    }
}

// Quotes of both kinds go, wherever they stand, so "'Courier' New" gives Courier New. The default
// depends on the tail itself being empty and not on what is left after dropping quotes: a tail of
// two quotes gives an empty face.
TEST(FaceFromTail, DropsQuotesAndDefaultsToMSSansSerif) {
    struct Case {
        const char* tail;
        const char* face;
    };
    for (Case c : {Case{"", "MS Sans Serif"}, Case{"\"Courier New\"", "Courier New"},
                   Case{"'Courier' New", "Courier New"}, Case{"\"\"", ""}, Case{"0", "0"}}) {
        EXPECT_EQ(face_from_tail(c.tail), c.face) << c.tail;
    }
}

TEST(FontNumber, ReadsLikeAtoiButSaturates) {
    struct Case {
        const char* tail;
        int number;
        // Characters read up to the end of the number, leading spaces and sign included: "  -7x"
        // gives 2 + 1 + 1 = 4. A length of 0 means that no number was found, which the number 0
        // alone could not tell.
        size_t length;
    };
    for (Case c : {Case{"", 0, 0}, Case{"DejaVu Sans", 0, 0}, Case{"  -7x", -7, 4},
                   Case{"99999999999", INT_MAX, 11}, Case{"-99999999999", INT_MIN, 12}}) {
        // Starts at a value that no row expects, so a call that left the length unwritten would
        // fail even where 0 is due.
        size_t length = 99;
        EXPECT_EQ(font_number(c.tail, &length), c.number) << c.tail;
        EXPECT_EQ(length, c.length) << c.tail;
    }
}

// Paths are as long as the system takes; a name is held to the 63 leading characters of an
// identifier that a C compiler must tell apart.
TEST(ParseOptions, PathsHaveNoLengthOfTheirOwn) {
    // Far longer than the 260 characters of Windows' MAX_PATH, so a fixed buffer of that size
    // would show up here.
    const std::string path(1200, 'p');
    for (const char* option : {"-o", "--preview", "--font-file"}) {
        // Both spellings, with the value as the next word and after =, have to take the long path,
        // the short option -o included.
        for (const std::string& tail :
             {std::string(option) + " " + path + " x", std::string(option) + "=" + path + " x"}) {
            CaptureOptions options;
            std::string error;
            ASSERT_TRUE(parse_options(tail.c_str(), options, error)) << error;
            // Picks the field by the option's letters: "-o" has o at index 1, while the long ones
            // have - there and differ at index 2, p for --preview and f for --font-file. Another
            // option in the list needs its own branch, or it would be compared with font_file.
            const std::string& value = option[1] == 'o'   ? options.output
                                       : option[2] == 'p' ? options.preview
                                                          : options.font_file;
            EXPECT_EQ(value, path) << option;
            EXPECT_STREQ(options.face_tail, "x");
        }
    }
    CaptureOptions options;
    std::string error;
    std::string name(63, 'n');
    // The tail is a temporary that is gone after this statement, so the name compared next must
    // not point into it.
    EXPECT_TRUE(parse_options(("--name " + name + " x").c_str(), options, error));
    EXPECT_EQ(options.name, name);
    // One more n makes 64 characters, the shortest name that is too long. It is refused, not cut
    // to 63.
    EXPECT_FALSE(parse_options(("--name " + name + "n x").c_str(), options, error));
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with these words and leaves the rest of it open.
    EXPECT_EQ(error.rfind("--name takes at most 63 characters", 0), 0u) << error;
}

} // namespace
