#!/usr/bin/env bash
# Installs what is missing, builds the native, sanitizer and Win32 builds
# and runs every test; makes the Windows release archive; then the fuzz
# programs: their kept inputs, and every target for a short run
# (FUZZ_SECONDS, 20 by default).
#
# Builds and tests run with as many jobs as the machine has cores (JOBS
# to choose otherwise); the GUI cases under Wine run side by side too.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${JOBS:-$(nproc)}

scripts/install-deps.sh

for preset in native asan win32; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = win32 ]; then
    # The release archive, build/win32/blattwerk-VERSION-win32.zip; the
    # test gui_paket unpacks one made alike and runs its programs.
    cmake --build --preset win32 -j "$jobs" --target package
  fi
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
