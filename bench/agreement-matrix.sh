#!/usr/bin/env bash
# Captures a matrix of faces, sizes, styles and code pages with the Linux build and with the
# Windows build under Wine, and prints how far the two agree, line ends aside:
#   cases N, byte-identical M, glyphs identical X of Y
# then the cases that differ, grouped by the first difference found in each.
#   bench/agreement-matrix.sh [--details]    --details also lists every difference, case by case
# Both builds see the same pinned font files through a private fontconfig set-up (Wine reads
# it too), so the matrix measures drawing, not font choice. The faces: the six of
# bench/agreement.sh, a CFF face (Inconsolata), Windows' bitmap MS Sans Serif (a FON file),
# IPAGothic (no bold or italic: both are synthesised) and Tahoma (bitmap strikes, no italic).
# Sizes: 6 to 48 pixels and 8 and 10 points at 96 and 120 dpi, in every style, in
# Windows-1252; the code pages 1250, 1251, 1253 and 437 at three sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
details=false
if [ "${1:-}" = --details ]; then details=true; fi

fonts=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf
    /usr/share/fonts/truetype/liberation/LiberationSerif-{Regular,Bold,Italic,BoldItalic}.ttf
    /usr/share/fonts/truetype/liberation/LiberationMono-{Regular,Bold,Italic,BoldItalic}.ttf
    /usr/share/fonts/truetype/inconsolata/Inconsolata.otf
    /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    /usr/share/wine/fonts/sserife.fon
    /usr/share/wine/fonts/tahoma.ttf
    /usr/share/wine/fonts/tahomabd.ttf)
faces=("DejaVu Sans" "DejaVu Sans Mono" "DejaVu Serif" "Liberation Sans" "Liberation Serif"
    "Liberation Mono" "Inconsolata" "MS Sans Serif" "IPAGothic" "Tahoma")
sizes=("--pixels 6" "--pixels 7" "--pixels 9" "--pixels 10" "--pixels 12" "--pixels 14"
    "--pixels 16" "--pixels 20" "--pixels 24" "--pixels 32" "--pixels 48"
    "--points 8 --dpi 96" "--points 10 --dpi 96" "--points 8 --dpi 120" "--points 10 --dpi 120")
styles=("" "--bold" "--italic" "--bold --italic")
code_page_sizes=("--pixels 12" "--points 8 --dpi 96" "--pixels 20")
code_pages=(easteurope russian greek oem)

{
    scripts/need-packages.sh fonts-dejavu-core fonts-liberation fonts-inconsolata \
        fonts-ipafont-gothic fonts-wine
    scripts/windows-build.sh
    cmake --preset default -B build/agreement
    cmake --build build/agreement --target glyphmill glyphmill_agreement
} >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fonts"
ln -s "${fonts[@]}" "$work/fonts/"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE=$work/fonts.conf
# Wine keeps every font it has seen in its prefix, so the matrix has a prefix of its own.
export WINEPREFIX=$root/build/windows/wineprefix-matrix
tests/windows/wine-prefix.sh "$WINEPREFIX" >&2

cases=()
for face in "${faces[@]}"; do
    for size in "${sizes[@]}"; do
        for style in "${styles[@]}"; do cases+=("$size${style:+ $style}	$face"); done
    done
    for code_page in "${code_pages[@]}"; do
        for size in "${code_page_sizes[@]}"; do cases+=("$size --charset $code_page	$face"); done
    done
done

# Case i works in $work/i/linux and $work/i/windows; its options are split at blanks, the
# face after the tab is one argument.
: >"$work/jobs"
for i in "${!cases[@]}"; do
    mkdir -p "$work/$i/linux" "$work/$i/windows"
    read -ra options <<<"${cases[$i]%%	*}"
    printf '%s' "$work/$i/windows" >>"$work/jobs"
    printf '\t%s' "${options[@]}" "${cases[$i]#*	}" >>"$work/jobs"
    printf '\n' >>"$work/jobs"
    status=0
    (cd "$work/$i/linux" && exec "$root/build/agreement/glyphmill/glyphmill" "${options[@]}" \
        "${cases[$i]#*	}") 2>"$work/$i/linux.err" || status=$?
    echo "$status" >"$work/$i/linux.status"
done
tests/windows/wine-batch.sh build/windows/glyphmill/glyphmill.exe <"$work/jobs"

total=0 identical=0 glyphs_same=0 glyphs=0
: >"$work/causes"
for i in "${!cases[@]}"; do
    total=$((total + 1))
    label="${cases[$i]#*	} ${cases[$i]%%	*}"
    linux_status=$(cat "$work/$i/linux.status")
    windows_status=$(cat "$work/$i/windows.status")
    if [ "$linux_status" != 1 ] || [ "$windows_status" != 1 ]; then
        printf 'run failed (Linux %s, Windows %s)\t%s\n' "$linux_status" "$windows_status" \
            "$label" >>"$work/causes"
        continue
    fi
    linux_file=$(ls "$work/$i/linux"/*.c)
    windows_file=$(ls "$work/$i/windows"/*.c)
    report=$(build/agreement/tests/windows/glyphmill_agreement --details "$linux_file" \
        "$windows_file")
    counts=$(sed -n '1s/.*glyphs identical \([0-9]*\) of \([0-9]*\)$/\1 \2/p' <<<"$report")
    glyphs_same=$((glyphs_same + ${counts% *}))
    glyphs=$((glyphs + ${counts#* }))
    if tr -d '\r' <"$windows_file" | cmp -s - "$linux_file"; then
        identical=$((identical + 1))
        continue
    fi
    # The first difference's kind: the tag, the range, the widths, the pictures.
    cause=$(sed -n '2{s/^  //;s/ on Linux.*//;s/:.*//;s/^[0-9]* //;p}' <<<"$report")
    printf '%s\t%s\n' "${cause:-file text differs}" "$label" >>"$work/causes"
    if $details; then printf '%s\n%s\n' "$label" "$(tail -n +2 <<<"$report")"; fi
done
echo "cases $total, byte-identical $identical, glyphs identical $glyphs_same of $glyphs"
cut -f1 "$work/causes" | sed 's/^tag .*/tag (cell height or widest width)/' | sort | uniq -c |
    sort -rn | while read -r count cause; do
    echo "$cause: $count"
    awk -F'\t' -v cause="$cause" '{c = $1; sub(/^tag .*/, "tag (cell height or widest width)", c)}
        c == cause {print "  " $2}' "$work/causes" | head -n 12
done
