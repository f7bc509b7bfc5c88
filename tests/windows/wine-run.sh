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
status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT
xvfb_status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    'status=0; wine "$@" || status=$?; echo $status >"$0"; wineserver -k; wineserver -w' \
    "$status_file" "$@" 9>&- || xvfb_status=$?
status=$(cat "$status_file")
exit "${status:-$xvfb_status}"
