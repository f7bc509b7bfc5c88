#!/usr/bin/env bash
# glyphmill's speed, each figure beside its goal:
#   bench/glyphmill/bench.sh            (ROUNDS=N for another number of paired rounds, default 40)
#   ONLY="64 px" bench/glyphmill/bench.sh   (only the pairs and counts whose label holds the text,
#                                            then the outputs compared)
# Every comparison is a pair of commands timed by paired_runs: each round runs both, one right
# after the other and in alternating order, and the figure is the median of the rounds' ratios
# with its quartiles, which hold on a shared, busy machine where the times themselves drift.
#
# - A plain capture of DejaVu Sans against fc-match of the same face, with the machine's fonts
#   and with 3,000 extra families. The extra families are small fonts written by bench_fonts
#   under 3,000 names, installed through a private fontconfig file that adds their folder to
#   the system's configuration.
# - --font-file against a plain capture of the same glyphs: the file is DejaVu Sans renamed to
#   a family of its own, again with and without the 3,000 extra families.
# - --font-file of large files of an installed family, whose own name tables name it, against a
#   plain capture of the family: the collection wqy-zenhei.ttc (16 MB, three faces) and its
#   first face written out as a TrueType font of its own (12 MB). Last a BDF font of 60,000
#   glyphs (10 MB), which FreeType reads whole whenever it opens it, installed through a
#   fontconfig file of its own (the system's leaves bitmap fonts out).
# - --preview against a plain capture, at 11 and at 48 pixels.
# - A 64-pixel capture of 0x20 to 0xFF against the same capture by the program as it was before
#   the speed work (git revision GLYPHMILL_BASELINE, built into build/bench-baseline),
#   and the two programs' outputs compared on several faces, sizes and styles: C files byte for
#   byte, previews pixel for pixel as libpng decodes them (the orange frame that now marks a
#   glyph whose ink the cell cuts counted as the plain blue one it replaces).
# - A hostile collection of 100,000 faces (each its own family) against one of 10,000: read in
#   linear time, or refused quickly.
# - Five of the pairs counted in instructions (valgrind), which the machine's load cannot change:
#   a check on the timed figures, not a goal.
# - --chars-from reading 1 MB of C sources against a capture of the same characters named by
#   --unicode: what reading the sources adds to a capture.
# - lv_font_conv, the npm converter, doing a capture's job (codes 0x20 to 0xFF, 1 bit per pixel)
#   at 11 and 48 pixels. It is installed with npm into build/bench-tools, never by the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
rounds=${ROUNDS:-40}
only=${ONLY:-}
baseline=${GLYPHMILL_BASELINE:-7b32145}
tools=$root/build/bench-tools
old_build=$root/build/bench-baseline

# The program as it was writes its previews with stb_image_write (libstb-dev).
{
    scripts/need-packages.sh cmake ninja-build g++ libfreetype-dev libfontconfig-dev \
        fontconfig fonts-dejavu-core fonts-liberation fonts-wine fonts-wqy-zenhei libpng-dev \
        valgrind libstb-dev
    command -v npm > /dev/null || scripts/need-packages.sh nodejs npm
    cmake --preset default -B build/bench
    cmake --build build/bench --target glyphmill -j3
    if [ "$(cat "$old_build/revision" 2> /dev/null)" != "$baseline" ]; then
        rm -rf "$old_build"
        mkdir -p "$old_build/source"
        git archive "$baseline" | tar -x -C "$old_build/source"
        (cd "$old_build/source" && cmake --preset default -B "$old_build/build")
        cmake --build "$old_build/build" --target glyphmill -j3
        echo "$baseline" > "$old_build/revision"
    fi
    mkdir -p "$tools"
    for tool in paired_runs bench_fonts; do
        g++ -std=c++20 -O2 -o "$tools/$tool" "bench/glyphmill/$tool.cpp"
    done
    g++ -std=c++20 -O2 -o "$tools/png_pixels" bench/glyphmill/png_pixels.cpp -lpng
    if [ ! -x "$tools/node_modules/.bin/lv_font_conv" ]; then
        npm install --prefix "$tools" --no-audit --no-fund lv_font_conv@1.5.3
    fi
} >&2

glyphmill=$root/build/bench/glyphmill/glyphmill
old_glyphmill=$old_build/build/glyphmill/glyphmill
converter=$tools/node_modules/.bin/lv_font_conv
font=$(fc-match -f '%{file}' "DejaVu Sans")
collection=$(fc-match -f '%{file}' "WenQuanYi Zen Hei")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir families cache
"$tools/bench_fonts" families families 3000
"$tools/bench_fonts" rename "$font" private.ttf "Bench Private Sans"
"$tools/bench_fonts" face "$collection" 0 installed.ttf
mkdir bitmap
"$tools/bench_fonts" bitmap bitmap/large.bdf 60000
cat > bitmap.conf << EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$work/cache</cachedir>
  <dir>$work/bitmap</dir>
</fontconfig>
EOF
bitmap=(env "FONTCONFIG_FILE=$work/bitmap.conf")
"${bitmap[@]}" fc-cache "$work/bitmap"
cat > extra.conf << EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$work/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$work/families</dir>
</fontconfig>
EOF
extra=(env "FONTCONFIG_FILE=$work/extra.conf")
"${extra[@]}" fc-cache "$work/families"
families=$(fc-list : family | sort -u | wc -l)
extra_families=$("${extra[@]}" fc-list : family | sort -u | wc -l)

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $rounds paired rounds each"
echo "each line: median ratio of the wall times (quartiles; median times; median ratio of the"
echo "processor times)"
echo "families: $families installed, $extra_families with the extra ones"

# wanted LABEL tells whether ONLY leaves that figure in.
wanted() {
    [ -z "$only" ] || [[ $1 == *"$only"* ]]
}

# compare LABEL most|least GOAL A... :: B... prints the median ratio A/B, its quartiles and the
# median times, and whether the goal (the ratio at most, or at least, GOAL) is met.
compare() {
    local label=$1 kind=$2 goal=$3 runs=$rounds
    shift 3
    wanted "$label" || return 0
    # lv_font_conv takes a second or more a run: half the rounds.
    if [ "$kind" = least ]; then runs=$(((rounds + 1) / 2)); fi
    read -r ratio low high a b processor < <("$tools/paired_runs" "$runs" 2 "$@")
    awk -v label="$label" -v kind="$kind" -v goal="$goal" -v r="$ratio" -v lo="$low" \
        -v hi="$high" -v a="$a" -v b="$b" -v p="$processor" 'BEGIN {
        met = kind == "most" ? r <= goal : r >= goal
        printf "%-42s %6.2f (%.2f-%.2f; %.1f / %.1f ms; cpu %.2f)  goal at %s %s: %s\n",
            label, r, lo, hi, a, b, p, kind, goal, met ? "met" : "NOT MET" }'
}

echo "== the font choice"
compare "capture / fc-match" most 1.3 \
    "$glyphmill" "DejaVu Sans" :: fc-match "DejaVu Sans"
compare "capture / fc-match, 3000 extra families" most 1.3 \
    "${extra[@]}" "$glyphmill" "DejaVu Sans" :: "${extra[@]}" fc-match "DejaVu Sans"
compare "--font-file / capture" most 1.3 \
    "$glyphmill" --font-file private.ttf :: "$glyphmill" "DejaVu Sans"
compare "--font-file / capture, 3000 extra families" most 1.3 \
    "${extra[@]}" "$glyphmill" --font-file private.ttf :: "${extra[@]}" "$glyphmill" "DejaVu Sans"
compare "--font-file wqy-zenhei.ttc / capture" most 1.3 \
    "$glyphmill" --font-file "$collection" :: "$glyphmill" "WenQuanYi Zen Hei"
compare "--font-file installed 12 MB .ttf / capture" most 1.3 \
    "$glyphmill" --font-file installed.ttf :: "$glyphmill" "WenQuanYi Zen Hei"
compare "--font-file installed 10 MB .bdf / capture" most 1.3 \
    "${bitmap[@]}" "$glyphmill" --font-file bitmap/large.bdf "Bench Bitmap" :: \
    "${bitmap[@]}" "$glyphmill" "Bench Bitmap"

echo "== large glyphs and the preview"
compare "64 px 0x20-0xFF, now / before" most 0.75 \
    "$glyphmill" --pixels 64 --range 0x20-0xFF "DejaVu Sans" :: \
    "$old_glyphmill" --pixels 64 --range 0x20-0xFF "DejaVu Sans"
compare "--preview / capture, 11 px" most 1.5 \
    "$glyphmill" --preview p.png "DejaVu Sans" :: "$glyphmill" "DejaVu Sans"
compare "--preview / capture, 48 px" most 1.5 \
    "$glyphmill" --pixels 48 --preview p.png "DejaVu Sans" :: \
    "$glyphmill" --pixels 48 "DejaVu Sans"

echo "== instructions (valgrind; user-space only, so start-up in the kernel is left out)"
# instructions COMMAND... prints the instructions the command executed, in millions (env's
# own, before it starts the program, are a few thousand).
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --trace-children=yes "$@" 2>&1 \
        > /dev/null | awk '/Collected :/ { sum += $NF } END { printf "%.0f", sum / 1e6 }'
}
# count LABEL [most GOAL] A... :: B... prints the ratio of the two commands' instructions, and
# with a goal whether the ratio is at most GOAL.
count() {
    local label=$1 side=a word goal=""
    local -a a=() b=()
    shift
    if [ "$1" = most ]; then
        goal=$2
        shift 2
    fi
    wanted "$label" || return 0
    for word in "$@"; do
        if [ "$word" = :: ] && [ $side = a ]; then
            side=b
        elif [ $side = a ]; then
            a+=("$word")
        else
            b+=("$word")
        fi
    done
    awk -v label="$label" -v a="$(instructions "${a[@]}")" -v b="$(instructions "${b[@]}")" \
        -v goal="$goal" 'BEGIN {
        printf "%-42s %6.3f (%d against %d million)", label, a / b, a, b
        if (goal != "") printf "  goal at most %s: %s", goal, a / b <= goal ? "met" : "NOT MET"
        printf "\n" }'
}
count "capture / fc-match" "$glyphmill" "DejaVu Sans" :: fc-match "DejaVu Sans"
count "--font-file / capture, 3000 extra families" "${extra[@]}" "$glyphmill" \
    --font-file private.ttf :: "${extra[@]}" "$glyphmill" "DejaVu Sans"
count "64 px 0x20-0xFF, now / before" "$glyphmill" --pixels 64 --range 0x20-0xFF \
    "DejaVu Sans" :: "$old_glyphmill" --pixels 64 --range 0x20-0xFF "DejaVu Sans"
count "--preview / capture, 11 px" "$glyphmill" --preview p.png "DejaVu Sans" :: \
    "$glyphmill" "DejaVu Sans"
count "--preview / capture, 48 px" "$glyphmill" --pixels 48 --preview p.png "DejaVu Sans" :: \
    "$glyphmill" --pixels 48 "DejaVu Sans"

if wanted "--chars-from"; then
    echo "== characters from the sources"
    # 1 MB of C sources: the tests' firmware source (207 literals in 8 KB) repeated into eight
    # files of 128 KB, against a capture of the very set they give, named by --unicode.
    mkdir sources
    for n in 1 2 3 4 5 6 7 8; do
        while [ "$(stat -c %s "sources/ui$n.c" 2> /dev/null || echo 0)" -lt 131072 ]; do
            cat "$root/tests/glyphmill/chars_from/ui_strings.c" >> "sources/ui$n.c"
        done
    done
    from=()
    for source in sources/*.c; do from+=(--chars-from "$source"); done
    "$glyphmill" "${from[@]}" -o from.c "DejaVu Sans" > /dev/null 2>&1 || true
    points=$(grep -o '(U+[0-9A-F]*):' from.c | tr -d '():' | paste -sd,)
    echo "$(cat sources/*.c | wc -c) bytes of sources, $(echo "$points" | tr , '\n' | wc -l) characters"
    compare "--chars-from 1 MB / the same set by --unicode" most 1.05 \
        "$glyphmill" "${from[@]}" -o a.c "DejaVu Sans" :: \
        "$glyphmill" --unicode "$points" -o b.c "DejaVu Sans"
    count "--chars-from 1 MB / the same set by --unicode" most 1.05 "$glyphmill" "${from[@]}" \
        -o a.c "DejaVu Sans" :: "$glyphmill" --unicode "$points" -o b.c "DejaVu Sans"
fi

echo "== lv_font_conv doing the same job (times faster)"
compare "11 px 0x20-0xFF, lv_font_conv / capture" least 15 \
    "$converter" --font "$font" --size 11 --bpp 1 --range 0x20-0xFF --format lvgl \
    --no-compress -o lv.c :: "$glyphmill" --range 0x20-0xFF "DejaVu Sans"
compare "48 px 0x20-0xFF, lv_font_conv / capture" least 15 \
    "$converter" --font "$font" --size 48 --bpp 1 --range 0x20-0xFF --format lvgl \
    --no-compress -o lv48.c :: "$glyphmill" --pixels 48 --range 0x20-0xFF "DejaVu Sans"

if wanted "100,000 faces"; then
    echo "== a hostile collection"
    "$tools/bench_fonts" collection hostile-10000.ttc 10000
    "$tools/bench_fonts" collection hostile-100000.ttc 100000
    # seconds FILE [PROGRAM] prints the time of one --font-file run (at most 120 s) and its status.
    seconds() {
        local start end status=0
        start=$(date +%s%N)
        timeout 120 "${2:-$glyphmill}" -o hostile.c --font-file "$1" > /dev/null 2>&1 || status=$?
        end=$(date +%s%N)
        echo "$(((end - start) / 1000000)) $status"
    }
    read -r small small_status < <(seconds hostile-10000.ttc)
    read -r large large_status < <(seconds hostile-100000.ttc)
    read -r before before_status < <(seconds hostile-10000.ttc "$old_glyphmill")
    awk -v s="$small" -v ss="$small_status" -v l="$large" -v ls="$large_status" -v b="$before" \
        -v bs="$before_status" 'BEGIN {
        printf "10,000 faces: %.2f s (status %d); 100,000 faces: %s s (status %d)\n", s / 1000, ss,
            ls == 124 ? "more than 120" : sprintf("%.2f", l / 1000), ls
        printf "10,000 faces before: %s s (status %d)\n",
            bs == 124 ? "more than 120" : sprintf("%.2f", b / 1000), bs
        refused = ls == 2 && l < 1000
        linear = ls != 124 && l <= 15 * (s > 50 ? s : 50)
        printf "%-44s %s  goal linear (at most 15 times 10,000 faces) or refused within 1 s: %s\n",
            "100,000 faces", refused ? "refused" : sprintf("%.1f times", l / s),
            refused || linear ? "met" : "NOT MET" }'
fi

echo "== the same output as before"
cases=(
    "DejaVu Sans"
    "--pixels 64 --range 0x20-0xFF DejaVu Sans"
    "--pixels 48 --bold DejaVu Sans"
    "--pixels 20 --italic DejaVu Serif"
    "--pixels 100 --range 0x41-0x5A DejaVu Sans Mono"
    "--pixels 160 --range 0x57-0x57 DejaVu Sans"
    "--cell 250 --range 0x57-0x57 DejaVu Sans"
    "--pixels 16 --charset russian Liberation Mono"
    "MS Sans Serif"
    "--cell 30 --font-file ../private.ttf"
    "--preview p.png DejaVu Sans"
    "--pixels 6 --preview p.png Liberation Serif"
    "--pixels 48 --preview p.png --range 0x20-0x7E DejaVu Serif"
    "--pixels 120 --preview p.png --range 0x40-0x4F DejaVu Sans"
)
same=0
for options in "${cases[@]}"; do
    rm -rf old new
    mkdir old new
    # Split into words on purpose: glyphmill joins the words after the options into the face.
    (cd old && "$old_glyphmill" -o font.c $options > /dev/null 2>&1 || true)
    (cd new && "$glyphmill" -o font.c $options > /dev/null 2>&1 || true)
    result=same
    if ! [ -s new/font.c ] || ! cmp -s old/font.c new/font.c; then result="C FILE DIFFERS"; fi
    if [ -f old/p.png ] && ! cmp -s <("$tools/png_pixels" old/p.png) \
        <("$tools/png_pixels" --plain-frames new/p.png); then
        result="PICTURE DIFFERS"
    fi
    [ "$result" = same ] && same=$((same + 1))
    printf '  %-60s %s\n' "$options" "$result"
done
echo "outputs the same as before: $same of ${#cases[@]}"
