#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the program and the tests need and is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
          libgl-dev libssl-dev libicu-dev poppler-utils fonts-noto-core fonts-farsiweb
          libsqlite3-dev libpq-dev mdbtools-dev libxlsxwriter-dev python3 qt6-translations-l10n
          unzip help2man lintian clang-format)
# unzip: the tests read workbooks back; help2man: the manual pages; lintian: the package check;
# clang-format: the format check of changed lines (scripts/check-format.sh).
# For walking through the program in a real X window and taking pictures of it: --window-tools.
if [ "${1:-}" = "--window-tools" ]; then
  packages+=(xvfb xauth x11-apps imagemagick xdotool)
fi
# The fuzz targets (scripts/fuzz.sh) need clang's libFuzzer: install-deps.sh --fuzz adds it.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
# The benchmark set-up step (scripts/install-bench-deps.sh): Google Benchmark and the peers that
# bench/compare.sh measures against (sqlite3, openssl), and GNU time for its memory row.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libbenchmark-dev sqlite3 openssl time)
fi
# The Windows build made on this machine (scripts/windows/): MinGW-w64, Wine for its tests, NSIS for
# its installer, what the SDK script builds its libraries with and the tools of the icon.
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
             wine wine64 nsis ccache dpkg-dev autoconf automake libtool make perl tcl librsvg2-bin icoutils xvfb xauth)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
