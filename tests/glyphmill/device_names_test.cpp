// Windows' reserved device names, as the Windows program tells a device from a file by its
// name: the last part of the path, in any case, with any extension, stream or blanks before
// them; a part elsewhere in the path, or a longer word, is a plain name.
#include "device_names.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceNames, TheLastPartNamesTheDevice) {
    struct Case {
        const char* path;
        const char* device; // none: a file
        bool null_device;
    };
    for (Case c : {Case{"NUL", "NUL", true},
                   {"nul", "NUL", true},
                   {"Nul. .", "NUL", true},
                   {"C:\\fonts\\NUL", "NUL", true},
                   {"\\\\.\\NUL", "NUL", true},
                   {"out/nul", "NUL", true},
                   {"nul.c", "NUL", false},
                   {"NUL .c", "NUL", false},
                   {"NUL:", "NUL", false},
                   {"CON", "CON", false},
                   {"aux.c", "AUX", false},
                   {"C:aux.c", "AUX", false},
                   {"prn.tar.gz", "PRN", false},
                   {"Com1.txt", "COM1", false},
                   {"COM0", "COM0", false},
                   {"lpt9  ..", "LPT9", false},
                   {"COM\xc2\xb9.c", "COM\xc2\xb9", false},
                   {"lpt\xc2\xb3", "LPT\xc2\xb3", false},
                   {"conin$", "CONIN$", false},
                   {"CONOUT$.log", "CONOUT$", false},
                   {"fonts\\Aux.c", "AUX", false},
                   {"AUX/x.c", nullptr, false},
                   {"COM10.c", nullptr, false},
                   {"COM\xc2\xb4.c", nullptr, false},
                   {"auxiliary.c", nullptr, false},
                   {" aux.c", nullptr, false},
                   {"nul_font.c", nullptr, false},
                   {"NULL", nullptr, false},
                   {"x.c:aux", nullptr, false},
                   {"", nullptr, false}}) {
        const char* device = reserved_device(c.path);
        EXPECT_STREQ(device, c.device) << c.path;
        EXPECT_EQ(is_null_device(c.path), c.null_device) << c.path;
    }
}

} // namespace
