#!/usr/bin/env bash
# Runs a Windows program many times in one Wine session on one private X server, for the runs
# that would otherwise pay for a fresh X server and Wine server each:
#   WINEPREFIX=DIR wine-batch.sh [-j N] PROGRAM.exe <JOBS
# Each line of JOBS is a working directory and the program's arguments, separated by tabs. The
# program runs there with its standard error in DIR.err and its exit status in DIR.status.
# -j N runs N jobs at a time, all on the same Wine server. Of Wine's trace lines DIR.err keeps
# only the font mapper's choice, since a trace of the whole font channel runs to megabytes a
# run once many fonts are installed. A run that Wine fails to start is started again, a few
# times. DIR is a prefix made by wine-prefix.sh; runs on the same prefix take turns, as
# wine-run.sh's.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name a prefix made by wine-prefix.sh}"
workers=1
if [ "${1:-}" = -j ]; then
    workers=$2
    shift 2
fi
program=$(realpath "$1")
export WINEPREFIX WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
exec 9>"$WINEPREFIX.lock"
flock 9
wineserver -k 2>/dev/null || true
wineserver -w
jobs=$(mktemp -d)
trap 'rm -rf "$jobs"' EXIT
awk -v workers="$workers" -v folder="$jobs" '{ print > (folder "/" (NR - 1) % workers) }'
# The first run starts the Wine server; -p keeps it for the runs after it.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    program=$1
    wineserver -p
    for list in "$2"/*; do
        [ -e "$list" ] || continue
        while IFS= read -r line; do
            dir=${line%%	*}
            rest=${line#"$dir"}
            set --
            while [ -n "$rest" ]; do
                rest=${rest#	}
                argument=${rest%%	*}
                set -- "$@" "$argument"
                rest=${rest#"$argument"}
            done
            # Under load Wine now and then cannot map the shared user data and ends before the
            # program starts; such a run is started again, up to three times more.
            tries=0
            while :; do
                status=0
                (cd "$dir" && exec wine "$program" "$@") </dev/null 2>"$dir.trace" || status=$?
                tries=$((tries + 1))
                grep -q "failed to map the shared user data" "$dir.trace" && [ $tries -lt 4 ] ||
                    break
            done
            awk "!/(^|:)trace:/ || /select_font Chosen/" "$dir.trace" >"$dir.err"
            rm -f "$dir.trace"
            echo "$status" >"$dir.status"
        done <"$list" &
    done
    wait
    wineserver -k
    wineserver -w' sh "$program" "$jobs" 9>&- ||
    # Each run's status is in its file; xvfb-run's own status may only be its clean-up failing
    # beside other X servers, and a run that never started has no status file.
    echo "wine-batch.sh: xvfb-run ended with status $?" >&2
