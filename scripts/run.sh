#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the store in the current folder
# (creating kelbor.db there when there is none).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$here"
exec "$root/${VAJH_BUILD_DIR:-build}/vajh" "$@"
