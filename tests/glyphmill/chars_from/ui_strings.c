// clang-format off
// (the layout is part of what the reader is tested on)
/* A firmware's user interface in miniature: the strings a reader of its sources must find, and
   text around them that it must not take. Every "♠" in a comment, header name or directive
   other than #define is a character that must stay out of the set. */
#include "♠menu.h"
#include <♠display.h>
#include <stdint.h>

#define PRODUCT_NAME "Gerätename"
#define VERSION_LINE "Version " "2.1"

/* Menu entries, one language a table. "♠ a string in a comment is none" */
static const char* const menu_de[] = {
    "Datei", "Öffnen", "Speichern", "Schließen", "Einstellungen", "Größe", "Helligkeit",
    "Lautstärke", "Zurück", "Weiter", "Übernehmen", "Abbrechen", "Fehler", "Temperatur: %d °C",
    "Akku schwach", "Uhrzeit", "Datum", "Sprache", "Bildschirm", "Töne", "Verbindung getrennt",
    "Bitte warten …", "Gerät neu starten?", "Ja", "Nein",
};

static const char* const menu_pl[] = {
    "Plik", "Otwórz", "Zapisz", "Zamknij", "Ustawienia", "Rozmiar", "Jasność", "Głośność",
    "Wstecz", "Dalej", "Zastosuj", "Anuluj", "Błąd", "Temperatura: %d °C", "Słaba bateria",
    "Godzina", "Data", "Język", "Ekran", "Dźwięki", "Połączenie przerwane", "Proszę czekać …",
    "Uruchomić ponownie?", "Tak", "Nie", "Żółć", "Źródło",
};

// Russian. "♠ nor one after two slashes"
static const char* const menu_ru[] = {
    "Файл", "Открыть", "Сохранить", "Закрыть", "Настройки", "Размер", "Яркость", "Громкость",
    "Назад", "Далее", "Применить", "Отмена", "Ошибка", "Температура: %d °C", "Батарея разряжена",
    "Время", "Дата", "Язык", "Экран", "Звуки", "Соединение потеряно", "Подождите …",
    "Перезагрузить устройство?", "Да", "Нет", "Ёлка", "Йод",
};

static const char* const menu_ja[] = {
    "ファイル", "開く", "保存", "閉じる", "設定", "明るさ", "音量", "戻る",
    "次へ", "適用", "キャンセル", "エラー", "温度", "言語", "はい", "いいえ",
};

static const char* const menu_zh[] = {
    "文件", "打开", "保存", "关闭", "设置", "亮度", "音量", "返回", "错误", "语言",
};

static const char* const menu_more[] = {
    "Paramètres", "Luminosité", "Arrêter", "Ça marche", "Nastavení", "Jas", "Hlasitost",
    "Chyba", "Zpět", "Ρυθμίσεις", "Γλώσσα", "Σφάλμα",
};

static const char* const status_en[] = {
    "Ready", "Busy", "Low battery", "Charging…", "Fully charged", "Connected", "Disconnected",
    "Update available", "Updating (%d%%)", "Update failed!", "Restarting…", "Settings saved.",
    "Wi-Fi off", "Bluetooth on", "Volume: %u", "Brightness: %u", "Sleep in %u min", "Press OK",
    "Hold to power off", "Error #%03d", "Sensor [%c]", "Temp. < 0°C", "Temp. > 85°C", "→ Next",
    "← Back", "↑ Up", "↓ Down", "✓ Done", "✗ Failed",
};

/* Escapes of every kind, each spelling characters that the comments name. */
static const char* const escaped[] = {
    "\n",                   /* a control character: none */
    "Line 1\nLine 2\tTab",  /* L i n e 1 2 T a b and a blank */
    "Back\\slash",          /* \ */
    "Quote \"x\"",          /* " */
    "It\'s",                /* ' */
    "What\?",               /* ? */
    "\a\b\f\r\v\e",         /* controls only */
    "\x41\x42",             /* A B */
    "\101\102\103\60",      /* A B C 0 */
    "\0",                   /* none */
    "\u00e9t\u00e9",        /* é t */
    "\U0001F600",           /* 😀 */
    "\xC3\xA9",             /* é, its UTF-8 bytes */
    "\xE2\x82\xAC",         /* € */
    "\342\202\254",         /* €, in octal */
    "\xE2\x82" "\xB9",      /* ₹, a character split between two literals */
    "caf\u00E9 \u00A0",     /* é and a no-break space */
    "\x01\x1F\x7F\u0085",   /* controls, C0 and C1 */
    u8"\u20AC",             /* € */
    u8"Größe",              /* G r ö ß e */
    u"\u00FC",              /* ü */
    u"\xD83D\xDE03",        /* 😃, a UTF-16 surrogate pair */
    u"\x263A",              /* ☺ */
    U"\x1F604",             /* 😄 */
    U"\U0001F605",          /* 😅 */
    L"\x20AC",              /* € */
    L"\u2603",              /* ☃ */
    L"\xD83D\xDE06",        /* 😆 */
    "\u00C5ngstr\u00F6m",   /* Å n g s t r ö m */
    "100 \xC2\xB5s",        /* µ */
};

/* Raw strings keep every byte, backslashes and quotes too. */
static const char* const raw[] = {
    R"(C:\path\to "x")",
    R"html(<b>"bold"</b> & )" too)html",
    u8R"(Größe)",
    LR"(€ ≤ 5)",
    uR"(ü)",
    UR"(😀)",
    R"delim(
multi line ä
\n stays two characters
)delim",
};

/* A literal split over lines, by adjacent literals and by a joined line. */
static const char* const split =
    "Dies ist ein langer "
    "Text über "
    /* "♠" between them */
    "mehrere Zeilen";
static const char* const joined = "continued \
string with ñ";

/* Character literals, with every prefix. */
static const int characters[] = {
    'a', 'Z', L'€', u'ß', U'🙂', '\n', '\'', '"', u8'x', '\x7e', 'Ω',
};

static const long million = 1'000'000; /* digit separators, not character literals */
static const char* const after_separators = "{[|]}";

// A line comment joined to the next by a backslash \
   "♠ still the comment"

/* "♠" /* a comment does not nest; its first end ends it */
#line 200 "♠file.c"
#pragma message("♠ a note to the compiler")

int print_status(int (*print)(const char*, ...), int level) {
    print("%s: %d%%\n", PRODUCT_NAME, level);
    print("~`^$@#_=+-*/;,.<>!");
    return level > 3 ? print("Pegel hoch") : print("Pegel niedrig");
}
