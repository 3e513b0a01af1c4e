#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer (in build-fuzz/) and runs it for SECONDS.
#   scripts/fuzz.sh TARGET SECONDS [LIBFUZZER ARGS]
# TARGET: fuzz_filter, fuzz_transfer_read, fuzz_amount_field, fuzz_amount_in_words, fuzz_date_completion,
#         fuzz_legacy_value, fuzz_utf8_text
# Inputs found are kept in build-fuzz/corpus/TARGET; a crash is written as build-fuzz/crash-TARGET-*.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?target}"
seconds="${2:?seconds}"
shift 2
build="$root/${VAJH_FUZZ_BUILD_DIR:-build-fuzz}"
"$root/scripts/install-deps.sh" --fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DVAJH_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" --target "$target" -j2
mkdir -p "$build/corpus/$target"
seeds=()
[ -d "$root/tests/fuzz/seeds/$target" ] && seeds=("$root/tests/fuzz/seeds/$target")
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
     -artifact_prefix="$build/crash-$target-" "$@" "$build/corpus/$target" "${seeds[@]}"
