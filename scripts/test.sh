#!/usr/bin/env bash
# Builds everything and runs every test: the style check, the warnings-as-errors build and the
# sanitizer build, each with the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need-packages.sh cmake ninja-build g++ gcc clang clang-format libclang-rt-14-dev \
    libgtest-dev libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core libjpeg-dev xxd

echo "== style"
git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' |
    xargs -r clang-format --dry-run --Werror

jobs=$(nproc)
for preset in ci sanitize; do
    echo "== build and test: $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j"$jobs"
done
