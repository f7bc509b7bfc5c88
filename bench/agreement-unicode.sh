#!/usr/bin/env bash
# Captures a matrix of Unicode sets with the Linux build and with the Windows build under Wine,
# and prints how far the two agree, line ends aside:
#   cases N, byte-identical M, glyphs identical X of Y
# then every glyph that differs, by case and code point.
#   bench/agreement-unicode.sh [--details]    --details also shows both pictures of each
# The sets: Greek, Cyrillic, Latin Extended-A and -B, box drawing, arrows, Arabic, Hebrew (the
# Unicode blocks, each whole, with the codes the block leaves unassigned) and a Chinese and
# Japanese text given with --chars-file. The faces: DejaVu Sans and Serif (most of the blocks),
# Liberation Sans (without Arabic and box drawing: its default glyph stands in) and IPAGothic
# (the text's characters); each in regular, bold and italic at 11, 14 and 20 pixels. Both builds
# see the same pinned font files through a private fontconfig set-up that Wine reads too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=bench/agreement-cases.sh
. bench/agreement-cases.sh
details=false
if [ "${1:-}" = --details ]; then details=true; fi

fonts=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf
    /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
faces=("DejaVu Sans" "DejaVu Serif" "Liberation Sans" "IPAGothic")
sets=("--unicode 0x370-0x3FF" "--unicode 0x400-0x4FF" "--unicode 0x100-0x24F"
    "--unicode 0x2500-0x257F" "--unicode 0x2190-0x21FF" "--unicode 0x600-0x6FF"
    "--unicode 0x590-0x5FF" "--chars-file ../../cjk.txt")
sizes=("--pixels 11" "--pixels 14" "--pixels 20")
styles=("" "--bold" "--italic")

{
    scripts/need-packages.sh fonts-dejavu-core fonts-liberation fonts-ipafont-gothic fonts-wine
    build_both glyphmill
} >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin_fonts "$work" "${fonts[@]}"
# The opening of the Universal Declaration of Human Rights in Chinese and in Japanese.
cat >"$work/cjk.txt" <<'EOF'
人人生而自由，在尊严和权利上一律平等。他们赋有理性和良心，并应以兄弟关系的精神相对待。
すべての人間は、生まれながらにして自由であり、かつ、尊厳と権利とについて平等である。
EOF

cases=()
for face in "${faces[@]}"; do
    for set in "${sets[@]}"; do
        for size in "${sizes[@]}"; do
            for style in "${styles[@]}"; do cases+=("$size${style:+ $style} $set	$face"); done
        done
    done
done

capture_cases "$work" "$root/build/windows/wineprefix-unicode"

# Each glyph's block runs from its "/* Character" line to the empty line behind it; blocks of
# the same code point are compared.
identical=0
glyphs=0
glyphs_same=0
failed=0
: >"$work/differences"
for i in "${!cases[@]}"; do
    label="${cases[$i]#*	} ${cases[$i]%%	*}"
    if [ "$(<"$work/$i/linux.status")" != 1 ] || [ "$(<"$work/$i/windows.status")" != 1 ]; then
        echo "run failed (Linux $(<"$work/$i/linux.status"), Windows $(<"$work/$i/windows.status")): $label"
        failed=$((failed + 1))
        continue
    fi
    linux_file=$(echo "$work/$i/linux"/*.c)
    tr -d '\r' <"$(echo "$work/$i/windows"/*.c)" >"$work/$i/windows.text"
    if cmp -s "$work/$i/windows.text" "$linux_file"; then identical=$((identical + 1)); fi
    read -r count same < <(awk -v label="$label" -v out="$work/differences" \
        -v details="$details" '
        /^\/\* Character .*\(U\+[0-9A-F]+\):$/ {
            code = $0; sub(/.*\(/, "", code); sub(/\).*/, "", code); block = ""; inside = 1
        }
        inside { block = block $0 "\n" }
        inside && $0 == "" {
            inside = 0
            if (FNR == NR) { linux[code] = block; next }
            total++
            if (linux[code] == block) { same++; next }
            print label ": " code >>out
            if (details == "true") print "Linux:\n" linux[code] "Windows:\n" block >>out
        }
        END { print total + 0, same + 0 }' "$linux_file" "$work/$i/windows.text")
    glyphs=$((glyphs + count))
    glyphs_same=$((glyphs_same + same))
done
echo "cases ${#cases[@]}, byte-identical $identical, glyphs identical $glyphs_same of $glyphs"
echo "runs that failed: $failed"
cat "$work/differences"
