#!/usr/bin/env bash
# Installs what is missing, builds the native, sanitizer and Win32 builds
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

for preset in native asan win32; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
