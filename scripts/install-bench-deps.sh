#!/usr/bin/env bash
# The benchmark set-up step: what the build needs, plus Google Benchmark for the in-process figures,
# the peers that bench/compare.sh measures against (sqlite3, openssl) and GNU time for its memory
# row. Not needed to build or test the program.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" --bench
