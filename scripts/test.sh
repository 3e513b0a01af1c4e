#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on the offscreen platform).
# The build folder is ./build or $VAJH_BUILD_DIR (absolute, or relative to the repository's root).
# The data-layer tests run on the embedded store and, through scripts/with-postgres.sh, on a
# throw-away PostgreSQL server too; when the server cannot be had the tests run without it and
# the reason is printed. The C++ lines the branch changed against main must be formatted as
# .clang-format says (scripts/check-format.sh): checked first, and a failure fails the run after
# the tests have run.
#
# Then, on a machine with the Windows SDK cache (scripts/windows/build-sdk.sh makes it, in hours,
# so CI never builds it), the Windows build and its tests under Wine (scripts/windows/test.sh),
# within what is left of VAJH_CI_MINUTES (30) for the whole run. Without the cache the output says
# so and the run stands on the Linux suite. VAJH_WINDOWS_TESTS=1 insists on them (a missing cache
# fails the run), VAJH_WINDOWS_TESTS=0 leaves them out. The output always says whether they ran,
# and why not.
set -euo pipefail
started=$SECONDS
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

sdk="${VAJH_WINDOWS_SDK:-/var/cache/vajh-windows-sdk}"
wanted="${VAJH_WINDOWS_TESTS:-}"
if [ "$wanted" = 0 ]; then
  echo "test.sh: NOT RUN: the Windows build and its tests under Wine (VAJH_WINDOWS_TESTS=0)."
  exit 0
fi
missing=()
for component in compat sqlite3 openssl icu mdbtools libxlsxwriter qtbase; do
  [ -s "$sdk/stamps/$component" ] || missing+=("$component")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "test.sh: NOT RUN: the Windows build and its tests under Wine. The Windows SDK cache $sdk" \
       "lacks ${missing[*]} (scripts/windows/build-sdk.sh makes it, in hours; see docs/windows.md)." >&2
  [ "$wanted" = 1 ] && exit 1
  exit 0
fi
left=$(( ${VAJH_CI_MINUTES:-30} * 60 - (SECONDS - started) ))
if [ "$left" -le 60 ]; then
  echo "test.sh: NOT RUN: the Windows build and its tests under Wine; the Linux part used the" \
       "${VAJH_CI_MINUTES:-30} minutes of the whole run." >&2
  exit 1
fi
echo "test.sh: the Windows build and its tests under Wine, within the $left seconds left"
windows_status=0
timeout --kill-after=30 "$left" "$root/scripts/windows/test.sh" || windows_status=$?
if [ "$windows_status" -eq 124 ] || [ "$windows_status" -eq 137 ]; then
  echo "test.sh: STOPPED: the Windows build and its tests did not finish within the" \
       "${VAJH_CI_MINUTES:-30} minutes of the whole run." >&2
fi
exit "$windows_status"
