#!/usr/bin/env bash
# Agreement between the Linux and the Windows build on the scripts whose characters Windows
# shapes one at a time: every installed family with Arabic (U+0628) or Thai (U+0E01), by its
# regular face, through the script's code page and by its block of code points.
#   bench/agreement-shaped.sh [--out DIR]
#       Installs the packages, makes the list and runs it through the sweep (bench/agreement.sh
#       --all --out DIR LIST), which prints "runs N, byte-identical M, refused alike K,
#       agreeing M+K, glyphs identical X of Y" and every difference grouped by its cause. DIR
#       (default build/shaped) keeps the list (shaped-runs.txt), the sweep's runs.tsv and
#       report.txt, and every capture.
#   bench/agreement-shaped.sh --list
#       Only prints the runs, one a line, the arguments separated by tabs.
# The list is every such family installed once the sweep's Arabic and Thai packages and the
# held-out set's (bench/agreement-fresh-packages.txt) are, so other fonts a machine has join it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=run
out=$PWD/build/shaped
while [ $# -gt 0 ]; do
    case "$1" in
    --list) mode=list ;;
    --out)
        out=$(realpath -m "$2")
        shift
        ;;
    *)
        echo "usage: bench/agreement-shaped.sh [--out DIR] | --list" >&2
        exit 2
        ;;
    esac
    shift
done

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' bench/agreement-fresh-packages.txt)
scripts/need-packages.sh fonts-dejavu-core fonts-freefont-ttf fonts-freefont-otf fonts-noto-core \
    fonts-hosny-amiri fonts-kacst fonts-kacst-one fonts-arabeyes fonts-farsiweb \
    fonts-sil-scheherazade fonts-sil-lateef fonts-sil-harmattan fonts-thai-tlwg fonts-tlwg-loma \
    "${packages[@]}" >&2

# Each family once, by the first name fontconfig gives it, where one of its faces is regular.
families() {
    fc-list --format '%{family[0]}\t%{style[0]}\n' ":charset=$1" | sed 's/\\//g' |
        awk -F '\t' '$2 ~ /Regular|Book|Normal|Roman/ { print $1 }' | LC_ALL=C sort -u
}

runs() {
    families 0628 | awk '{ printf "--charset\tarabic\t%s\n--unicode\t0x0600-0x06FF\t%s\n", $0, $0 }'
    families 0e01 | awk '{ printf "--charset\tthai\t%s\n--unicode\t0x0E00-0x0E7F\t%s\n", $0, $0 }'
}

if [ "$mode" = list ]; then
    runs
    exit 0
fi
mkdir -p "$out"
runs >"$out/shaped-runs.txt"
exec bench/agreement.sh --all --out "$out" "$out/shaped-runs.txt"
