// One-byte character codes to Unicode, for each character set a logical font may ask for. The
// code pages come from the C library's converters; each is turned into a table of 256 code
// points the first time a font asks for it.
#include "objects.h"

#include <iconv.h>

#include <cstring>

struct CodePage {
    BYTE charset;
    const char* name; // as iconv knows it
};

// ANSI_CHARSET, DEFAULT_CHARSET and every character set not listed here are drawn as
// Windows-1252.
static const CodePage code_pages[] = {
    {ANSI_CHARSET, "CP1252"},   {EASTEUROPE_CHARSET, "CP1250"}, {RUSSIAN_CHARSET, "CP1251"},
    {GREEK_CHARSET, "CP1253"},  {TURKISH_CHARSET, "CP1254"},    {HEBREW_CHARSET, "CP1255"},
    {ARABIC_CHARSET, "CP1256"}, {BALTIC_CHARSET, "CP1257"},     {VIETNAMESE_CHARSET, "CP1258"},
    {THAI_CHARSET, "CP874"},    {OEM_CHARSET, "CP437"},         {SHIFTJIS_CHARSET, "CP932"},
    {GB2312_CHARSET, "CP936"},  {HANGUL_CHARSET, "CP949"},      {CHINESEBIG5_CHARSET, "CP950"},
    {JOHAB_CHARSET, "CP1361"},
};
constexpr int code_page_count = int(sizeof code_pages / sizeof code_pages[0]);

// The code point of one byte, or 0 when the code page leaves the byte unassigned. Each byte is
// converted on its own and the converter flushed, since the Hebrew and Vietnamese converters
// hold a base letter back in case a combining mark follows.
static uint32_t convert(iconv_t converter, unsigned char byte) {
    char in[1] = {char(byte)};
    uint32_t out[2] = {0, 0};
    char* in_next = in;
    size_t in_left = 1;
    char* out_next = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in_next, &in_left, &out_next, &out_left) == size_t(-1)) return 0;
    if (iconv(converter, nullptr, nullptr, &out_next, &out_left) == size_t(-1)) return 0;
    return out_left == sizeof out - sizeof out[0] ? out[0] : 0;
}

// A byte that the code page leaves unassigned stands, as Windows maps it, for the C1 control
// of the same value below 0xA0 and for a private character that no font draws above; both
// draw the face's default glyph where the face has nothing there. Windows' Hebrew code page
// has one character more than the C library's: 0xCA, the point holam haser for vav. A code
// page the C library lacks is read as Latin-1.
constexpr uint32_t no_character = 0xFFFF;

// The lead bytes of Windows' double-byte code pages (its CPINFO LeadByte ranges, which are not
// all the C library's: its CP950 begins at 0xA1, its Johab leaves 0xD8 out), and the default
// character that a lead byte alone is drawn as: U+30FB (katakana middle dot) in 932, '?' in the
// others. Below 0x80 they are ASCII, where the C library's Johab has the won sign at 0x5C.
struct LeadBytes {
    BYTE charset;
    unsigned char ranges[3][2];
    uint32_t default_character;
};
static const LeadBytes lead_bytes[] = {
    {SHIFTJIS_CHARSET, {{0x81, 0x9F}, {0xE0, 0xFC}}, 0x30FB},
    {GB2312_CHARSET, {{0x81, 0xFE}}, '?'},
    {HANGUL_CHARSET, {{0x81, 0xFE}}, '?'},
    {CHINESEBIG5_CHARSET, {{0x81, 0xFE}}, '?'},
    {JOHAB_CHARSET, {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}, '?'},
};

static const LeadBytes* lead_bytes_of(BYTE charset) {
    for (const LeadBytes& known : lead_bytes)
        if (known.charset == charset) return &known;
    return nullptr;
}

bool is_lead_byte(BYTE charset, int code) {
    const LeadBytes* known = lead_bytes_of(charset);
    // A code page with fewer ranges leaves the others at zero, which hold no byte.
    for (int i = 0; known && i < 3 && known->ranges[i][0]; ++i)
        if (code >= known->ranges[i][0] && code <= known->ranges[i][1]) return true;
    return false;
}

static void fill_table(const char* name, uint32_t* table) {
    iconv_t converter = iconv_open("UTF-32LE", name);
    for (int code = 0; code < 256; ++code) {
        uint32_t point = converter == iconv_t(-1) ? code : convert(converter, (unsigned char)code);
        table[code] = point ? point : code < 0xA0 ? uint32_t(code) : no_character;
    }
    if (converter != iconv_t(-1)) iconv_close(converter);
    if (strcmp(name, "CP1255") == 0) table[0xCA] = 0x05BA;
}

uint32_t code_point(BYTE charset, int code) {
    static uint32_t tables[code_page_count][256];
    static bool filled[code_page_count];
    int page = 0;
    for (int i = 0; i < code_page_count; ++i)
        if (code_pages[i].charset == charset) page = i;
    if (!filled[page]) {
        fill_table(code_pages[page].name, tables[page]);
        const LeadBytes* known = lead_bytes_of(charset);
        for (int code = 0; known && code < 256; ++code)
            if (code < 0x80)
                tables[page][code] = uint32_t(code);
            else if (is_lead_byte(charset, code))
                tables[page][code] = known->default_character;
        filled[page] = true;
    }
    return tables[page][code & 0xFF];
}
