#!/usr/bin/env bash
# Builds the glyphmill::text fuzz target with clang and fuzzes the drawing library with fonts and
# strings made of arbitrary bytes.
#   scripts/fuzz-text.sh [seconds] [build-dir] [libFuzzer options...]
# The corpus is kept in build-dir/corpus, so long runs build on earlier ones; it starts from
# small fonts that the compact writer makes. A crash is written to build-dir as crash-* and can
# be replayed with
#   build-dir/text_fuzz build-dir/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=$(realpath -m "${2:-$root/build/text-fuzz}")
shift $(($# < 2 ? $# : 2))

"$root/scripts/need-packages.sh" clang-14 libclang-rt-14-dev
cmake -S "$root/tests/text/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus" "$build/seeds"
"$build/make_seeds" "$build/seeds"
cd "$build"
exec ./text_fuzz -max_total_time="$seconds" -print_final_stats=1 "$@" corpus seeds
