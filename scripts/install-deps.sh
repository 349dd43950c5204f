#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need
# and is missing; a second run costs nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake make googletest libgtest-dev libpng-dev
  clang libfuzzer-14-dev
  g++-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils xdotool imagemagick
  texlive-base texlive-binaries texlive-latex-base texlive-latex-recommended
  texlive-fonts-recommended dvipng
  texlive-pictures texlive-pstricks texlive-latex-extra
  cups printer-driver-cups-pdf libcups2:i386 ghostscript time
  python3-pil netpbm poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
