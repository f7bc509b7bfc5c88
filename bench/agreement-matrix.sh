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
# shellcheck source=bench/agreement-cases.sh
. bench/agreement-cases.sh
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
    /usr/share/wine/fonts/sserif{e,ee,er,eg}.fon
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
    build_both glyphmill glyphmill_agreement
} >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin_fonts "$work" "${fonts[@]}"

cases=()
for face in "${faces[@]}"; do
    for size in "${sizes[@]}"; do
        for style in "${styles[@]}"; do cases+=("$size${style:+ $style}	$face"); done
    done
    for code_page in "${code_pages[@]}"; do
        for size in "${code_page_sizes[@]}"; do cases+=("$size --charset $code_page	$face"); done
    done
done

capture_cases "$work" "$root/build/windows/wineprefix-matrix"

# Cases where both wrote a file are compared in one run of glyphmill_agreement, which reports
# each pair in turn: a "FACE: glyphs identical X of Y" line, then its differences indented.
: >"$work/causes"
: >"$work/written"
refused=0
pairs=()
for i in "${!cases[@]}"; do
    label="${cases[$i]#*	} ${cases[$i]%%	*}"
    linux_status=$(<"$work/$i/linux.status")
    windows_status=$(<"$work/$i/windows.status")
    if [ "$linux_status" = 1 ] && [ "$windows_status" = 1 ]; then
        linux_file=$(echo "$work/$i/linux"/*.c)
        windows_file=$(echo "$work/$i/windows"/*.c)
        pairs+=("$linux_file" "$windows_file")
        same=no
        if tr -d '\r' <"$windows_file" | cmp -s - "$linux_file"; then same=yes; fi
        printf '%s\t%s\n' "$same" "$label" >>"$work/written"
    elif [ "$linux_status" = 2 ] && [ "$windows_status" = 2 ] &&
        [ "$(tail -n 1 "$work/$i/linux.err")" = "$(tail -n 1 "$work/$i/windows.err" | tr -d '\r')" ]; then
        refused=$((refused + 1))
    else
        printf 'run failed (Linux %s, Windows %s)\t%s\n' "$linux_status" "$windows_status" \
            "$label" >>"$work/causes"
    fi
done
build/agreement/tests/windows/glyphmill_agreement --details "${pairs[@]}" >"$work/report"
# The first difference's kind names the cause: the tag, the range, the widths, the pictures.
awk -F'\t' -v written="$work/written" -v causes="$work/causes" -v details="$work/details" '
    FILENAME == written { same[FNR] = $1; label[FNR] = $2; next }
    /^faces [0-9]/ { next }
    /^  / {
        if (!first[n]) { first[n] = substr($0, 3) }
        print label[n] ": " substr($0, 3) >details
        next
    }
    { n++; split($0, parts, "glyphs identical "); split(parts[2], counts, " of ")
      glyphs_same += counts[1]; glyphs += counts[2] }
    END {
        for (i = 1; i <= n; i++) {
            if (same[i] == "yes") { identical++; continue }
            cause = first[i]
            sub(/ on Linux.*/, "", cause); sub(/:.*/, "", cause); sub(/^[0-9]+ /, "", cause)
            if (cause ~ /^tag /) cause = "tag (cell height or widest width)"
            if (cause == "") cause = "file text differs"
            print cause "\t" label[i] >>causes
        }
        print identical " " glyphs_same " " glyphs
    }' "$work/written" "$work/report" >"$work/figures"
read -r identical glyphs_same glyphs <"$work/figures"
if $details && [ -e "$work/details" ]; then cat "$work/details"; fi
echo "cases ${#cases[@]}, byte-identical $identical, glyphs identical $glyphs_same of $glyphs"
echo "both builds refuse alike (no file, the same message): $refused"
cut -f1 "$work/causes" | sort | uniq -c | sort -rn | while read -r count cause; do
    echo "$cause: $count"
    awk -F'\t' -v cause="$cause" '$1 == cause {print "  " $2}' "$work/causes" | head -n 12
done
