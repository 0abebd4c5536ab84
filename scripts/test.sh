#!/usr/bin/env bash
# Builds Zelvio and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=build
options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  # Line tables are enough for the sanitizers' stack traces and compile much faster than -g.
  options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DZELVIO_SANITIZE=ON -DZELVIO_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"
fi
if [ "${CI:-}" = "true" ]; then
  options+=(-DZELVIO_WERROR=ON)
fi

# Compiler cache keys relative to the checkout, so that every clone shares one cache.
# Precompiled headers need the sloppiness settings, or ccache compiles every file anew.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs"
# Each test starts its own servers on free loopback ports, so tests may run side by side.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
