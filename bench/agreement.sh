#!/usr/bin/env bash
# Captures faces with the Linux build and with the Windows build under Wine, and prints how far
# the two agree, line ends aside.
#   bench/agreement.sh [--details]
#       Six faces: "faces N, tables identical N, glyphs identical X of Y". "tables identical"
#       counts faces with the same tag, character range, offsets and widths; --details first
#       lists every difference, face by face.
#   bench/agreement.sh --broad
#       Every tail in bench/agreement-broad.txt, from the font packages below, which it
#       installs: "runs N, byte-identical M, glyphs identical X of Y (where both drew the same
#       font)", then the differences grouped by cause. The font file each build drew from is
#       watched from outside: strace for the Linux build, Wine's font channel for the other.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=six
details=()
case "${1:-}" in
"") ;;
--details) details=(--details) ;;
--broad) mode=broad ;;
*)
    echo "usage: bench/agreement.sh [--details | --broad]" >&2
    exit 2
    ;;
esac

broad_packages=(strace fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-liberation2
    fonts-croscore fonts-crosextra-carlito fonts-crosextra-caladea fonts-freefont-ttf
    fonts-open-sans fonts-roboto fonts-lato fonts-go fonts-hack fonts-paratype fonts-noto-core
    fonts-unifont fonts-ebgaramond fonts-cantarell fonts-comic-neue fonts-urw-base35
    fonts-sil-ezra fonts-hosny-amiri fonts-kacst fonts-tlwg-loma fonts-wine fonts-opensymbol
    fonts-font-awesome fonts-symbola fonts-ipafont-gothic fonts-inconsolata fonts-stix
    fonts-texgyre fonts-linuxlibertine xfonts-base)

{
    if [ "$mode" = broad ]; then scripts/need-packages.sh "${broad_packages[@]}"; fi
    scripts/windows-build.sh
    cmake --preset default -B build/agreement
    cmake --build build/agreement --target glyphmill glyphmill_agreement
    tests/windows/wine-prefix.sh build/windows/wineprefix
} >&2

tails=()
if [ "$mode" = broad ]; then
    while IFS= read -r line; do
        case "$line" in "#"* | "") continue ;; esac
        tails+=("$line")
    done <bench/agreement-broad.txt
else
    tails=("DejaVu Sans" "DejaVu Sans Mono" "DejaVu Serif" "Liberation Sans" "Liberation Serif"
        "Liberation Mono")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$root/build/windows/wineprefix

# Run i works in $work/i/linux and $work/i/windows. A line of the list holds the arguments,
# separated by tabs; "-" gives the program none. Wine passes an empty argument on as the tail
# "", so the Windows build gets that for the tail "".
arguments() {
    case "$1" in
    -) ;;
    '""') printf '\t' ;;
    *) printf '\t%s' "$1" ;;
    esac
}
: >"$work/jobs"
for i in "${!tails[@]}"; do
    mkdir -p "$work/$i/linux" "$work/$i/windows"
    printf '%s%s\n' "$work/$i/windows" "$(arguments "${tails[$i]}")" >>"$work/jobs"
done

# The Linux build, one run after another, while the Windows build runs every run in one Wine
# session; strace names the font file that FreeType opens.
linux_runs() {
    for i in "${!tails[@]}"; do
        args=()
        if [ "${tails[$i]}" != - ]; then IFS=$'\t' read -ra args <<<"${tails[$i]}"; fi
        watch=()
        if [ "$mode" = broad ]; then
            watch=(strace -f -qq -e trace=openat -o "$work/$i/linux.trace")
        fi
        status=0
        (cd "$work/$i/linux" && exec "${watch[@]}" "$root/build/agreement/glyphmill/glyphmill" \
            "${args[@]}") 2>"$work/$i/linux.err" || status=$?
        echo "$status" >"$work/$i/linux.status"
    done
}
linux_runs &
linux=$!
debug=-all
if [ "$mode" = broad ]; then debug=trace+font; fi
WINEDEBUG=$debug tests/windows/wine-batch.sh build/windows/glyphmill/glyphmill.exe <"$work/jobs"
wait "$linux"

# glyphmill ends with status 1 once it has written its one file.
capture() {
    local dir=$1
    if [ "$(cat "$dir.status")" = 1 ]; then
        ls "$dir"/*.c
    else
        echo "agreement: run in $dir ended with status $(cat "$dir.status"): $(tail -n 1 "$dir.err")" >&2
    fi
}

linux_font() {
    sed -n 's/^[0-9]* *openat([^"]*"\([^"]*\)".*= [0-9][0-9]*$/\1/p' "$1" |
        grep -iE '\.(ttf|ttc|otf|otc|pfb|pfa|fon|fnt|pcf|pcf\.gz|bdf|bdf\.gz|otb)$' | tail -n 1 |
        xargs -r realpath
}

# Wine names the file it chose as a Windows path: drive Z: is the Linux root, C: the prefix.
windows_font() {
    grep -a 'select_font Chosen:' "$1" | tail -n 1 | sed 's/.*(L"\(.*\)"\/[^"]*$/\1/' |
        sed -e 's/\\\\/\//g' -e 's|^/??/Z:||' -e "s|^/??/C:/windows/fonts/|$WINEPREFIX/drive_c/windows/Fonts/|I" -e "s|^/??/C:|$WINEPREFIX/drive_c|" |
        xargs -r -d '\n' realpath
}

if [ "$mode" = six ]; then
    files=()
    for i in "${!tails[@]}"; do
        for side in linux windows; do
            file=$(capture "$work/$i/$side")
            [ -n "$file" ] || exit 1
            files+=("$file")
        done
    done
    build/agreement/tests/windows/glyphmill_agreement "${details[@]}" "${files[@]}"
    exit
fi

for i in "${!tails[@]}"; do
    printf '%s\t%s\t%s\t%s\t%s\n' "${tails[$i]//$'\t'/ }" "$(capture "$work/$i/linux")" \
        "$(capture "$work/$i/windows")" "$(linux_font "$work/$i/linux.trace")" \
        "$(windows_font "$work/$i/windows.err")"
done >"$work/runs"
build/agreement/tests/windows/glyphmill_agreement --broad "$work/runs"
