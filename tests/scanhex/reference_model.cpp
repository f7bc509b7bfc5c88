#include "reference_model.h"

#include <cstdint>
#include <cstdio>

ScanhexResult reference_scanhex(std::span<const unsigned char> file) {
    size_t at = 0;
    auto next = [&]() -> int { return at < file.size() ? file[at++] : -1; };
    // Every search step writes one dot, and all steps come before any message.
    size_t steps = 0;
    std::string messages;
    auto err = [&](const char* last) {
        std::string text;
        text.reserve(steps + messages.size() + 32);
        text.assign(steps, '.');
        text += messages;
        text += last;
        return text;
    };
    auto fail = [&](const char* text) { return ScanhexResult{"", err(text), 1}; };

    for (;;) {
        ++steps;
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
    messages = "skip " + std::to_string(length) + " bytes\n";
    for (uint32_t left = static_cast<uint32_t>(length - 2); left > 0; --left)
        if (next() < 0) return fail("Data read error(5)\n");

    std::string out;
    int64_t pos = 0;
    for (int byte = next(); byte >= 0; byte = next()) {
        char digits[9];
        snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
        out += digits;
        if (++pos % 4 == 0) out += '\n';
    }
    if (pos % 4 != 0) out += std::string(2 * (4 - pos % 4), '0') + "\n";
    return {out, err(""), 0};
}
