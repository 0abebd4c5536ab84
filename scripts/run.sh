#!/usr/bin/env bash
# Builds Zelvio and runs it against a local store.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -x build/shell/zelvio ]; then
  echo "run: Zelvio has no window yet: the desktop shell is not built in this version." >&2
  exit 1
fi
exec build/shell/zelvio "$@"
