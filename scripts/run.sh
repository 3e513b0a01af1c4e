#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests: scripts/test.sh builds those), and
# starts it on the store in the current folder (creating kelbor.db there when there is none).
set -euo pipefail
here="$(pwd)"
source "$(dirname "$0")/build-dir.sh"
"$root/scripts/install-deps.sh"
# The program and the printing module it loads when the clerk first prints.
"$root/scripts/build.sh" vajh vajh_printing
cd "$here"
exec "$build/vajh" "$@"
