#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the store in the current folder
# (creating kelbor.db there when there is none).
set -euo pipefail
here="$(pwd)"
source "$(dirname "$0")/build-dir.sh"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$here"
exec "$build/vajh" "$@"
