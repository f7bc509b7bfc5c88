#include "reference_model.h"

#include <cstdint>
#include <cstdio>

ScanhexResult reference_scanhex(std::span<const unsigned char> file) {
    ScanhexResult result{"", "", 1};
    size_t at = 0;
    auto next = [&]() -> int { return at < file.size() ? file[at++] : -1; };
    auto fail = [&](const char* text) {
        result.err += text;
        return result;
    };

    for (;;) {
        result.err += '.';
        int first = next();
        if (first < 0) return fail("Data read error(1)\n");
        if (first != 0xFF) continue;
        int code = next();
        if (code < 0) return fail("Data read error(2)\n");
        if (code == 0xDA) break;
    }
    int high = next();
    if (high < 0) return fail("Data read error(3)\n");
    int low = next();
    if (low < 0) return fail("Data read error(4)\n");
    int length = high * 256 + low;
    result.err += "skip " + std::to_string(length) + " bytes\n";
    for (uint32_t left = static_cast<uint32_t>(length - 2); left > 0; --left)
        if (next() < 0) return fail("Data read error(5)\n");

    int64_t pos = 0;
    for (int byte = next(); byte >= 0; byte = next()) {
        char digits[9];
        snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
        result.out += digits;
        if (++pos % 4 == 0) result.out += '\n';
    }
    if (pos % 4 != 0) result.out += std::string(2 * (4 - pos % 4), '0') + "\n";
    result.status = 0;
    return result;
}
