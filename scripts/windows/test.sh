#!/usr/bin/env bash
# Builds the Windows program, its zip and its installer (build.sh), then runs every test of the
# Windows build under Wine: the core, data, reports and tool tests as they are, the window tests on
# the offscreen platform. Needs the SDK cache (build-sdk.sh); says so and stops when it is missing.
# Wine runs in a prefix of its own under the build folder, with a home of its own (Documents lies
# there), so nothing of this user's is touched.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VAJH_WINDOWS_BUILD:-build-windows}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/install-deps.sh" --windows
"$here/build.sh"

export WINEPREFIX="$build/wine"
export HOME="$build/wine-home"
mkdir -p "$HOME"
# Whatever Wine still runs for this prefix when the tests end (the console hosts of killed children
# linger under Wine) is stopped with it.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# A first run makes the prefix (some seconds); the tests then start at once.
"$here/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
# The temporary folder on the drive of the sources: the window tests' screens are described by a
# file named with a path without drive (Qt's platform argument cannot hold one), which the
# programs a test starts in its temporary folder must find too.
temp="$build/wine-temp"
mkdir -p "$temp"
for name in TEMP TMP; do
  "$here/wine-run.sh" reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "Z:${temp//\//\\}" /f >/dev/null 2>&1
done
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
