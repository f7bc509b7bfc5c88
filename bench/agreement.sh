#!/usr/bin/env bash
# Captures faces with the Linux build and with the Windows build under Wine, and prints how far
# the two agree, line ends aside.
#   bench/agreement.sh [--details]
#       Six faces: "faces N, tables identical N, glyphs identical X of Y". "tables identical"
#       counts faces with the same tag, character range, offsets and widths; --details first
#       lists every difference, face by face.
#   bench/agreement.sh --broad
#       Every tail in bench/agreement-broad.txt, from the font packages below, which it
#       installs: "runs N, byte-identical M, refused alike K, agreeing M+K, glyphs identical X
#       of Y (where both drew the same font)", then the differences grouped by cause. A run
#       that both builds refuse with the same line is an agreement. The font file each build
#       drew from is watched from outside: strace for the Linux build, Wine's font channel for
#       the other.
#   bench/agreement.sh --all [--out DIR] [LIST]
#       The sweep: installs the broad packages and many more (CJK, Indic, Hebrew, Arabic, Thai,
#       CFF, variable and bitmap-strike fonts), then captures every family name and every full
#       name that fontconfig lists at the default size, and a sample of them in other sizes,
#       styles and code pages; or only the tails of LIST (one run a line, as in
#       agreement-broad.txt). The Windows build runs again wherever its file differs from the
#       Linux build's; runs whose two Windows files differ are left out of the figures. DIR
#       (default build/sweep) keeps the list of runs (runs.tsv), the report (report.txt) and
#       every capture, in DIR/work/N.
# A Windows run that Wine fails to start (it cannot map the shared user data) is started again
# by wine-batch.sh; one that never started is left out of the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=bench/agreement-runs.sh
. bench/agreement-runs.sh
mode=six
details=()
out=$root/build/sweep
list=
case "${1:-}" in
"") ;;
--details) details=(--details) ;;
--broad) mode=broad ;;
--all)
    mode=all
    shift
    if [ "${1:-}" = --out ]; then
        out=$(realpath -m "$2")
        shift 2
    fi
    if [ -n "${1:-}" ]; then list=$(realpath "$1"); fi
    ;;
*)
    echo "usage: bench/agreement.sh [--details | --broad | --all [--out DIR] [LIST]]" >&2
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
# The sweep's packages beyond those: CJK collections and faces with embedded bitmap strikes
# (AR PL, WenQuanYi, Noto CJK, Nanum, Un, Baekmuk, IPA, VL Gothic, Takao, M+), faces with
# Japanese and Korean names, Indic, Hebrew, Arabic, Thai, Khmer, Lao, Tibetan, Myanmar and
# Ethiopic scripts, CFF faces (Latin Modern, FreeFont's .otf), variable faces (Inter), an
# OpenType bitmap face (Terminus), and Latin faces with VDMX and hdmx tables (Gentium).
all_packages=(fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-wqy-microhei
    fonts-noto-cjk fonts-nanum fonts-nanum-coding fonts-unfonts-core fonts-baekmuk
    fonts-ipafont-mincho fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-vlgothic
    fonts-takao-gothic fonts-mona fonts-misaki fonts-sawarabi-gothic fonts-mplus fonts-hanazono
    fonts-klee fonts-lohit-deva fonts-lohit-beng-bengali fonts-lohit-taml fonts-lohit-telu
    fonts-lohit-knda fonts-lohit-mlym fonts-lohit-gujr fonts-lohit-guru fonts-lohit-orya
    fonts-samyak-deva fonts-gargi fonts-sahadeva fonts-smc-rachana fonts-smc-meera
    fonts-sil-scheherazade fonts-sil-lateef fonts-sil-harmattan fonts-kacst-one fonts-arabeyes
    fonts-farsiweb fonts-thai-tlwg fonts-khmeros fonts-lao fonts-tibetan-machine fonts-dzongkha
    fonts-sil-padauk fonts-sil-abyssinica fonts-lmodern fonts-sil-gentium
    fonts-sil-gentium-basic fonts-sil-gentiumplus fonts-sil-andika fonts-sil-charis
    fonts-sil-doulos fonts-jetbrains-mono fonts-firacode fonts-fantasque-sans fonts-inter
    fonts-inter-variable fonts-terminus-otb fonts-gfs-didot fonts-gfs-neohellenic fonts-junicode
    fonts-comfortaa fonts-quicksand fonts-oxygen fonts-tuffy fonts-yanone-kaffeesatz
    fonts-freefont-otf)

{
    case "$mode" in
    broad) scripts/need-packages.sh "${broad_packages[@]}" ;;
    all) scripts/need-packages.sh "${broad_packages[@]}" "${all_packages[@]}" ;;
    esac
    scripts/windows-build.sh
    cmake --preset default -B build/agreement
    cmake --build build/agreement --target glyphmill glyphmill_agreement
    tests/windows/wine-prefix.sh build/windows/wineprefix
} >&2

# The sweep's sample of other sizes, styles and code pages: every eighth family takes the next
# of these in turn.
variants=("--bold" "--italic" "--pixels	12" "--points	12" "--points	6" "--cell	16"
    "--charset	russian" "--bold	--italic" "--charset	easteurope" "--charset	greek"
    "--points	10	--dpi	120" "--charset	hebrew" "--charset	arabic" "--charset	thai"
    "--charset	turkish" "--charset	baltic" "--charset	vietnamese" "--charset	oem")

read_list() {
    while IFS= read -r line; do
        case "$line" in "#"* | "") continue ;; esac
        tails+=("$line")
    done <"$1"
}

# fontconfig joins a font's names with commas; names are compared as Windows does, without
# regard to case.
every_name() {
    {
        fc-list --format '%{family}\n' | tr ',' '\n'
        fc-list --format '%{fullname}\n' | tr ',' '\n'
    } | sed -e 's/\\//g' -e '/^$/d' | sort -fu
}

tails=()
case "$mode" in
six)
    tails=("DejaVu Sans" "DejaVu Sans Mono" "DejaVu Serif" "Liberation Sans" "Liberation Serif"
        "Liberation Mono")
    ;;
broad) read_list bench/agreement-broad.txt ;;
all)
    if [ -n "$list" ]; then
        read_list "$list"
    else
        mapfile -t tails < <(every_name)
        mapfile -t families < <(fc-list --format '%{family[0]}\n' | sort -fu)
        for i in "${!families[@]}"; do
            if [ $((i % 8)) = 0 ]; then
                tails+=("${variants[$((i / 8 % ${#variants[@]}))]}	${families[$i]}")
            fi
        done
    fi
    ;;
esac

if [ "$mode" = all ]; then
    rm -rf "$out/work"
    mkdir -p "$out/work"
    work=$out/work
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export WINEPREFIX=$root/build/windows/wineprefix

# Run i works in $work/i/linux and $work/i/windows (and $work/i/windows2 for the sweep's second
# Windows run). A line of the list holds the arguments, separated by tabs; "-" gives the program
# none. Wine passes an empty argument on as the tail "", so the Windows build gets that for the
# tail "".
arguments() {
    case "$1" in
    -) ;;
    '""') printf '\t' ;;
    *) printf '\t%s' "$1" ;;
    esac
}
for i in "${!tails[@]}"; do
    mkdir -p "$work/$i/linux" "$work/$i/windows"
    printf '%s\n' "${tails[$i]}" >"$work/$i/tail"
    printf '%s%s\n' "$work/$i/windows" "$(arguments "${tails[$i]}")"
done >"$work/jobs"

# One run of the Linux build in $1/linux, with its arguments in $1/tail; strace names the font
# file that FreeType opens.
linux_run() {
    local run=$1 tail args=() watch=() status=0
    tail=$(cat "$run/tail")
    if [ "$tail" != - ]; then IFS=$'\t' read -ra args <<<"$tail"; fi
    if [ "$mode" != six ]; then watch=(strace -f -qq -e trace=openat -o "$run/linux.trace"); fi
    (cd "$run/linux" && exec "${watch[@]}" "$root/build/agreement/glyphmill/glyphmill" \
        "${args[@]}") 2>"$run/linux.err" || status=$?
    echo "$status" >"$run/linux.status"
}

# The Linux build beside the Windows build, which runs every run in one Wine session. The sweep
# runs as many of each at once as the machine has cores: a Windows run mostly waits for Wine's
# start-up.
workers=1
if [ "$mode" = all ]; then workers=$(nproc); fi
export -f linux_run
export root mode
for i in "${!tails[@]}"; do printf '%s\0' "$work/$i"; done |
    xargs -0 -P "$workers" -I{} bash -c 'linux_run "$1"' _ {} &
linux=$!
debug=-all
if [ "$mode" != six ]; then debug=trace+font; fi
WINEDEBUG=$debug tests/windows/wine-batch.sh -j "$workers" build/windows/glyphmill/glyphmill.exe \
    <"$work/jobs"
wait "$linux"

# The second Windows run, in a second session, only where the first differs from the Linux
# build's file: where the two builds agree byte for byte, Windows has shown nothing to doubt.
same_files() {
    [ "$(cat "$1.status")" = 1 ] && [ "$(cat "$2.status")" = 1 ] &&
        [ "$(basename "$1"/*.c)" = "$(basename "$2"/*.c)" ] &&
        cmp -s "$1"/*.c <(tr -d '\r' <"$2"/*.c)
}
if [ "$mode" = all ]; then
    for i in "${!tails[@]}"; do
        if ! same_files "$work/$i/linux" "$work/$i/windows"; then
            mkdir -p "$work/$i/windows2"
            printf '%s%s\n' "$work/$i/windows2" "$(arguments "${tails[$i]}")"
        fi
    done >"$work/jobs2"
    WINEDEBUG=$debug tests/windows/wine-batch.sh -j "$workers" \
        build/windows/glyphmill/glyphmill.exe <"$work/jobs2"
fi

# glyphmill ends with status 1 once it has written its one file.
capture() {
    local dir=$1
    if [ "$(cat "$dir.status")" = 1 ]; then
        ls "$dir"/*.c
    elif [ "$mode" != all ]; then
        echo "agreement: run in $dir ended with status $(cat "$dir.status"): $(tail -n 1 "$dir.err")" >&2
    fi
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
    windows=windows
    again=()
    if [ -e "$work/$i/windows2.status" ]; then
        # Wine under load now and then fails to open the capture window, or to start at all
        # after wine-batch.sh's retries: the second run stands in for such a first one.
        if grep -qE 'cannot open the capture window|failed to map the shared user data' \
            "$work/$i/windows.err"; then windows=windows2; fi
        again=("$(capture "$work/$i/windows2")")
    elif [ "$mode" = all ]; then
        again=("$(capture "$work/$i/windows")")
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s' "${tails[$i]//$'\t'/ }" "$(capture "$work/$i/linux")" \
        "$(capture "$work/$i/$windows")" "$(linux_font "$work/$i/linux.trace")" \
        "$(windows_font "$work/$i/$windows.err")" "$(own_line "$work/$i/linux.err")" \
        "$(own_line "$work/$i/$windows.err")"
    if [ "$mode" = all ]; then printf '\t%s' "${again[0]}"; fi
    printf '\n'
done >"$work/runs"
if [ "$mode" = all ]; then
    cp "$work/runs" "$out/runs.tsv"
    build/agreement/tests/windows/glyphmill_agreement --broad "$out/runs.tsv" | tee "$out/report.txt"
else
    build/agreement/tests/windows/glyphmill_agreement --broad "$work/runs"
fi
