#!/usr/bin/env bash
# Installs what is missing, builds the native, sanitizer and Win32 builds
# and runs every test; then the fuzz programs: their kept inputs, and
# every target for a short run (FUZZ_SECONDS, 20 by default).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

for preset in native asan win32; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== fuzz"
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
