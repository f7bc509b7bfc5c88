// The characters --chars-from reads from a program's sources: a firmware's C file and a gettext
// catalogue against sets read from them by hand, the rules case by case, and each malformed
// input's one-line refusal.
#include "code_set.h"
#include "string_literals.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Points = std::vector<uint32_t>;

const std::string fixtures = GLYPHMILL_CHARS_FROM_DIR;

// The characters of UTF-8 text, ascending, each once.
Points characters_of(const std::string& text) {
    CodeSet set;
    std::string error;
    EXPECT_TRUE(add_text_characters(text, "the reference", set, error)) << error;
    return code_points_of(set);
}

Points literal_characters(const std::string& source, std::string& error) {
    CodeSet set;
    error.clear();
    if (!add_literal_characters(source, "ui.c", set, error)) return {};
    return code_points_of(set);
}

Points catalogue_characters(const std::string& catalogue, std::string& error) {
    CodeSet set;
    error.clear();
    if (!add_catalogue_characters(catalogue, "de.po", set, error)) return {};
    return code_points_of(set);
}

// ui_strings.c holds 207 literals: menus in six languages, every escape, raw strings, literals
// split over lines, character literals of every prefix, and strings in comments, header names
// and directives that must not count (each of those holds a ♠, which no literal does). The set
// is the one its literals spell, read by hand.
TEST(StringLiterals, FirmwareSourceGivesTheSetReadByHand) {
    const std::string reference =
        // Printable ASCII but for 4 6 7 9 M Y q, which no literal holds.
        " !\"#$%&'()*+,-./012358:;<=>?@ABCDEFGHIJKLNOPQRSTUVWZ[\\]^_`abcdefghijklmnoprstuvwxyz{|}~"
        // No-break space, degree, micro; German, French, Czech, Polish, Spanish, Swedish.
        "\u00a0°µÅÇÖÜßäèéêíñóöüąćęěłśŹźŻ"
        // Greek and Russian.
        "ΓΡΣΩάίαεθιλμςσυφώ"
        "ЁБВГДЗЙНОПРСТФЭЯабвгдежзийклмнопрстухшыья"
        // Punctuation, currency, arrows and signs.
        "…€₹←↑→↓≤☃☺✓✗"
        // Japanese and Chinese.
        "いえくさじはへるァイエキセフャラルンー"
        "亮件保关回存定度开戻打文明次温用置言設語设语误返適量错閉開闭音"
        // Beyond the Basic Multilingual Plane: by \U, by surrogate pairs, raw and as a character.
        "😀😃😄😅😆🙂";
    std::string error;
    CodeSet set;
    ASSERT_TRUE(add_characters_from(fixtures + "/ui_strings.c", set, error)) << error;
    EXPECT_EQ(code_points_of(set), characters_of(reference));
}

// de.po: translations, continued lines, plural forms, a context, escapes; the header, comments
// and obsolete entries give nothing (each holds a ♠); entries not yet translated give their
// msgid and msgid_plural, which gettext shows in their place.
TEST(StringLiterals, CatalogueGivesItsTranslations) {
    std::string error;
    CodeSet set;
    ASSERT_TRUE(add_characters_from(fixtures + "/de.po", set, error)) << error;
    EXPECT_EQ(code_points_of(set), characters_of(" \"%DEGVZ\\acdefghiklmnorstuÖßæöü"
                                                 "♪♫♬"));
}

TEST(StringLiterals, RulesOfTheLanguage) {
    struct Case {
        const char* source;
        const char* characters;
    };
    const Case cases[] = {
        {"extern \"C\" { f(\"x\"); }", "x"},
        {"extern\n/* linkage */ \"C++\" int g; h(\"y\");", "y"},
        {"#include \"a.h\"\n#  include <b/c.h>\n#import \"d.h\"\n#embed \"e.bin\"\nf(\"x\");", "x"},
        {"#if __has_include(\"a.h\")\n#error don't\n#warning \"w\"\n#pragma once\n#endif\n", ""},
        {"#define A \"d\" \\\n  \"e\"\n#line 7 \"f.c\"\n", "de"},
        {"/* \"a\" */ #  define B \"b\"", "b"},
        {"// \"a\" \\\n \"b\" still the comment\n\"c\"", "c"},
        {"x = 1'000'000 + 0x1'F; c = 'q'; d = u8'r';", "qr"},
        {"f(\"\\xC3\" /* a comment */ \"\\xA9\");", "é"},
        {"f(\"\\xC3\"\n\n\"\\xA9\");", "é"},
        {"f(\"ab\\\ncd\");", "abcd"},
        {"f(R\"(a\\\nb)\");", "\\ab"},
        {"f(R\"--(a)\"b)--\");", ")\"ab"},
        {"s = L\"\\x20AC\" u\"\\xD83D\" u\"\\xDE00\";", "€😀"},
        {"s = U\"\\x{1F600}\" \"\\o{101}\\u{e9}\";", "Aé😀"},
        {"s = PREFIX\"a\" LR\"(\\b)\" u8R\"(c)\" s\"d\"_s;", "\\abcd"},
        {"c = '\\'' + '\"' + '\\\\' + '\\0' + '\\177';", "\"'\\"},
        {"\xEF\xBB\xBF#include \"a.h\"\n", ""},
        {"s = \"\\x41\\x00042\\101\\0101\";", "AB1"},
        {"s = \"\\u0009\\u00A0\\U0000001F\\u2028\";", "\u00a0\u2028"},
        {"s = \"\t\r\";", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        Points points = literal_characters(c.source, error);
        EXPECT_EQ(error, "");
        Points expected;
        for (uint32_t point : characters_of(c.characters))
            if (point >= 0x20) expected.push_back(point);
        EXPECT_EQ(points, expected);
    }
}

// Each malformed input is refused with one line that names the file and the line.
TEST(StringLiterals, MalformedInputsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case sources[] = {
        {"a = \"open;\nb = 1;", "ui.c:1: a string literal is not ended on its line"},
        {"a = \"open", "ui.c:1: a string literal is not ended on its line"},
        {"a = 1;\nc = 'x;\n", "ui.c:2: a character literal is not ended on its line"},
        {"\n\n/* open\n\"a\"", "ui.c:3: a comment begun here is not ended"},
        {"r = R\"x(open)y\";\n", "ui.c:1: a raw string is not ended"},
        {"r = R\"a b(c)a b\";", "ui.c:1: a raw string's delimiter is not up to 16 characters and "
                                "then (, without blanks, parentheses, backslashes or quotes"},
        {"r = R\"12345678901234567(c)12345678901234567\";",
         "ui.c:1: a raw string's delimiter is not up to 16 characters and then (, without blanks, "
         "parentheses, backslashes or quotes"},
        {"a = \"\\q\";", "ui.c:1: a backslash before q is no escape"},
        {"a = \"\\\xc3\xa9\";", "ui.c:1: a backslash before byte 0xc3 is no escape"},
        {"a = \"\\x\";", "ui.c:1: an x escape takes hex digits"},
        {"a = \"\\u12\";", "ui.c:1: a u escape takes 4 hex digits"},
        {"a = \"\\U0001F60\";", "ui.c:1: a U escape takes 8 hex digits"},
        {"a = \"\\x{41\";", "ui.c:1: an x{ escape takes hex digits and a closing }"},
        {"a = \"\\u{}\";", "ui.c:1: a u{ escape takes hex digits and a closing }"},
        {"a = \"\\N{LATIN SMALL LETTER A}\";",
         "ui.c:1: an N{...} escape names a character by its Unicode name, which glyphmill does not "
         "know; give its code point in a u or U escape"},
        {"a = \"\\uD800\";", "ui.c:1: escape U+D800 is a UTF-16 surrogate, which is no character"},
        {"a = \"\\U00110000\";",
         "ui.c:1: escape U+110000 lies above U+10FFFF, the last code point"},
        {"a = U\"\\xDFFF\";", "ui.c:1: escape 0xDFFF is a UTF-16 surrogate, which is no character"},
        {"a = U\"\\x110000\";", "ui.c:1: escape 0x110000 lies above U+10FFFF, the last code point"},
        {"a = \"\\x100\";", "ui.c:1: escape 0x100 is more than a byte, in a narrow literal"},
        {"a = \"\\400\";", "ui.c:1: escape 0x100 is more than a byte, in a narrow literal"},
        {"a = L\"\\x10000\";", "ui.c:1: escape 0x10000 is more than a UTF-16 unit, in a u or L "
                               "literal"},
        {"a = u\"\\xD83D\";", "ui.c:1: UTF-16 unit 0xD83D is the first half of a surrogate pair "
                              "that has no second"},
        {"a = u\"\\xD83D\" \"x\";", "ui.c:1: UTF-16 unit 0xD83D is the first half of a surrogate "
                                    "pair that has no second"},
        {"a = u\"\\xDE00\";", "ui.c:1: UTF-16 unit 0xDE00 is the second half of a surrogate pair "
                              "that has no first"},
        {"\na = \"caf\xe9\";", "ui.c:2: not UTF-8: byte 0xe9 begins a character that is not "
                               "finished"},
        {"a = \"\\xff\";", "ui.c:1: not UTF-8: byte 0xff begins no character"},
        {"a = \"\\xC3\";\nb = \"\\xA9\";", "ui.c:1: not UTF-8: byte 0xc3 begins a character that "
                                           "is not finished"},
        {"c = '\\xC3'  '\\xA9';", "ui.c:1: not UTF-8: byte 0xc3 begins a character that is not "
                                  "finished"},
        {"a = \"\\xED\\xA0\\x80\";", "ui.c:1: not UTF-8: the bytes from 0xed make no character "
                                     "(a surrogate, a longer form than needed or beyond "
                                     "U+10FFFF)"},
        {"a = \"\\xC3\\u00E9\";", "ui.c:1: not UTF-8: byte 0xc3 begins a character that is not "
                                  "finished"},
        {"a = \"\\", "ui.c:1: a backslash ends the file"},
    };
    for (const Case& c : sources) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(literal_characters(c.text, error), Points{});
        EXPECT_EQ(error, c.error);
    }
    const Case catalogues[] = {
        {"msgid \"a\"\nmsgstr \"open\n", "de.po:2: a string literal is not ended on its line"},
        {"msgid \"a\"\nmsgstr \"\\q\"\n", "de.po:2: a backslash before q is no escape"},
        {"msgid \"a\"\nmsgstr \"caf\xe9\"\n",
         "de.po:2: not UTF-8: byte 0xe9 begins a character that is not finished"},
        {"msgid \"a\"\nmsgstr \"\\xC3\"\n\"x\"\n",
         "de.po:2: not UTF-8: byte 0xc3 begins a character that is not finished"},
        {"msgid \"a\"\nmsgstr\n", "de.po:2: msgstr takes a \"string\""},
        {"msgid \"a\"\nmsgstr[x] \"b\"\n", "de.po:2: msgstr[ takes a number and ]"},
        {"msgid \"a\"\nmsgstr \"b\" c\n", "de.po:2: the line goes on after its string"},
        {"\"a\"\n", "de.po:1: a string that continues no msgctxt, msgid or msgstr"},
        {"msgid \"a\"\n# note\n\"b\"\n",
         "de.po:3: a string that continues no msgctxt, msgid or msgstr"},
        {"int main() {}\n", "de.po:1: not a line of a gettext catalogue: msgctxt, msgid, "
                            "msgid_plural, msgstr, a \"string\" or a # comment"},
    };
    for (const Case& c : catalogues) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(catalogue_characters(c.text, error), Points{});
        EXPECT_EQ(error, c.error);
    }
}

TEST(StringLiterals, KindByExtension) {
    struct Case {
        const char* path;
        SourceKind kind;
    };
    const Case cases[] = {
        {"ui.c", SourceKind::c_source},        {"ui.H", SourceKind::c_source},
        {"a/b.d/ui.cc", SourceKind::c_source}, {"ui.CPP", SourceKind::c_source},
        {"ui.cxx", SourceKind::c_source},      {"ui.hpp", SourceKind::c_source},
        {"ui.hh", SourceKind::c_source},       {"ui.hxx", SourceKind::c_source},
        {"ui.inc", SourceKind::c_source},      {"sketch.ino", SourceKind::c_source},
        {"de.po", SourceKind::catalogue},      {"firmware.POT", SourceKind::catalogue},
        {"ui.txt", SourceKind::unknown},       {"ui", SourceKind::unknown},
        {"src.c/ui", SourceKind::unknown},     {"src.c\\ui", SourceKind::unknown},
        {"ui.c~", SourceKind::unknown},        {".c", SourceKind::c_source},
    };
    for (const Case& c : cases) EXPECT_EQ(source_kind(c.path), c.kind) << c.path;

    std::string error;
    CodeSet set;
    EXPECT_FALSE(add_characters_from("notes.txt", set, error));
    EXPECT_EQ(error, "--chars-from notes.txt is neither a C or C++ source (.c .h .cc .cpp .cxx "
                     ".hpp .hh .hxx .inc .ino) nor a gettext catalogue (.po .pot)");
    EXPECT_FALSE(add_characters_from("/nonexistent/ui.c", set, error));
    EXPECT_EQ(error, "cannot open --chars-from /nonexistent/ui.c: No such file or directory");
}

// --chars-from joins the other three as they join each other, once for each source.
TEST(StringLiterals, CombinesWithTheOtherCharacterOptions) {
    std::string base = testing::TempDir() + "chars_from_" + std::to_string(getpid());
    std::ofstream(base + ".c", std::ios::binary) << "f(\"\xc3\xa9\", 'x');";
    std::ofstream(base + ".po", std::ios::binary) << "msgid \"x\"\nmsgstr \"\xd0\x96\"\n";
    CaptureOptions options{};
    options.unicode = {{0x41, 0x41}};
    options.chars_given = true;
    options.chars = "B";
    options.chars_from = {base + ".c", base + ".po"};
    Points points;
    std::string error;
    ASSERT_TRUE(choose_code_points(options, UiText{}, points, error)) << error;
    EXPECT_EQ(points, (Points{'A', 'B', 'x', 0xE9, 0x416}));

    // A source without literals adds nothing, and is no fault of its own.
    std::ofstream(base + ".c", std::ios::binary) << "int main(void) { return 0; }\n";
    CaptureOptions only{};
    only.chars_from = {base + ".c"};
    EXPECT_FALSE(choose_code_points(only, UiText{}, points, error));
    EXPECT_EQ(error, "the characters asked for hold none to capture (line ends and UTF-16 "
                     "surrogates are none)");
    remove((base + ".c").c_str());
    remove((base + ".po").c_str());
}

} // namespace

namespace {

// The firmware source and the catalogue with bytes changed at random, many of them into the
// bytes the readers decide on: each reading gives a set, or one line that names the file and a
// line the text has.
TEST(StringLiterals, ChangedSourcesGiveASetOrOneLine) {
    const std::string source = read_file(fixtures + "/ui_strings.c");
    const std::string catalogue = read_file(fixtures + "/de.po");
    const char telling[] = "\"'\\/*#\nRLuU8x0{}()<>?e\r \xc3\xa9\xff";
    std::mt19937 random(26);
    for (int round = 0; round < 400; ++round) {
        bool is_source = round % 2 == 0;
        std::string text = is_source ? source : catalogue;
        for (int change = 0; change < 1 + round % 8; ++change) {
            size_t at = random() % text.size();
            text[at] = random() % 2 ? telling[random() % (sizeof telling - 1)] : char(random());
        }
        std::string error;
        Points points =
            is_source ? literal_characters(text, error) : catalogue_characters(text, error);
        if (error.empty()) continue;
        SCOPED_TRACE(error);
        EXPECT_TRUE(points.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        std::string file = is_source ? "ui.c:" : "de.po:";
        ASSERT_EQ(error.compare(0, file.size(), file), 0);
        int line = atoi(error.c_str() + file.size());
        EXPECT_GE(line, 1);
        EXPECT_LE(line, 1 + int(std::count(text.begin(), text.end(), '\n')));
    }
}

} // namespace
