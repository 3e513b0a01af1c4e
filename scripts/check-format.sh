#!/usr/bin/env bash
# Checks that the C++ lines this branch changes are formatted as .clang-format says. Only changed
# lines count: those that differ, in the working tree, from where the branch left main (the merge
# base with `main`, or with `origin/main` in a clone that has only that), renamed files followed,
# so a moved file is checked only where its text changed. The tree as it is on main always passes.
# Outside a git checkout, or when no main is known, there is nothing to compare with and it passes
# saying so. Nothing here reaches the network. Exits 1 naming the files and printing the changes
# clang-format wants; `scripts/check-format.sh --fix` makes them.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=""
[[ "${1:-}" == "--fix" ]] && fix="-i"

for tool in git clang-format clang-format-diff; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-format: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to compare with, no line checked"
  exit 0
fi
base=""
for ref in main origin/main; do
  if git rev-parse --verify --quiet "$ref^{commit}" >/dev/null; then
    base=$(git merge-base HEAD "$ref" 2>/dev/null) && break
  fi
done
if [[ -z "$base" ]]; then
  echo "check-format: no main branch to compare with; no line checked"
  exit 0
fi

# The working tree against the merge base: committed and uncommitted changes alike.
changes=$(git diff -M -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1 $fix)
if [[ -n "$fix" ]]; then
  echo "check-format: changed lines formatted"
  exit 0
fi
if [[ -n "$changes" ]]; then
  echo "$changes"
  echo
  echo "check-format: lines changed since $(git rev-parse --short "$base") are not formatted as .clang-format says, in:"
  grep -E '^\+\+\+ ' <<<"$changes" | sed -E 's/^\+\+\+ (b\/)?/  /; s/\t.*//'
  echo "check-format: run scripts/check-format.sh --fix (or git clang-format) and look at what it changed"
  exit 1
fi
echo "check-format: the changed lines are formatted"
