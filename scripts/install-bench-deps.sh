#!/usr/bin/env bash
# The benchmark set-up step: Google Benchmark for the in-process figures, and the peers that
# bench/compare.sh measures against (sqlite3, openssl), and GNU time for its memory row. Not
# needed to build or test the program.
set -euo pipefail
packages=(libbenchmark-dev sqlite3 openssl time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
