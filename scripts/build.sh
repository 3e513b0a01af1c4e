#!/usr/bin/env bash
# Configures and builds into ./build (or $VAJH_BUILD_DIR): everything, or only the targets named as
# arguments (scripts/run.sh builds the program alone). VAJH_SANITIZE=ON|OFF, when set, is passed on
# to the configuration. The configure output is kept in configure.log inside the build folder.
set -euo pipefail
source "$(dirname "$0")/build-dir.sh"
source "$(dirname "$0")/compiler-cache.sh"
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cache_options[@]}")
if [ -n "${VAJH_SANITIZE:-}" ]; then
  options+=(-DVAJH_SANITIZE="$VAJH_SANITIZE")
fi
mkdir -p "$build"
log="$build/configure.log"
if ! cmake -S "$root" -B "$build" "${options[@]}" >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "configuring failed; the whole output is in $log" >&2
  exit 1
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
