# Sourced by the scripts: sets $build to the build folder, ./build or $VAJH_BUILD_DIR (absolute, or
# relative to the repository's root).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VAJH_BUILD_DIR:-build}"
case "$build" in
  /*) ;;
  *) build="$root/$build" ;;
esac
