// Speed of each word-conversion path that this CPU runs, on one read block
// of bytes converted over and over, input and output in the cache: the
// conversion alone, without reads and writes.
#include "hex_words.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    std::vector<unsigned char> in(128 * 1024);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 97 + i / 256);
    std::vector<char> out(in.size() / 4 * 9);
    const int rounds = 4000;
    for (const HexWordsPath& path : hex_words_paths()) {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            path.convert(in.data(), in.size() / 4, out.data(), false);
            // Keeps the compiler from dropping the repeated conversions.
            asm volatile("" : : "r"(out.data()) : "memory");
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        printf("%-11s %6.1f GB/s of scan bytes\n", path.name,
               static_cast<double>(in.size()) * rounds / took.count() / 1e9);
    }
}
