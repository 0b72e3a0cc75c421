#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"

# The plain C++ core must also compile for Windows (MinGW-w64 cross compiler).
build_windows=${BUILD_WINDOWS_DIR:-$root/build-windows}
cmake -S "$root" -B "$build_windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTREVOLIN_BUILD_GUI=OFF -DTREVOLIN_BUILD_TESTS=OFF -DTREVOLIN_BUILD_BENCHMARKS=OFF
cmake --build "$build_windows"
