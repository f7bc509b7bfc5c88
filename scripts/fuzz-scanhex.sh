#!/usr/bin/env bash
# Builds the scanhex fuzz target with clang and fuzzes the whole program
# against its reference model.
#   scripts/fuzz-scanhex.sh [seconds] [build-dir] [libFuzzer options...]
# The corpus is kept in build-dir/corpus, so long runs build on earlier ones;
# a crash is written to build-dir as crash-* and can be replayed with
#   build-dir/scanhex_fuzz build-dir/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${2:-$root/build/scanhex-fuzz}
shift $(($# < 2 ? $# : 2))

"$root/scripts/need-packages.sh" clang-14 libclang-rt-14-dev
cmake -S "$root/tests/scanhex/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus"
cd "$build"
exec ./scanhex_fuzz -max_total_time="$seconds" -dict="$root/tests/scanhex/fuzz/scanhex.dict" \
    -print_final_stats=1 "$@" corpus
