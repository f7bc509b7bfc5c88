#!/usr/bin/env bash
# Runs the Linux glyphmill on corrupt fonts and counts the wrong files it reports as written:
# runs with status 1 whose file does not have the generated format, has tables that disagree
# (check_font_file) or does not compile.
#   bench/glyphmill/corrupt-fonts.sh [count]      (default 1200)
# The fonts are real ones damaged by corrupt_font (bytes flipped, the file cut short, tables
# swapped, offsets, lengths and numbers replaced), each captured with --font-file at the
# default size, as --pixels 16 or as --cell 20 in turn. A font whose family is installed is
# captured under its family's name, which glyphmill then asks for.
# Prints the statuses, every wrong file and the line "wrong files with status 1: N of RUNS".
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
count=${1:-1200}

tools=$root/build/bench-tools
{
    scripts/need-packages.sh cmake ninja-build g++ gcc libfreetype-dev libfontconfig-dev \
        fontconfig fonts-dejavu-core fonts-liberation
    cmake --preset default -B build/bench
    cmake --build build/bench --target glyphmill
    mkdir -p "$tools"
    g++ -std=c++20 -O2 -o "$tools/corrupt_font" bench/glyphmill/corrupt_font.cpp
    g++ -std=c++20 -O2 -I tests/glyphmill -o "$tools/check_font_file" \
        bench/glyphmill/check_font_file.cpp tests/glyphmill/font_file.cpp
    g++ -std=c++20 -O2 -o "$tools/make_fon" tests/glyphmill/fuzz/make_fon.cpp
} >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fonts"
"$tools/make_fon" "$work/fonts/tiny.fon"
cp tests/glyphmill/fuzz/seeds/tiny.bdf "$work/fonts/"
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
    /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf \
    /usr/share/fonts/opentype/stix/STIXSizeOneSym-Regular.otf /usr/share/wine/fonts/sserife.fon; do
    if [ -f "$font" ]; then cp "$font" "$work/fonts/"; fi
done
pcf=/usr/share/fonts/X11/misc/5x7-ISO8859-1.pcf.gz
if [ -f "$pcf" ]; then gzip -dc "$pcf" >"$work/fonts/5x7.pcf"; fi
sources=("$work"/fonts/*)
echo "sources: ${sources[*]##*/}" >&2
# The face to give for each source: none where the file's family is its own.
faces=()
mkdir "$work/probe"
for source in "${sources[@]}"; do
    status=0
    (cd "$work/probe" && "$root/build/bench/glyphmill/glyphmill" --font-file "$source" \
        >/dev/null 2>&1) || status=$?
    if [ "$status" = 1 ]; then faces+=(-); else faces+=("$(fc-scan --format '%{family[0]}' "$source")"); fi
done

# One run: its own folder, font and configuration; prints "number status verdict".
run_one() {
    local i=$1 source=$2 face=$3 dir=$work/runs/$1
    mkdir -p "$dir/font"
    "$tools/corrupt_font" "$i" "$source" "$dir/font/${source##*/}"
    local size=()
    case $((i % 3)) in
    1) size=(--pixels 16) ;;
    2) size=(--cell 20) ;;
    esac
    local status=0 named=()
    [ "$face" = - ] || named=("$face")
    (cd "$dir" && timeout 60 "$glyphmill" "${size[@]}" --font-file "font/${source##*/}" \
        "${named[@]}" >/dev/null 2>"$dir/stderr") || status=$?
    local verdict=-
    if [ "$status" = 1 ]; then
        local file
        file=$(cd "$dir" && ls win*.c 2>/dev/null | head -n 1)
        if [ -z "$file" ]; then
            verdict="no file"
        elif ! "$tools/check_font_file" "$dir/$file" >"$dir/check" 2>&1; then
            verdict="tables: $(head -c 200 "$dir/check")"
        elif ! cc -c -Werror=overflow -I "$root/tests/glyphmill/roundtrip" -o /dev/null \
            "$dir/$file" 2>"$dir/compile"; then
            verdict="does not compile"
        fi
    fi
    echo "$i $status $verdict (${source##*/})"
    [ "$verdict" != - ] || rm -rf "$dir"
}
export -f run_one
export work tools root glyphmill=$root/build/bench/glyphmill/glyphmill

for ((i = 0; i < count; ++i)); do
    printf '%s\0%s\0%s\0' "$i" "${sources[i % ${#sources[@]}]}" "${faces[i % ${#sources[@]}]}"
done | xargs -0 -P 4 -n 3 bash -c 'run_one "$0" "$1" "$2"' >"$work/results"

awk '{ ++status[$2] } END { for (s in status) printf "status %s: %d\n", s, status[s] }' \
    "$work/results" | sort
awk '$2 == 1 && $3 != "-"' "$work/results"
wrong=$(awk '$2 == 1 && $3 != "-"' "$work/results" | wc -l)
echo "wrong files with status 1: $wrong of $(wc -l <"$work/results")"
