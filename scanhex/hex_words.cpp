#include "hex_words.h"

#include <cstring>

#if defined(__x86_64__)
#include "hex_words_x86.h"
#endif

namespace {

// The two digits of every byte value, in output order.
constexpr auto hex_pairs = [] {
    struct Pairs {
        char digits[256][2];
    } pairs{};
    const char* digits = "0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
        pairs.digits[value][0] = digits[value >> 4];
        pairs.digits[value][1] = digits[value & 15];
    }
    return pairs;
}();

struct PathList {
    HexWordsPath paths[5];
    size_t count;
};

PathList available_paths() {
    PathList list{};
    list.paths[list.count++] = {"scalar", hex_words_scalar};
#if defined(__x86_64__)
    __builtin_cpu_init();
    // Every x86-64 CPU has SSE2.
    list.paths[list.count++] = {"sse2", hex_words_sse2};
    if (__builtin_cpu_supports("ssse3")) list.paths[list.count++] = {"ssse3", hex_words_ssse3};
    if (__builtin_cpu_supports("avx2")) list.paths[list.count++] = {"avx2", hex_words_avx2};
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
        list.paths[list.count++] = {"avx512vbmi", hex_words_avx512vbmi};
#endif
    return list;
}

PathList path_list;

} // namespace

// A plain first-call check instead of a function-local static: the static's
// thread-safe guard alone would load libstdc++ into a program that uses
// nothing else of it, costing start-up time and 1.4 MiB of resident memory.
std::span<const HexWordsPath> hex_words_paths() {
    if (path_list.count == 0) path_list = available_paths();
    return {path_list.paths, path_list.count};
}

void hex_words_scalar(const unsigned char* in, size_t count, char* out, bool reversed) {
    const int first = reversed ? 3 : 0;
    const int step = reversed ? -1 : 1;
    for (size_t i = 0; i < count; ++i, in += 4, out += 9) {
        for (int k = 0; k < 4; ++k) memcpy(out + 2 * k, hex_pairs.digits[in[first + step * k]], 2);
        out[8] = '\n';
    }
}
