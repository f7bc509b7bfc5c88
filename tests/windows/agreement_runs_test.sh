#!/usr/bin/env bash
# What bench/agreement.sh reads from a run's traces, on made-up ones: a font path with a blank
# from strace's trace and from Wine's, a build's own last line among Wine's debug lines, and
# wine-batch.sh starting again a run that Wine failed to start, with stand-ins for Wine, its
# server and the X server on the PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/agreement-runs.sh
. "$root/bench/agreement-runs.sh"
failures=0
expect() {
    if [ "$2" != "$3" ]; then
        printf '%s: got "%s", want "%s"\n' "$1" "$2" "$3" >&2
        failures=$((failures + 1))
    fi
}

mkdir -p "$work/fonts"
font="$work/fonts/Anonymous Pro.ttf"
: >"$font"
printf '%s\n' '1234  openat(AT_FDCWD, "/etc/fonts/fonts.conf", O_RDONLY|O_CLOEXEC) = 3' \
    "1234  openat(AT_FDCWD, \"$font\", O_RDONLY) = 5" \
    '1234  openat(AT_FDCWD, "/missing/Other Face.ttf", O_RDONLY) = -1 ENOENT' >"$work/linux.trace"
expect "Linux font" "$(linux_font "$work/linux.trace")" "$font"

# Wine's trace doubles each backslash of the Windows path.
windows_path='\\??\\Z:'${font//\//\\\\}
printf '%s\n' '0024:trace:font:select_font Chosen: L"Anonymous Pro" (L"'"$windows_path"'"/0x1234)' \
    >"$work/windows.err"
expect "Windows font" "$(WINEPREFIX=$work/prefix windows_font "$work/windows.err")" "$font"

printf '%s\r\n' '0024:fixme:ntdll:NtQuerySystemInformation info_class' 'glyphmill: no face "X"' \
    '0028:trace:font:select_font Chosen: L"Tahoma"' '    Height = 13' >"$work/refused.err"
expect "own line" "$(own_line "$work/refused.err")" 'glyphmill: no face "X"'
printf '%s\n' '0024:err:virtual:map_user_shared_data failed to map the shared user data: c0000018' \
    >"$work/start.err"
expect "Wine's start-up failure" "$(own_line "$work/start.err")" \
    '0024:err:virtual:map_user_shared_data failed to map the shared user data: c0000018'

# Stand-ins: "wine" fails to start twice in "flaky" and always in "stuck", and otherwise writes
# a capture and ends as glyphmill does, with status 1.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
printf '#!/bin/sh\nshift 3\nexec "$@"\n' >"$work/bin/xvfb-run"
cat >"$work/bin/wine" <<'STUB'
#!/bin/sh
echo x >>tries
if [ "$(basename "$PWD")" = stuck ] || [ "$(wc -l <tries)" -le 2 ]; then
    echo "0024:err:virtual:map_user_shared_data failed to map the shared user data: c0000018" >&2
    exit 5
fi
echo capture >out.c
exit 1
STUB
chmod +x "$work/bin/"*
: >"$work/glyphmill.exe"
mkdir "$work/flaky" "$work/stuck"
printf '%s\tTiny\n' "$work/flaky" "$work/stuck" |
    PATH=$work/bin:$PATH WINEPREFIX=$work/prefix "$root/tests/windows/wine-batch.sh" \
        "$work/glyphmill.exe"
expect "flaky run's status" "$(cat "$work/flaky.status")" 1
expect "flaky run's starts" "$(wc -l <"$work/flaky/tries")" 3
expect "flaky run's capture" "$(cat "$work/flaky/out.c")" capture
expect "stuck run's status" "$(cat "$work/stuck.status")" 5
expect "stuck run's starts" "$(wc -l <"$work/stuck/tries")" 4
expect "stuck run's line" "$(own_line "$work/stuck.err")" \
    '0024:err:virtual:map_user_shared_data failed to map the shared user data: c0000018'

exit $((failures > 0))
