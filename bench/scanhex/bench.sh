#!/usr/bin/env bash
# Measures scanhex on a long scan, side by side with "xxd -p -c4 -u" on the same
# bytes and with a read/write skeleton that moves as many bytes as scanhex
# (reads the file, writes 9 bytes per 4) without converting them, into
# /dev/null, a pipe and a file; then peak memory, and the write calls that the
# progress dots of a long marker search cost; and the conversion alone, on
# every vector path the CPU runs.
#   bench/scanhex/bench.sh [scan-megabytes] [rounds]   (default 200 and 3)
# Each round runs the three programs in one hyperfine call, and the ratios are
# taken within a round; each figure is the median of the rounds, with the range.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
megabytes=${1:-200}
rounds=${2:-3}
bytes=$((megabytes * 1000000 / 4 * 4))

"$root/scripts/need-packages.sh" hyperfine time strace xxd jq g++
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

# One hyperfine call of the three programs into one sink; $1 names the sink,
# the rest are hyperfine options. Prints the means in seconds.
round() {
    local sink=$1
    shift
    local json=$work/$sink.json
    local redirect=""
    [ "$sink" = file ] && redirect=" >'$work/out.txt'"
    hyperfine --style none --warmup 1 --runs 5 --export-json "$json" "$@" \
        -n scanhex "'$scanhex' '$work/scan.jpg'$redirect" \
        -n skeleton "'$skeleton' '$work/scan.jpg'$redirect" \
        -n xxd "xxd -p -c4 -u '$work/scan.bin'$redirect" >/dev/null 2>&1
    jq -r '(.results | map({(.command): .mean}) | add) | "\(.scanhex) \(.skeleton) \(.xxd)"' "$json"
}

measure() {
    local sink=$1
    shift
    local lines=()
    for ((i = 0; i < rounds; i++)); do lines+=("$(round "$sink" "$@")"); done
    printf '%s\n' "${lines[@]}" | awk -v bytes="$bytes" -v sink="$([ "$sink" = null ] && echo /dev/null || echo "$sink")" '
        { scanhex[NR] = $1; skeleton[NR] = $2; xxd[NR] = $3
          over[NR] = $3 / $1; under[NR] = $1 / $2 }
        function median(a, n,    i, j, t, s) {
            for (i = 1; i <= n; i++) s[i] = a[i]
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
            return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
        }
        function low(a, n,    i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
        function high(a, n,    i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
        END {
            n = NR
            printf "%-9s scanhex %5.0f MB/s  skeleton %5.0f MB/s  xxd %4.0f MB/s\n", sink,
                bytes / median(scanhex, n) / 1e6, bytes / median(skeleton, n) / 1e6, bytes / median(xxd, n) / 1e6
            printf "%-9s xxd / scanhex %.1f (%.1f-%.1f)   scanhex / skeleton %.2f (%.2f-%.2f)\n", "",
                median(over, n), low(over, n), high(over, n), median(under, n), low(under, n), high(under, n)
        }'
}

echo "== speed on a $((bytes / 1000000)) MB scan: median of $rounds rounds of 5 runs each (range)"
measure null -N
measure pipe -N --output=pipe
measure file --prepare "rm -f '$work/out.txt'"
rm -f "$work/out.txt"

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
