#!/usr/bin/env bash
# Builds the glyphmill font fuzz target with clang and fuzzes the Linux layer, the capture, the
# writer and the check with arbitrary bytes taken as a font file.
#   scripts/fuzz-glyphmill.sh [seconds] [build-dir] [libFuzzer options...]
# The corpus is kept in build-dir/corpus, so long runs build on earlier ones; it starts from
# the fonts the tests use, a hand-made BDF, FON and TrueType face with a GSUB table and, where
# installed, a Wine .fon, a PCF and a small CFF font. Inputs stop at 128 KiB, which Liberation
# Mono fits: libFuzzer spends more time copying a larger input than the layer spends on it.
# DejaVu Sans enters cut there, as a font whose later tables are missing.
# A crash is written to build-dir as crash-* and can be replayed with
#   build-dir/glyphmill_fuzz build-dir/crash-...
# Several workers: scripts/fuzz-glyphmill.sh 3600 build/glyphmill-fuzz -jobs=6 -workers=6
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=$(realpath -m "${2:-$root/build/glyphmill-fuzz}")
shift $(($# < 2 ? $# : 2))

"$root/scripts/need-packages.sh" clang-14 libclang-rt-14-dev libfreetype-dev libfontconfig-dev \
    fonts-dejavu-core fonts-liberation
cmake -S "$root/tests/glyphmill/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"

seeds=$build/seeds
mkdir -p "$build/corpus" "$seeds"
cp "$root/tests/glyphmill/fuzz/seeds/"* "$seeds/"
"$build/make_fon" "$seeds/tiny.fon"
"$build/make_sfnt" "$seeds/shaped.ttf"
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf \
    /usr/share/fonts/opentype/stix/STIXSizeOneSym-Regular.otf /usr/share/wine/fonts/sserife.fon; do
    if [ -f "$font" ]; then cp "$font" "$seeds/"; fi
done
pcf=/usr/share/fonts/X11/misc/5x7-ISO8859-1.pcf.gz
if [ -f "$pcf" ]; then gzip -dc "$pcf" >"$seeds/5x7.pcf"; fi

# A smaller quarantine and no filling of fresh blocks: the layer and the writer allocate much
# per input, and ASan's defaults spend more time on fresh pages than on the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0}
cd "$build"
exec ./glyphmill_fuzz -max_total_time="$seconds" -print_final_stats=1 -max_len=131072 "$@" \
    corpus "$seeds"
