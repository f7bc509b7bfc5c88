#!/usr/bin/env bash
# Measures scanhex on a long scan, side by side with "xxd -p -c4 -u" on the same
# bytes and with a read/write skeleton that moves as many bytes as scanhex
# (reads the file, writes 9 bytes per 4) without converting them, into
# /dev/null, a pipe and a file; then the shared libraries it loads, the
# conversion alone on every vector path the CPU runs, peak memory, and the
# write calls that the progress dots of a long marker search cost.
#   bench/scanhex/bench.sh [scan-megabytes] [skeleton-pairs] [xxd-pairs]
# (default 200, 21 and 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
megabytes=${1:-200}
skeleton_pairs=${2:-21}
xxd_pairs=${3:-5}
bytes=$((megabytes * 1000000 / 4 * 4))

"$root/scripts/need-packages.sh" hyperfine time strace xxd g++
build=$root/build/scanhex-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target scanhex >/dev/null
scanhex=$build/scanhex/scanhex
skeleton=$build/scanhex-skeleton
g++ -std=c++20 -O2 -o "$skeleton" "$root/bench/scanhex/skeleton.cpp"
paths=$build/scanhex-hex-words-speed
g++ -std=c++20 -O2 -I"$root/scanhex" -o "$paths" "$root/bench/scanhex/hex_words_speed.cpp" \
    "$root/scanhex/hex_words.cpp" $([ "$(uname -m)" = x86_64 ] && echo "$root/scanhex/hex_words_x86.cpp")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Start of image and a scan header of length 12, then random scan data; xxd
# gets the scan data alone. A whole number of words keeps the two listings
# equal, as xxd fills no last word.
head -c "$bytes" /dev/urandom >"$work/scan.bin"
{
    printf '\xff\xd8\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x01\x03\x11\x01\x00'
    cat "$work/scan.bin"
} >"$work/scan.jpg"

echo "== same listing as xxd; the skeleton reads the same file and writes as much"
cmp <("$scanhex" "$work/scan.jpg" 2>/dev/null) <(xxd -p -c4 -u "$work/scan.bin")
echo "identical listings of $((bytes / 4 * 9)) bytes; skeleton: $("$skeleton" "$work/scan.jpg" | wc -c) bytes"

# Wall time in microseconds of one run of a program into a sink: null,
# pipe (read by cat) or file (made anew before the clock starts).
run_once() {
    local sink=$1
    shift
    local start
    case $sink in
    null)
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        ;;
    pipe)
        start=$EPOCHREALTIME
        "$@" 2>/dev/null | cat >/dev/null
        ;;
    file)
        rm -f "$work/out.txt"
        start=$EPOCHREALTIME
        "$@" >"$work/out.txt" 2>/dev/null
        ;;
    esac
    local end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./}))
}

# Paired runs: each pair runs two programs back to back, in turns first, and
# gives one ratio of their times; the median ratio over the pairs stands,
# with the range of the middle half, so that a burst of other work on the
# machine falls on both programs of a pair. The goal stands beside it.
pairs() {
    local sink=$1 count=$2 name_a=$3 name_b=$4
    local -n command_a=$5 command_b=$6
    local goal=$7
    run_once "$sink" "${command_a[@]}" >/dev/null
    run_once "$sink" "${command_b[@]}" >/dev/null
    for ((i = 0; i < count; i++)); do
        if ((i % 2 == 0)); then
            a=$(run_once "$sink" "${command_a[@]}")
            b=$(run_once "$sink" "${command_b[@]}")
        else
            b=$(run_once "$sink" "${command_b[@]}")
            a=$(run_once "$sink" "${command_a[@]}")
        fi
        echo "$a $b"
    done | awk -v sink="$sink" -v a="$name_a" -v b="$name_b" -v bytes="$bytes" -v goal="$goal" '
        { ta[NR] = $1; tb[NR] = $2; r[NR] = $1 / $2 }
        function sorted_middle(x, n, q,    i, j, t) {
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
            return x[int((n - 1) * q) + 1]
        }
        END {
            n = NR
            printf "%-9s %-8s %5.0f MB/s  %-8s %5.0f MB/s  %s / %s: %.2f (%.2f-%.2f), %d pairs, goal %s\n",
                sink, a, bytes / sorted_middle(ta, n, 0.5), b, bytes / sorted_middle(tb, n, 0.5), a,
                b, sorted_middle(r, n, 0.5), sorted_middle(r, n, 0.25), sorted_middle(r, n, 0.75), n,
                goal
        }'
}

scanhex_command=("$scanhex" "$work/scan.jpg")
skeleton_command=("$skeleton" "$work/scan.jpg")
xxd_command=(xxd -p -c4 -u "$work/scan.bin")
echo "== speed on a $((bytes / 1000000)) MB scan: median ratio of paired runs (middle half)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for sink in null pipe file; do
    xxd_goal=">= 12"
    [ "$sink" = null ] && xxd_goal=">= 30"
    pairs "$sink" "$xxd_pairs" xxd scanhex xxd_command scanhex_command "$xxd_goal"
    pairs "$sink" "$skeleton_pairs" scanhex skeleton scanhex_command skeleton_command "<= 1.25"
done
rm -f "$work/out.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Loading libstdc++ costs every run a few milliseconds, a tenth of the listing
# into /dev/null.
echo "== shared libraries scanhex loads (goal: the C library alone)"
readelf -d "$scanhex" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' '
echo

echo "== the conversion alone, each path this CPU runs (the last is the one used)"
"$paths"

echo "== peak memory (maximum resident set)"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
head -c $((16 + 1000)) "$work/scan.jpg" >"$work/part.jpg"
echo "scanhex, 1000-byte scan: $(peak "$scanhex" "$work/part.jpg") KiB"
echo "scanhex, $bytes-byte scan: $(peak "$scanhex" "$work/scan.jpg") KiB"
echo "scanhex -i --little-endian, $bytes-byte scan: $(peak "$scanhex" -i scan --little-endian "$work/scan.jpg") KiB"
echo "skeleton, $bytes-byte scan: $(peak "$skeleton" "$work/scan.jpg") KiB"

echo "== progress dots of a $((bytes / 2000000)) MB file without marker"
head -c $((bytes / 2)) /dev/zero >"$work/nomarker.jpg"
status=0
strace -f -qq -e trace=write -e signal=none -o "$work/writes.log" \
    "$scanhex" "$work/nomarker.jpg" 2>"$work/err.txt" >/dev/null || status=$?
dots=$(tr -cd . <"$work/err.txt" | wc -c)
echo "status $status, $dots dots, last line: $(tr -d . <"$work/err.txt")"
echo "write calls to standard error: $(grep -c '^[0-9]* *write(2,' "$work/writes.log")"
hyperfine -N --runs 5 -i -n "no-marker search" "$scanhex $work/nomarker.jpg" 2>&1 | grep -E 'Time|Range'
