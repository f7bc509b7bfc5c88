#!/usr/bin/env bash
# Makes the private Wine prefix DIR that glyphmill.exe runs in, unless it is ready already:
#   wine-prefix.sh DIR
# The machine has no network, so Wine's Mono and Gecko stay switched off instead of being
# downloaded, and no Wine of the user's own is touched.
set -euo pipefail
prefix=$(realpath -m "$1")
[ -e "$prefix/glyphmill-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -e "$prefix/glyphmill-ready" ] && exit 0
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wineboot leaves the prefix half set up when it finds no display.
if ! xvfb-run -a sh -c 'wineboot --init && wineserver -w' >"$prefix.log" 2>&1 9>&-; then
    cat "$prefix.log" >&2
    exit 1
fi
# Wine's own fonts (fonts-wine) stand in for the Windows ones the stock fonts name: MS Sans
# Serif, System, MS Shell Dlg. wineboot does not copy them into the prefix by itself.
ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
touch "$prefix/glyphmill-ready"
