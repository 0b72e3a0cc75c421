#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
# The options of each build are the presets of the same name in
# CMakePresets.json; CMake and CTest read them from the current directory.
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default
cmake --build --preset default

# The plain C++ core and the shell's Windows files that need no Qt (stack
# trace, program path, end of the session) must also compile for Windows
# (MinGW-w64 cross compiler). The Qt application itself is not built for it.
cmake --preset windows
cmake --build --preset windows

# Fuzz the decoders of the engine's replies and of the client store for a
# bounded time, when clang is present; a crash fails the run.
if command -v clang++ >/dev/null; then
    build_fuzz=$PWD/build-fuzz
    fuzz_seconds=${FUZZ_SECONDS_PER_TARGET:-30}
    cmake --preset fuzz
    cmake --build --preset fuzz
    for fuzzer in reply_fuzzer client_store_fuzzer; do
        found=$(mktemp -d)
        "$build_fuzz/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=0 -artifact_prefix="$build_fuzz/$fuzzer-" \
            "$found" "fuzz/corpus/$fuzzer" 2>"$build_fuzz/$fuzzer.log" \
            || { tail -n 40 "$build_fuzz/$fuzzer.log"; exit 1; }
        rm -rf "$found"
        echo "$fuzzer: no crash in $fuzz_seconds s"
    done
fi

# The whole suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak detection on): a memory error, a leak or
# undefined behaviour fails the test that met it. The benchmarks are left out.
cmake --preset sanitize
cmake --build --preset sanitize

# The tests run last, so that CTest's summaries close the output. The two
# runs share the machine one after the other: each alone fills it. A preset
# cannot name the machine's core count, so the parallelism is given here.
ctest --preset default -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"
