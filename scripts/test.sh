#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on the offscreen platform).
# The build folder is ./build or $VAJH_BUILD_DIR (absolute, or relative to the repository's root).
# The data-layer tests run on the embedded store and, through scripts/with-postgres.sh, on a
# throw-away PostgreSQL server too; when the server cannot be had the tests run without it and
# the reason is printed.
set -euo pipefail
source "$(dirname "$0")/build-dir.sh"
"$root/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends postgresql \
    || echo "test.sh: PostgreSQL could not be installed; the server tests will be skipped" >&2
fi
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen "$root/scripts/with-postgres.sh" ctest --output-on-failure --timeout 300 -j "$(nproc)"
