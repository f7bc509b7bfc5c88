#!/usr/bin/env bash
# Captures six faces with the Linux build and with the Windows build under Wine, and prints how
# far the two agree, line ends aside:
#   faces N, tables identical N, glyphs identical X of Y
# "tables identical" counts faces with the same tag, character range, offsets and widths.
#   bench/agreement.sh [--details]    --details first lists every difference, face by face
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
details=()
if [ "${1:-}" = --details ]; then details=(--details); fi

{
    scripts/windows-build.sh
    cmake --preset default -B build/agreement
    cmake --build build/agreement --target glyphmill glyphmill_agreement
    tests/windows/wine-prefix.sh build/windows/wineprefix
} >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# glyphmill ends with status 1 once it has written its one file.
capture() {
    local dir=$1
    shift
    mkdir -p "$dir"
    local status=0
    (cd "$dir" && "$@") || status=$?
    if [ "$status" -ne 1 ]; then
        echo "agreement: $* ended with status $status" >&2
        exit 1
    fi
    echo "$dir"/*.c
}
files=()
for face in "DejaVu Sans" "DejaVu Sans Mono" "DejaVu Serif" "Liberation Sans" \
    "Liberation Serif" "Liberation Mono"; do
    files+=("$(capture "$work/$face/linux" "$root/build/agreement/glyphmill/glyphmill" "$face")")
    files+=("$(WINEPREFIX=$root/build/windows/wineprefix capture "$work/$face/windows" \
        "$root/tests/windows/wine-run.sh" "$root/build/windows/glyphmill/glyphmill.exe" "$face")")
done
build/agreement/tests/windows/glyphmill_agreement "${details[@]}" "${files[@]}"
