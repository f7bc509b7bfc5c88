#!/usr/bin/env bash
# The compact format against the classic one and against lv_font_conv, each figure beside its
# goal:
#   bench/glyphmill/compact.sh          (ROUNDS=N for another number of paired rounds, default 20)
# - Flash of one font object, every section that takes it (.text, .rodata, .data, .bss), as
#   arm-none-eabi-gcc -mcpu=cortex-m4 -Os compiles it and size -A reads it: glyphmill's compact
#   file against lv_font_conv 1.5.3's 1 bpp --format lvgl file of the same font, size and
#   characters, on four sets. lv_font_conv's file is compiled against bench/glyphmill/lvgl, the
#   few font types of LVGL it needs. lv_font_conv reads no font collection, so Zen Hei's first
#   face is taken out of its .ttc with fontTools for it.
# - The time to write the compact file against the classic one, and lv_font_conv's time on the
#   3,000 ideographs against glyphmill's, as paired rounds (see bench.sh and paired_runs.cpp).
# glyphmill sees only the fonts named here, through a private fontconfig file; lv_font_conv is
# installed with npm into build/bench-tools, never by the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
rounds=${ROUNDS:-20}
tools=$root/build/bench-tools

{
    scripts/need-packages.sh cmake ninja-build g++ libfreetype-dev libfontconfig-dev fontconfig \
        fonts-dejavu-core fonts-wqy-zenhei fonts-ipafont-gothic gcc-arm-none-eabi \
        python3-fonttools
    command -v npm > /dev/null || scripts/need-packages.sh nodejs npm
    cmake --preset default -B build/bench
    cmake --build build/bench --target glyphmill -j3
    mkdir -p "$tools"
    g++ -std=c++20 -O2 -o "$tools/paired_runs" bench/glyphmill/paired_runs.cpp
    if [ ! -x "$tools/node_modules/.bin/lv_font_conv" ]; then
        npm install --prefix "$tools" --no-audit --no-fund lv_font_conv@1.5.3
    fi
} >&2

glyphmill=$root/build/bench/glyphmill/glyphmill
converter=$tools/node_modules/.bin/lv_font_conv
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
zenhei_collection=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
ipagothic=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir fonts
ln -s "$dejavu" "$zenhei_collection" "$ipagothic" fonts/
cat > fonts.conf << EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE=$work/fonts.conf
/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTCollection
TTCollection(sys.argv[1]).fonts[0].save(sys.argv[2])' "$zenhei_collection" zenhei.ttf

# flash OBJECT: the bytes of the object's sections that firmware keeps in flash or RAM.
flash() {
    arm-none-eabi-size -A "$1" | awk '/^\.(text|rodata|data|bss)/ { sum += $2 } END { print sum }'
}

# ram OBJECT: the bytes of .data and .bss.
ram() {
    arm-none-eabi-size -A "$1" | awk '/^\.(data|bss)/ { sum += $2 } END { print sum + 0 }'
}

cross=(arm-none-eabi-gcc -mcpu=cortex-m4 -mthumb -Os -std=c99 -c)

# size LABEL GOAL ratio|bytes PIXELS FACE FONT_FILE RANGES CHARS: glyphmill --format compact
# and lv_font_conv on the same set, given as U+ ranges or as characters; ratio holds the
# quotient of the two to GOAL, bytes glyphmill's figure to GOAL bytes.
size() {
    local label=$1 goal=$2 kind=$3 pixels=$4 face=$5 file=$6 ranges=$7 chars=$8
    local choice=(--chars "$chars") lv_choice=(--symbols "$chars")
    if [ -n "$ranges" ]; then
        choice=(--unicode "$ranges")
        lv_choice=()
        for range in ${ranges//,/ }; do lv_choice+=(-r "${range//U+/0x}"); done
    fi
    "$glyphmill" --exit-zero --format compact --pixels "$pixels" "${choice[@]}" --name compact \
        -o compact.c "$face"
    "${cross[@]}" -I"$root/glyphmill/text/include" compact.c -o compact.o
    "$converter" --font "$file" --size "$pixels" --bpp 1 --format lvgl "${lv_choice[@]}" \
        -o lv.c > /dev/null
    "${cross[@]}" -DLV_LVGL_H_INCLUDE_SIMPLE -I"$root/bench/glyphmill/lvgl" lv.c -o lv.o
    awk -v label="$label" -v goal="$goal" -v kind="$kind" -v a="$(flash compact.o)" \
        -v b="$(flash lv.o)" -v ram="$(ram compact.o)" 'BEGIN {
        r = a / b
        met = kind == "ratio" ? r <= goal : a <= goal
        wanted = kind == "ratio" ? sprintf("at most %.1f x", goal) : sprintf("at most %d B", goal)
        printf "%-38s %6d B / %6d B = %.2f (RAM %d B)  goal %s: %s\n", label, a, b, r, ram,
            wanted, met ? "met" : "NOT MET" }'
}

# compare LABEL most|least GOAL A... :: B...: the median ratio of paired wall times A/B, its
# quartiles and the median times, and whether the goal holds.
compare() {
    local label=$1 kind=$2 goal=$3 runs=$rounds
    shift 3
    if [ "$kind" = least ]; then runs=$(((rounds + 1) / 2)); fi
    read -r ratio low high a b processor < <("$tools/paired_runs" "$runs" 2 "$@")
    awk -v label="$label" -v kind="$kind" -v goal="$goal" -v r="$ratio" -v lo="$low" \
        -v hi="$high" -v a="$a" -v b="$b" -v p="$processor" 'BEGIN {
        met = kind == "most" ? r <= goal : r >= goal
        printf "%-42s %6.2f (%.2f-%.2f; %.1f / %.1f ms; cpu %.2f)  goal at %s %s: %s\n",
            label, r, lo, hi, a, b, p, kind, goal, met ? "met" : "NOT MET" }'
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== flash of the font object: glyphmill --format compact / lv_font_conv 1 bpp"
size "DejaVu Sans 12 px, 0x20-0x7E" 0.9 ratio 12 "DejaVu Sans" "$dejavu" U+20-U+7E ""
size "DejaVu Sans 14 px, Latin and Cyrillic" 0.9 ratio 14 "DejaVu Sans" "$dejavu" \
    U+20-U+7E,U+A0-U+17F,U+400-U+45F ""
size "Zen Hei 16 px, 0x4E00-0x59B7" 1.0 ratio 16 "WenQuanYi Zen Hei" zenhei.ttf U+4E00-U+59B7 ""
size "IPAGothic 16 px, 17-character menu" 600 bytes 16 IPAGothic "$ipagothic" "" \
    "温度 湿度 設定 確定 取消 Temp 25°C"

echo "== writing the file: $rounds paired rounds, median ratio of the wall times"
compare "compact / classic, DejaVu Sans 14 px" most 1.1 \
    "$glyphmill" --format compact --pixels 14 --unicode U+20-U+7E,U+A0-U+17F,U+400-U+45F \
    -o a.c "DejaVu Sans" :: \
    "$glyphmill" --pixels 14 --unicode U+20-U+7E,U+A0-U+17F,U+400-U+45F -o b.c "DejaVu Sans"
compare "compact / classic, Zen Hei 3000 ideographs" most 1.1 \
    "$glyphmill" --format compact --pixels 16 --unicode U+4E00-U+59B7 -o a.c \
    "WenQuanYi Zen Hei" :: \
    "$glyphmill" --pixels 16 --unicode U+4E00-U+59B7 -o b.c "WenQuanYi Zen Hei"
compare "lv_font_conv / compact, 3000 ideographs" least 15 \
    "$converter" --font zenhei.ttf --size 16 --bpp 1 -r 0x4E00-0x59B7 --format lvgl -o lv.c :: \
    "$glyphmill" --format compact --pixels 16 --unicode U+4E00-U+59B7 -o a.c "WenQuanYi Zen Hei"
