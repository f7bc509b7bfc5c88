#!/usr/bin/env bash
# Cross-builds the Windows glyphmill.exe into build/windows and installs what running it under
# Wine takes: the tests and bench/agreement.sh run it there on a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need-packages.sh cmake ninja-build g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb \
    xauth fonts-liberation fonts-dejavu-core

cmake --preset windows
cmake --build --preset windows
