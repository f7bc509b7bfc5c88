#!/usr/bin/env bash
# Times a full capture of DejaVu Sans by glyphmill against fontconfig's own start-up
# (fc-match) and against the npm converter lv_font_conv doing the same job (DejaVu Sans,
# codes 0x20 to 0xFF, 1 bit per pixel, at 11 and at 48 pixels), and prints the ratios of the
# medians with their goals; each pair is timed in one hyperfine run, side by side:
#   bench/glyphmill/bench.sh
# lv_font_conv is installed with npm into build/bench-tools, never by the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

{
    scripts/need-packages.sh cmake ninja-build g++ libfreetype-dev libfontconfig-dev \
        fontconfig fonts-dejavu-core hyperfine
    command -v npm > /dev/null || scripts/need-packages.sh nodejs npm
    cmake --preset default -B build/bench
    cmake --build build/bench --target glyphmill
    tools=$root/build/bench-tools
    if [ ! -x "$tools/node_modules/.bin/lv_font_conv" ]; then
        mkdir -p "$tools"
        npm install --prefix "$tools" --no-audit --no-fund lv_font_conv@1.5.3
    fi
} >&2

glyphmill=$root/build/bench/glyphmill/glyphmill
converter=$root/build/bench-tools/node_modules/.bin/lv_font_conv
font=$(fc-match -f '%{file}' "DejaVu Sans")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# glyphmill ends with status 1 once its file is written, so failures are not fatal here.
hyperfine --shell=none --ignore-failure --warmup 5 --runs 100 --export-csv fc.csv \
    "$glyphmill 'DejaVu Sans'" "fc-match 'DejaVu Sans'" >&2
hyperfine --shell=none --ignore-failure --warmup 2 --runs 20 --export-csv converter.csv \
    "$glyphmill 'DejaVu Sans'" \
    "$converter --font $font --size 11 --bpp 1 --range 0x20-0xFF --format lvgl --no-compress -o lv.c" >&2
hyperfine --shell=none --ignore-failure --warmup 2 --runs 20 --export-csv large.csv \
    "$glyphmill --pixels 48 --range 0x20-0xFF 'DejaVu Sans'" \
    "$converter --font $font --size 48 --bpp 1 --range 0x20-0xFF --format lvgl --no-compress -o lv48.c" >&2

# The median is the fourth column of hyperfine's CSV; rows follow the commands' order.
median() { awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"; }
awk -v g="$(median fc.csv 1)" -v f="$(median fc.csv 2)" 'BEGIN {
    printf "glyphmill %.1f ms, fc-match %.1f ms: %.2f times fc-match (goal at most 2.0)\n",
        g * 1000, f * 1000, g / f }'
awk -v g="$(median converter.csv 1)" -v l="$(median converter.csv 2)" 'BEGIN {
    printf "11 px: glyphmill %.1f ms, lv_font_conv %.1f ms: %.1f times faster (goal at least 15)\n",
        g * 1000, l * 1000, l / g }'
awk -v g="$(median large.csv 1)" -v l="$(median large.csv 2)" 'BEGIN {
    printf "48 px: glyphmill %.1f ms, lv_font_conv %.1f ms: %.1f times faster (goal at least 15)\n",
        g * 1000, l * 1000, l / g }'
