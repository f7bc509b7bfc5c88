// The Windows program's tail taken from its whole command line: the program's name skipped as
// Windows' C runtime skips it, every byte of the tail kept.
#include "command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTail, SkipsTheProgramNameAsWindowsQuotesIt) {
    struct Case {
        const char* command_line;
        const char* tail;
    };
    for (Case c : {Case{"glyphmill.exe \"DejaVu Sans\"", "\"DejaVu Sans\""},
                   Case{"\"C:\\Program Files\\glyphmill.exe\" -o x.c", "-o x.c"},
                   Case{"glyphmill.exe \t  --bold x", "--bold x"},
                   // The bytes of ÄÖÜ in code page 1252, lost by MinGW's own start-up.
                   Case{"glyphmill.exe \xc4\xd6\xdc", "\xc4\xd6\xdc"},
                   Case{"glyphmill.exe \"\xc4\xd6\xdc\"", "\"\xc4\xd6\xdc\""},
                   Case{"C:\\gl\xfc\x63k.exe x", "x"}, Case{"\"a b.exe\"x", "x"},
                   Case{"glyphmill.exe", ""}, Case{"\"unclosed", ""}, Case{"", ""}}) {
        EXPECT_STREQ(command_tail(c.command_line), c.tail) << c.command_line;
    }
}

} // namespace
