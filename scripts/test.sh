#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on the offscreen platform).
# The build folder is ./build or $VAJH_BUILD_DIR (absolute, or relative to the repository's root).
# The data-layer tests run on the embedded store and, through scripts/with-postgres.sh, on a
# throw-away PostgreSQL server too; when the server cannot be had the tests run without it and
# the reason is printed. The C++ lines the branch changed against main must be formatted as
# .clang-format says (scripts/check-format.sh): checked first, and a failure fails the run after
# the tests have run.
set -euo pipefail
source "$(dirname "$0")/build-dir.sh"
"$root/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends postgresql \
    || echo "test.sh: PostgreSQL could not be installed; the server tests will be skipped" >&2
fi
format=0
"$root/scripts/check-format.sh" || format=1
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen "$root/scripts/with-postgres.sh" ctest --output-on-failure --timeout 300 -j "$(nproc)"
if [ $format -ne 0 ]; then
  echo "test.sh: the tests ran, but changed lines are not formatted (scripts/check-format.sh above)" >&2
  exit 1
fi
