#!/usr/bin/env bash
# Builds everything and runs every test: the style check, the warnings-as-errors build and the
# sanitizer build, each with the whole test suite; the Windows cross build, whose tests under
# Wine run with the warnings-as-errors build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need-packages.sh cmake ninja-build g++ gcc clang clang-format libclang-rt-14-dev \
    libgtest-dev libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-dejavu-extra \
    fonts-liberation fonts-inconsolata fonts-ipafont-gothic fonts-nanum fonts-lmodern \
    fonts-arphic-uming fonts-wqy-zenhei fonts-sil-gentium fonts-sil-ezra fonts-paratype \
    fonts-wine libjpeg-dev xxd libpng-dev gcc-arm-none-eabi picolibc-arm-none-eabi qemu-system-arm \
    dpkg-dev

echo "== style"
git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' |
    xargs -r clang-format --dry-run --Werror

echo "== build: windows"
scripts/windows-build.sh

jobs=$(nproc)
for preset in ci sanitize; do
    echo "== build and test: $preset"
    # The Windows program's tests under Wine run once, with the ci build.
    windows=()
    if [ "$preset" = ci ]; then
        windows=(-DGLYPHMILL_WINDOWS_EXE="$PWD/build/windows/glyphmill/glyphmill.exe")
    fi
    cmake --preset "$preset" "${windows[@]}"
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j"$jobs"
done
