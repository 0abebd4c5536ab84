#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Each prints its own numbers next to a
# baseline measured in the same run, and the ratio between them.
#   scripts/bench.sh            all of them
#   scripts/bench.sh kit        only the kit's (images, dates, tables); likewise store (with the
#                               instances behind nginx on PostgreSQL), shell, events
#                               (the shell's include the search road: find to list, a list's memory;
#                               events: my events and the users list)
#   scripts/bench.sh soak [...] the store under the app's mix for an hour on each engine (not in
#                               "all"; its options, such as --minutes 15, follow)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIO_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target kit_bench store_bench cluster_bench search_bench attendance_bench soak_bench shell_bench discover_bench map_bench events_bench zelvio-store

which=${1:-all}
if [ "$which" = all ] || [ "$which" = kit ]; then
  build-bench/bench/kit_bench
fi
if [ "$which" = all ] || [ "$which" = store ]; then
  build-bench/bench/store/store_bench
  build-bench/bench/store/cluster_bench
  build-bench/bench/store/search_bench
  build-bench/bench/store/attendance_bench
fi
if [ "$which" = all ] || [ "$which" = shell ]; then
  QT_QPA_PLATFORM=offscreen build-bench/bench/shell/shell_bench
  QT_QPA_PLATFORM=offscreen build-bench/bench/shell/discover_bench
  QT_QPA_PLATFORM=offscreen build-bench/bench/shell/map_bench
fi
if [ "$which" = all ] || [ "$which" = events ]; then
  build-bench/bench/events/events_bench
fi
if [ "$which" = soak ]; then
  build-bench/bench/store/soak_bench "${@:2}"
fi
