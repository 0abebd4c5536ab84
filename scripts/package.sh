#!/usr/bin/env bash
# Builds the Debian packages zelvio and zelvio-store (packaging/, with CPack) and checks
# them with lintian:
#   bash scripts/package.sh [OUTPUT-FOLDER]     default: packages/
# The programs are built in build-package/ with Debian's hardening flags (dpkg-buildflags).
# ZELVIO_BUILD_DIR names another build folder and ZELVIO_RUN_NO_BUILD=1 packages it as it
# is built (the tests package their own build).
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-packages}
build=${ZELVIO_BUILD_DIR:-build-package}
if [ "${ZELVIO_RUN_NO_BUILD:-}" != 1 ]; then
  bash scripts/setup.sh
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Debian's flags, the preprocessor's (_FORTIFY_SOURCE) with the compiler's.
  flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DCMAKE_C_FLAGS=$(flag CFLAGS) $(flag CPPFLAGS)" "-DCMAKE_CXX_FLAGS=$(flag CXXFLAGS) $(flag CPPFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flag LDFLAGS)" -DZELVIO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zelvio zelvio-store
fi

mkdir -p "$output"
output=$(cd "$output" && pwd)
build=$(cd "$build" && pwd)
rm -f "$output"/zelvio_*.deb "$output"/zelvio-store_*.deb
(cd "$build" && cpack --config CPackConfig.cmake -B "$build/_packages" >"$build/_packages.log" 2>&1) || {
  echo "package: cpack failed; see $build/_packages.log" >&2
  exit 1
}
mv "$build"/_packages/*.deb "$output"/
rm -rf "$build/_packages"

# Lintian's errors and warnings fail the build; its notes do not. These packages are not
# uploads to Debian, whose first upload would close an "intent to package" bug.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  "$output"/zelvio_*.deb "$output"/zelvio-store_*.deb
ls "$output"/*.deb
