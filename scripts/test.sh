#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests on the offscreen platform).
# The build folder is ./build or $VAJH_BUILD_DIR (absolute, or relative to the repository's root).
set -euo pipefail
source "$(dirname "$0")/build-dir.sh"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$(nproc)"
