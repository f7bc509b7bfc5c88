// Character sets and their code pages: TranslateCharsetInfo (GDI32), MultiByteToWideChar and
// WideCharToMultiByte (KERNEL32), over the code pages by which the layer draws one-byte text.
#include "objects.h"

#include <cstring>

struct CharsetCodePage {
    BYTE charset;
    UINT code_page;
};

// The character sets TranslateCharsetInfo knows; OEM_CHARSET is none of them, its code page
// being the system's OEM one (CP_OEMCP), 437 here.
static const CharsetCodePage charset_code_pages[] = {
    {ANSI_CHARSET, 1252},       {SYMBOL_CHARSET, CP_SYMBOL}, {EASTEUROPE_CHARSET, 1250},
    {RUSSIAN_CHARSET, 1251},    {GREEK_CHARSET, 1253},       {TURKISH_CHARSET, 1254},
    {HEBREW_CHARSET, 1255},     {ARABIC_CHARSET, 1256},      {BALTIC_CHARSET, 1257},
    {VIETNAMESE_CHARSET, 1258}, {THAI_CHARSET, 874},         {SHIFTJIS_CHARSET, 932},
    {GB2312_CHARSET, 936},      {HANGUL_CHARSET, 949},       {CHINESEBIG5_CHARSET, 950},
    {JOHAB_CHARSET, 1361},
};
constexpr UINT oem_code_page = 437;

// The character set is passed as the pointer's value, as Windows takes it with TCI_SRCCHARSET.
BOOL WINAPI TranslateCharsetInfo(DWORD* source, CHARSETINFO* info, DWORD flags) {
    if (!info || flags != TCI_SRCCHARSET) return 0;
    uintptr_t charset = reinterpret_cast<uintptr_t>(source);
    for (const CharsetCodePage& known : charset_code_pages)
        if (known.charset == charset) {
            memset(info, 0, sizeof *info);
            info->ciCharset = known.charset;
            info->ciACP = known.code_page;
            return 1;
        }
    return 0;
}

// Each byte becomes one unit. The symbol code page puts byte b at U+F000 + b. A byte the code
// page leaves without a character stands for what code_point gives it (the C1 control of its
// value below 0xA0, else U+FFFF); from 0xA0 up it fails the call with MB_ERR_INVALID_CHARS, as
// Windows' private characters there do, while Windows takes the C1 controls as they are. A lead
// byte of a double-byte code page alone, the first half of a character, fails it too; without
// the flag it is the character it is drawn as.
// The character set whose code page this is; -1 for one the layer does not know.
static int code_page_charset(UINT code_page) {
    if (code_page == CP_OEMCP) code_page = oem_code_page;
    int charset = code_page == oem_code_page ? OEM_CHARSET : -1;
    for (const CharsetCodePage& known : charset_code_pages)
        if (known.code_page == code_page) charset = known.charset;
    return charset;
}

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, WCHAR* wide,
                               int wide_length) {
    if (!text || length < 0 || (wide_length && !wide) || wide_length < 0) return 0;
    int charset = code_page_charset(code_page);
    if (charset < 0) return 0;
    if (wide_length == 0) return length;
    if (wide_length < length) return 0;
    for (int i = 0; i < length; ++i) {
        unsigned char byte = (unsigned char)text[i];
        uint32_t point =
            charset == SYMBOL_CHARSET ? 0xF000u + byte : code_point(BYTE(charset), byte);
        bool lead = charset != SYMBOL_CHARSET && is_lead_byte(BYTE(charset), byte);
        if ((point == 0xFFFF || lead) && (flags & MB_ERR_INVALID_CHARS)) return 0;
        wide[i] = WCHAR(point);
    }
    return length;
}

// Each unit becomes the byte that the code page gives it, as MultiByteToWideChar reads the byte
// back; a unit without one (each half of a surrogate pair among them) becomes the default
// character, '?' unless one is given, and sets *used_default. Only WC_NO_BEST_FIT_CHARS is
// served: the layer has no best-fit tables, and Windows' conversion without the flag would put
// look-alikes (A for U+0100) in place of the default character. The symbol code page, which
// takes no used_default on Windows, is refused.
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length,
                               LPSTR text, int length, LPCSTR default_char, BOOL* used_default) {
    if (!wide || wide_length < 0 || (length && !text) || length < 0 ||
        flags != WC_NO_BEST_FIT_CHARS)
        return 0;
    int charset = code_page_charset(code_page);
    if (charset < 0 || charset == SYMBOL_CHARSET) return 0;
    if (used_default) *used_default = 0;
    if (length == 0) return wide_length;
    if (length < wide_length) return 0;
    for (int i = 0; i < wide_length; ++i) {
        // code_point's U+FFFF stands for a byte without a character, never for a character.
        int byte = wide[i] == 0xFFFF ? 256 : 0;
        // A lead byte alone is no character, though code_point gives it one to draw.
        while (byte < 256 &&
               (code_point(BYTE(charset), byte) != wide[i] || is_lead_byte(BYTE(charset), byte)))
            ++byte;
        if (byte == 256) {
            text[i] = default_char ? *default_char : '?';
            if (used_default) *used_default = 1;
        } else {
            text[i] = char(byte);
        }
    }
    return wide_length;
}
