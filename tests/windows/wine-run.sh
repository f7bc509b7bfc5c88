#!/usr/bin/env bash
# Runs a Windows program under Wine on a private X server and ends with the program's status:
#   WINEPREFIX=DIR wine-run.sh PROGRAM.exe [ARGUMENT...]
# DIR is a prefix made by wine-prefix.sh. Each run gets a fresh X server and a fresh Wine
# server, since a Wine server that outlives its X server leaves later programs without a
# desktop to draw on. Runs on the same prefix therefore take turns.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name a prefix made by wine-prefix.sh}"
export WINEPREFIX WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
exec 9>"$WINEPREFIX.lock"
flock 9
wineserver -k 2>/dev/null || true
wineserver -w
# The program's status goes through a file: xvfb-run's own clean-up of its temporary folder
# now and then fails while other X servers start and stop beside it (status 5), which says
# nothing about the program.
# Under load Wine now and then cannot map the shared user data and ends before the program
# starts; such a run is started again, up to three times more, and only the last one's
# standard error is passed on.
status_file=$(mktemp)
error_file=$(mktemp)
trap 'rm -f "$status_file" "$error_file"' EXIT
xvfb_status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    status_file=$0 error_file=$1
    shift
    tries=0
    while :; do
        status=0
        wine "$@" 2>"$error_file" || status=$?
        tries=$((tries + 1))
        grep -q "failed to map the shared user data" "$error_file" && [ $tries -lt 4 ] || break
    done
    echo $status >"$status_file"
    wineserver -k
    wineserver -w' "$status_file" "$error_file" "$@" 9>&- || xvfb_status=$?
cat "$error_file" >&2
status=$(cat "$status_file")
exit "${status:-$xvfb_status}"
