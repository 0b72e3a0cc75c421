#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

# The plain C++ core and the shell's Windows files that need no Qt (stack
# trace, program path, end of the session) must also compile for Windows
# (MinGW-w64 cross compiler). The Qt application itself is not built for it.
build_windows=${BUILD_WINDOWS_DIR:-$root/build-windows}
cmake -S "$root" -B "$build_windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTREVOLIN_BUILD_GUI=OFF -DTREVOLIN_BUILD_TESTS=OFF -DTREVOLIN_BUILD_BENCHMARKS=OFF
cmake --build "$build_windows"

# Fuzz the decoders of the engine's replies and of the client store for a
# bounded time, when clang is present; a crash fails the run.
if command -v clang++ >/dev/null; then
    build_fuzz=${BUILD_FUZZ_DIR:-$root/build-fuzz}
    fuzz_seconds=${FUZZ_SECONDS_PER_TARGET:-30}
    cmake -S "$root" -B "$build_fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DTREVOLIN_BUILD_FUZZERS=ON \
        -DTREVOLIN_BUILD_GUI=OFF -DTREVOLIN_BUILD_TESTS=OFF -DTREVOLIN_BUILD_BENCHMARKS=OFF
    cmake --build "$build_fuzz"
    for fuzzer in reply_fuzzer client_store_fuzzer; do
        found=$(mktemp -d)
        "$build_fuzz/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=0 -artifact_prefix="$build_fuzz/$fuzzer-" \
            "$found" "$root/fuzz/corpus/$fuzzer" 2>"$build_fuzz/$fuzzer.log" \
            || { tail -n 40 "$build_fuzz/$fuzzer.log"; exit 1; }
        rm -rf "$found"
        echo "$fuzzer: no crash in $fuzz_seconds s"
    done
fi

# The whole suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak detection on): a memory error, a leak or
# undefined behaviour fails the test that met it. The benchmarks are left out.
build_sanitize=${BUILD_SANITIZE_DIR:-$root/build-sanitize}
cmake -S "$root" -B "$build_sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTREVOLIN_SANITIZE=ON -DTREVOLIN_BUILD_BENCHMARKS=OFF
cmake --build "$build_sanitize"

# The tests run last, so that CTest's summaries close the output. The two
# runs share the machine one after the other: each alone fills it.
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
ctest --test-dir "$build_sanitize" --output-on-failure --timeout 600 -j "$(nproc)"
