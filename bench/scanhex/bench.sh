#!/usr/bin/env bash
# Measures scanhex on a long scan: speed side by side with "xxd -p -c4 -u" on
# the same bytes, peak memory, and the write calls that the progress dots of
# a long marker search cost.
#   bench/scanhex/bench.sh [scan-megabytes]   (default 200)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
megabytes=${1:-200}
bytes=$((megabytes * 1000000 / 4 * 4))

"$root/scripts/need-packages.sh" hyperfine time strace xxd jq
build=$root/build/scanhex-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target scanhex >/dev/null
scanhex=$build/scanhex/scanhex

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

echo "== same listing as xxd"
cmp <("$scanhex" "$work/scan.jpg" 2>/dev/null) <(xxd -p -c4 -u "$work/scan.bin")
echo "identical"

# MB/s of the scan bytes for each command in a hyperfine JSON export.
rates() {
    jq -r --argjson bytes "$bytes" '
        (.results | map({(.command): .mean}) | add) as $t
        | (.results[] | "\(.command): \($bytes / .mean / 1e6 | floor) MB/s"),
          "scanhex is \($t.xxd / $t.scanhex * 10 | floor / 10) times as fast as xxd"' "$1"
}

echo "== speed on a $((bytes / 1000000)) MB scan, listing to /dev/null"
hyperfine -N --warmup 1 --runs 10 --export-json "$work/null.json" \
    -n scanhex "$scanhex $work/scan.jpg" \
    -n xxd "xxd -p -c4 -u $work/scan.bin"
rates "$work/null.json"

echo "== the same, listing into a file (the kernel's page cache takes its share)"
hyperfine --warmup 1 --runs 5 --export-json "$work/file.json" \
    -n scanhex "'$scanhex' '$work/scan.jpg' >'$work/out.txt'" \
    -n xxd "xxd -p -c4 -u '$work/scan.bin' >'$work/out.txt'"
rates "$work/file.json"
rm -f "$work/out.txt"

echo "== peak memory (maximum resident set)"
for size in 1000 "$bytes"; do
    head -c $((16 + size)) "$work/scan.jpg" >"$work/part.jpg"
    kib=$(/usr/bin/time -f %M "$scanhex" "$work/part.jpg" 2>&1 >/dev/null | tail -1)
    echo "scanhex, $size-byte scan: $kib KiB"
done

echo "== progress dots of a $((bytes / 2000000)) MB file without marker"
head -c $((bytes / 2)) /dev/zero >"$work/nomarker.jpg"
status=0
strace -f -qq -e trace=write -e signal=none -o "$work/writes.log" \
    "$scanhex" "$work/nomarker.jpg" 2>"$work/err.txt" >/dev/null || status=$?
dots=$(tr -cd . <"$work/err.txt" | wc -c)
echo "status $status, $dots dots, last line: $(tr -d . <"$work/err.txt")"
echo "write calls to standard error: $(grep -c '^[0-9]* *write(2,' "$work/writes.log")"
hyperfine -N --runs 5 -i -n "no-marker search" "$scanhex $work/nomarker.jpg" 2>&1 | grep -E 'Time|Range'
