# Sourced by the build scripts: when ccache is installed, compiles go through it, with paths inside
# the clone taken relative to it, so a second clone of the same sources (CI's fresh clone) reuses
# the objects of the first. Sets $cache_options for cmake's configure step.
cache_options=()
if command -v ccache >/dev/null 2>&1; then
  cache_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
