#!/usr/bin/env bash
# The held-out check of agreement between the Linux and the Windows build: the fonts of the
# packages in bench/agreement-fresh-packages.txt, which no other list of the project names.
# Its first run was held out; docs/agreement.md names the rules found from its differences since.
#   bench/agreement-fresh.sh [--details] [--out DIR]
#       Installs the packages, draws the runs from their faces and runs them through the sweep
#       (bench/agreement.sh --all --out DIR LIST), which prints "runs N, byte-identical M,
#       refused alike K, agreeing M+K, glyphs identical X of Y" and every difference grouped by
#       its cause. --details then shows each glyph that differs, the Linux build's picture
#       beside the Windows build's. DIR (default build/fresh) keeps the list (fresh-runs.txt),
#       the sweep's runs.tsv and report.txt, and every capture.
#   bench/agreement-fresh.sh --list
#       Only prints the runs, one a line, the arguments separated by tabs.
# The runs are drawn with a fixed seed from the faces the packages install, so the same
# packages give the same runs: each package's faces under a family, full or localized name, at
# sizes in pixels, points (some at another dpi) or cells, in regular, bold, italic or both, in
# the default code page, another one (the face's own script's where it has one), a range of
# codes, a Unicode block the face covers (a window of 128 codes of a large one), or a --chars
# text: a sentence in a script the face supports, or code points drawn from its cmap.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=run
details=false
out=$root/build/fresh
while [ $# -gt 0 ]; do
    case "$1" in
    --details) details=true ;;
    --list) mode=list ;;
    --out)
        out=$(realpath -m "$2")
        shift
        ;;
    *)
        echo "usage: bench/agreement-fresh.sh [--details] [--out DIR] | --list" >&2
        exit 2
        ;;
    esac
    shift
done

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' bench/agreement-fresh-packages.txt)
scripts/need-packages.sh "${packages[@]}" >&2

# One line a face: package, file, index in the file, family names, full names, languages and
# cmap ranges as fontconfig gives them.
faces() {
    local package file
    for package in "${packages[@]}"; do
        dpkg-query -L "$package" |
            grep -iE '\.(ttf|ttc|otf|otc|pcf|pcf\.gz|bdf|bdf\.gz|pfb)$' |
            while IFS= read -r file; do
                if [ -f "$file" ]; then realpath "$file"; fi
            done | LC_ALL=C sort -u |
            while IFS= read -r file; do
                fc-scan --format "$package\t%{file}\t%{index}\t%{family}\t%{fullname}\t%{lang}\t%{charset}\n" "$file"
            done
    done | sed 's/\\//g'
}

# Draws each package's runs: five, and one more for each further face up to four.
draw_runs() {
    # shellcheck disable=SC1112 # the texts' typographic quotes are awk's, not the shell's
    LC_ALL=C awk -F '\t' '
    BEGIN {
        seed = 20261218
        split("ansi easteurope russian greek turkish hebrew arabic baltic vietnamese thai oem", pages, " ")
        # Unicode blocks, first and last code point.
        n = split("0020-007F 00A0-00FF 0100-017F 0180-024F 0250-02AF 02B0-02FF 0300-036F " \
            "0370-03FF 0400-04FF 0500-052F 0530-058F 0590-05FF 0600-06FF 0750-077F 0900-097F " \
            "0980-09FF 0A00-0A7F 0A80-0AFF 0B00-0B7F 0B80-0BFF 0C00-0C7F 0C80-0CFF 0D00-0D7F " \
            "0D80-0DFF 0E00-0E7F 0E80-0EFF 10A0-10FF 1100-11FF 1200-137F 1380-139F 1780-17FF " \
            "1E00-1EFF 1F00-1FFF 2000-206F 20A0-20CF 2100-214F 2150-218F 2190-21FF 2200-22FF " \
            "2300-23FF 2460-24FF 2500-257F 2580-259F 25A0-25FF 2600-26FF 2700-27BF 3000-303F " \
            "3040-309F 30A0-30FF 3100-312F 3130-318F 4E00-9FFF A000-A48F A490-A4CF AC00-D7AF " \
            "E000-F8FF F900-FAFF FB00-FB4F FB50-FDFF FE30-FE4F FE70-FEFF FF00-FFEF", blocks, " ")
        for (i = 1; i <= n; ++i) {
            block_first[i] = hex(substr(blocks[i], 1, 4))
            block_last[i] = hex(substr(blocks[i], 6, 4))
        }
        block_count = n
        text["en"] = "The quick brown fox jumps over the lazy dog: Zoë’s café, naïve façade, 1½ €"
        text["el"] = "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"
        text["ru"] = "Съешь же ещё этих мягких французских булок, да выпей чаю"
        text["he"] = "דג סקרן שט בים מאוכזב ולפתע מצא חברה"
        text["ar"] = "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر"
        text["hi"] = "सभी मनुष्यों को गौरव और अधिकारों के मामले में जन्मजात स्वतन्त्रता प्राप्त है"
        text["th"] = "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า"
        text["zh-cn"] = "人人生而自由，在尊严和权利上一律平等。"
        text["ja"] = "すべての人間は、生まれながらにして自由であり、かつ、尊厳と権利とについて平等である。"
        text["ko"] = "모든 인간은 태어날 때부터 자유로우며 그 존엄과 권리에 있어 동등하다."
        split("en el ru he ar hi th zh-cn ja ko", text_langs, " ")
        # The code page of a script the face supports, by fontconfig language.
        split("he:hebrew ar:arabic fa:arabic ur:arabic th:thai ru:russian el:greek tr:turkish " \
            "vi:vietnamese pl:easteurope lt:baltic", own, " ")
    }
    # Park and Miller: the same draw on every awk.
    function rnd(n) { seed = (seed * 16807) % 2147483647; return seed % n }
    function hex(s,    i, v) {
        v = 0
        for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
        return v
    }
    function utf8(c) {
        if (c < 128) return sprintf("%c", c)
        if (c < 2048) return sprintf("%c%c", 192 + int(c / 64), 128 + c % 64)
        return sprintf("%c%c%c", 224 + int(c / 4096), 128 + int(c / 64) % 64, 128 + c % 64)
    }
    function has_lang(f, l,    i, n, parts) {
        n = split(lang[f], parts, "|")
        for (i = 1; i <= n; ++i) if (parts[i] == l) return 1
        return 0
    }
    # The face f covers how many code points of first..last.
    function coverage(f, first, last,    i, count, a, b) {
        count = 0
        for (i = 1; i <= range_count[f]; ++i) {
            a = range_first[f, i]; b = range_last[f, i]
            if (a < first) a = first
            if (b > last) b = last
            if (a <= b) count += b - a + 1
        }
        return count
    }
    # A character the --chars text may hold: printable, in the Basic Multilingual Plane.
    function usable(c) {
        return (c >= 33 && c <= 126) || (c >= 161 && c <= 65533 && (c < 55296 || c > 57343) && \
            c != 8232 && c != 8233 && c != 65279)
    }
    function charset_sample(f,    i, c, k, total, count, s, picks, tries) {
        total = 0
        for (i = 1; i <= range_count[f]; ++i)
            for (c = range_first[f, i]; c <= range_last[f, i] && c <= 65533; ++c) if (usable(c)) ++total
        if (total == 0) return ""
        count = 16 + rnd(17)
        s = ""
        for (picks = 0; picks < count; ++picks) {
            k = rnd(total)
            for (i = 1; i <= range_count[f]; ++i)
                for (c = range_first[f, i]; c <= range_last[f, i] && c <= 65533; ++c)
                    if (usable(c) && k-- == 0) { s = s utf8(c); i = range_count[f] + 1; break }
        }
        return s
    }
    function unicode_set(f,    i, w, n, a, size, cand_first, cand_last, k) {
        n = 0
        for (i = 1; i <= block_count; ++i) {
            size = block_last[i] - block_first[i] + 1
            if (size <= 256) {
                if (coverage(f, block_first[i], block_last[i]) >= (size < 32 ? size / 2 : 16)) {
                    ++n; cand_first[n] = block_first[i]; cand_last[n] = block_last[i]
                }
                continue
            }
            for (w = block_first[i]; w <= block_last[i]; w += 128) {
                a = w + 127 > block_last[i] ? block_last[i] : w + 127
                if (coverage(f, w, a) >= 32) { ++n; cand_first[n] = w; cand_last[n] = a }
            }
        }
        if (n == 0) return ""
        k = 1 + rnd(n)
        return sprintf("--unicode\t0x%04X-0x%04X", cand_first[k], cand_last[k])
    }
    function own_page(f,    i, parts) {
        for (i = 1; i in own; ++i) {
            split(own[i], parts, ":")
            if (has_lang(f, parts[1])) return parts[2]
        }
        return ""
    }
    function set_for(f,    r, s, first, i, l, n, langs) {
        r = rnd(20)
        if (r < 5) return ""
        if (r < 9) {
            s = own_page(f)
            if (s == "" || rnd(2)) s = pages[1 + rnd(11)]
            return s == "ansi" ? "" : "--charset\t" s
        }
        if (r < 11) {
            first = 32 + rnd(160)
            return sprintf("--range\t0x%02X-0x%02X", first, first + 8 + rnd(256 - first - 8))
        }
        if (r < 16) {
            s = unicode_set(f)
            if (s != "") return s
        }
        n = 0
        for (i = 1; i in text_langs; ++i) if (has_lang(f, text_langs[i])) langs[++n] = text_langs[i]
        if (n > 0 && rnd(2)) return "--chars\t" text[langs[1 + rnd(n)]]
        s = charset_sample(f)
        return s == "" ? "" : "--chars\t" s
    }
    function name_for(f,    r, names, n, m, extra, i) {
        n = split(family[f], names, ",")
        r = rnd(10)
        if (r < 6) return names[1]
        m = split(fullname[f], extra, ",")
        if (r < 9 && m > 0) return extra[1]
        for (i = 1; i <= m; ++i) names[n + i] = extra[i]
        return names[1 + rnd(n + m)]
    }
    function size_for(    r) {
        r = rnd(20)
        if (r < 4) return ""
        if (r < 11) return "--pixels\t" (6 + rnd(43))
        if (r < 15) return "--points\t" (6 + rnd(19))
        if (r < 17) return "--points\t" (6 + rnd(13)) "\t--dpi\t" (72 + 24 * rnd(4))
        return "--cell\t" (8 + rnd(33))
    }
    function style_for(    r) {
        r = rnd(10)
        if (r < 5) return ""
        if (r < 7) return "--bold"
        if (r < 9) return "--italic"
        return "--bold\t--italic"
    }
    function join(line, part) { return part == "" ? line : line == "" ? part : line "\t" part }
    {
        f = ++face_count
        if (!($1 in package_faces)) package_order[++package_count] = $1
        package_faces[$1] = package_faces[$1] " " f
        family[f] = $4; fullname[f] = $5; lang[f] = $6
        n = split($7, parts, " ")
        for (i = 1; i <= n; ++i) {
            dash = index(parts[i], "-")
            range_first[f, i] = hex(dash ? substr(parts[i], 1, dash - 1) : parts[i])
            range_last[f, i] = hex(dash ? substr(parts[i], dash + 1) : parts[i])
        }
        range_count[f] = n
    }
    END {
        for (p = 1; p <= package_count; ++p) {
            count = split(substr(package_faces[package_order[p]], 2), members, " ")
            runs = 5 + (count - 1 < 4 ? count - 1 : 4)
            for (run = 0; run < runs; ++run) {
                f = members[1 + rnd(count)]
                line = join(join(join(size_for(), style_for()), set_for(f)), name_for(f))
                print line
            }
        }
    }'
}

if [ "$mode" = list ]; then
    faces | draw_runs
    exit
fi
mkdir -p "$out"
faces | draw_runs >"$out/fresh-runs.txt"
bench/agreement.sh --all --out "$out" "$out/fresh-runs.txt"
if ! $details; then exit; fi

# Each glyph's picture runs from its "/* Character" line to the line that closes the comment;
# the pictures of the same code are set side by side, the Linux build's on the left.
echo
echo "glyphs that differ, Linux on the left, Windows on the right:"
while IFS=$'\t' read -r tail linux windows _; do
    if [ -z "$linux" ] || [ -z "$windows" ]; then continue; fi
    if cmp -s "$linux" <(tr -d '\r' <"$windows"); then continue; fi
    echo "== $tail"
    tr -d '\r' <"$windows" | LC_ALL=C awk -v linux="$linux" '
    BEGIN {
        while ((getline line <linux) > 0) {
            if (line ~ /^\/\* Character /) { code = line; inside = 1; left[code] = ""; continue }
            if (inside) left[code] = left[code] line "\n"
            if (line ~ /\*\/$/) inside = 0
        }
        inside = 0
    }
    /^\/\* Character / { code = $0; inside = 1; right[code] = ""; order[++count] = code; next }
    inside { right[code] = right[code] $0 "\n" }
    /\*\/$/ { inside = 0 }
    END {
        for (i = 1; i <= count; ++i) {
            code = order[i]
            if (!(code in left) || left[code] == right[code]) continue
            print code
            n = split(left[code], a, "\n"); m = split(right[code], b, "\n")
            for (j = 1; j < (n > m ? n : m); ++j) printf "  %-40s %s\n", a[j], b[j]
        }
    }'
done <"$out/runs.tsv"
