#!/usr/bin/env bash
# Builds glyphmill and captures DejaVu Sans into out/, the way a firmware build would use it.
# At 13 pixels every glyph of the range keeps its ink inside the character cell, so the demo ends
# on a clean capture; at the default 8 points (11 pixels) the tops of accented capitals are cut
# and glyphmill says so.
set -euo pipefail
cd "$(dirname "$0")/.."

# The default preset configures the tests too, which look for GTest, libjpeg and libpng.
scripts/need-packages.sh cmake ninja-build g++ libfreetype-dev libfontconfig-dev fontconfig \
    fonts-dejavu-core fonts-wine libgtest-dev libjpeg-dev libpng-dev

cmake --preset default
# Both tools, so that cmake --install build/default can install them; the tests are left to
# scripts/test.sh.
cmake --build --preset default --target glyphmill scanhex
mkdir -p out
cd out
status=0
../build/default/glyphmill/glyphmill --pixels 13 "${1:-DejaVu Sans}" || status=$?
# glyphmill ends with status 1 once it has written its file.
if [ "$status" -ne 1 ]; then
    echo "glyphmill failed with status $status" >&2
    exit 1
fi
ls -t -- *.c | head -n 1 | sed 's|^|wrote out/|'
