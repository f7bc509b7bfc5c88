#!/usr/bin/env bash
# Makes the release packages with CPack into build/packages: glyphmill_<version>_amd64.deb (both
# tools, their man pages and the CMake package) and glyphmill-<version>-windows-x86_64.zip
# (glyphmill.exe, the licence and README-windows.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev brings dpkg-shlibdeps, which finds the libraries the .deb depends on. The configure
# looks for what the tests need, as with scripts/run.sh.
scripts/need-packages.sh cmake ninja-build g++ libfreetype-dev libfontconfig-dev fontconfig \
    libgtest-dev libjpeg-dev libpng-dev dpkg-dev

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/package --target glyphmill scanhex
packages=$PWD/build/packages
rm -rf "$packages"
(cd build/package && cpack -D CPACK_OUTPUT_FILE_PREFIX="$packages")

scripts/windows-build.sh
(cd build/windows && cpack -D CPACK_OUTPUT_FILE_PREFIX="$packages")
ls -l "$packages"
