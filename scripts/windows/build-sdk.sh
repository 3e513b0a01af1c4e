#!/usr/bin/env bash
# Builds the libraries the Windows program is made of, for x86_64-w64-mingw32, from Debian's own
# source packages, into a cache folder outside the repository:
#   $VAJH_WINDOWS_SDK (default /var/cache/vajh-windows-sdk)
#     mingw64/   the install prefix: bin/ (DLLs), lib/, include/, plugins/ (Qt), lib/pkgconfig
#     src/       the unpacked sources        build/  the build folders
#     stamps/    one file per component, holding the version built
# Components: sqlite3, qtbase (Core Gui Widgets Sql+SQLite PrintSupport Network Test; the windows
# and offscreen platforms, the Windows print support), openssl (libcrypto), icu (with a host build
# for its tools), compat (iconv and UTF-8 file names for libmdb, from sdk-compat/), mdbtools
# (libmdb) and libxlsxwriter. A component whose stamp holds the wanted version is skipped, so a
# second run on a built cache does nothing; name components as arguments to build only those.
#
# mdbtools' source is not served by Debian's mirror here: when `apt-get source mdbtools` fails the
# script takes mdbtools 1.0.1 from the folder MDBTOOLS_SRC names (a checkout of its v1.0.1 tag).
# Debian's deb-src lines must be enabled (a Types: deb-src twin of apt's debian.sources file).
# Qt takes the longest: about 1,340 build steps, 25 minutes at -j2 on an idle machine. Set
# VAJH_SDK_JOBS to change the parallelism (default: the number of processors).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sdk="${VAJH_WINDOWS_SDK:-/var/cache/vajh-windows-sdk}"
prefix="$sdk/mingw64"
jobs="${VAJH_SDK_JOBS:-$(nproc)}"
triple=x86_64-w64-mingw32
toolchain="$here/mingw-w64.cmake"
export VAJH_WINDOWS_PREFIX="$prefix"

# Wanted versions: an apt-source package is taken at the newest version the mirror serves that
# starts with its pattern.
sqlite_version=3.40.1
qtbase_version=6.4.2
openssl_version=3.0.
icu_version=72.1
mdbtools_version=1.0.1
libxlsxwriter_version=1.1.4
compat_version="$(cat "$here"/sdk-compat/* | sha256sum | cut -c1-12)"

all_components=(compat sqlite3 qtbase openssl icu mdbtools libxlsxwriter)

mkdir -p "$sdk"/{src,build,stamps} "$prefix"
started_all=$SECONDS

say() { printf 'build-sdk: %s\n' "$*"; }
fail() { printf 'build-sdk: %s\n' "$*" >&2; exit 1; }

stamp_of() { cat "$sdk/stamps/$1" 2>/dev/null || true; }
# True when the component was built at a version starting with the wanted pattern.
built() { local have; have="$(stamp_of "$1")"; [ -n "$have" ] && [[ "$have" == "$2"* ]]; }
mark_built() { printf '%s\n' "$2" >"$sdk/stamps/$1"; }

# Unpacks Debian's source package NAME (newest version starting with PATTERN that the mirror
# serves) into src/NAME and prints "version<TAB>folder".
apt_source() {
  local name="$1" pattern="$2" dir="$sdk/src/$1" version versions
  versions="$(apt-cache showsrc "$name" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u -V -r)"
  [ -n "$versions" ] || fail "no deb-src entry for $name: add a Types: deb-src twin of apt's Debian sources and run apt-get update"
  for version in $versions; do
    local upstream="${version#*:}"
    [[ "$upstream" == "$pattern"* ]] || continue
    if [ ! -f "$dir/.unpacked-$upstream" ]; then
      rm -rf "$dir" && mkdir -p "$dir"
      if ! (cd "$dir" && apt-get source "$name=$version" >"$dir/apt-source.log" 2>&1); then
        say "$name $version: not served by the mirror, trying an older version" >&2
        continue
      fi
      touch "$dir/.unpacked-$upstream"
    fi
    printf '%s\t%s\n' "$upstream" "$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    return 0
  done
  fail "apt-get source $name: no version starting with $pattern could be fetched (see $dir/apt-source.log)"
}

# Runs a build step quietly into a log, showing the log's end when it fails.
logged() {
  local log="$1"; shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "failed: $* (the whole output is in $log)"
  fi
}

begin() { component_started=$SECONDS; say "building $1 $2"; }
finish() {
  mark_built "$1" "$2"
  say "built $1 $2 in $(( (SECONDS - component_started) / 60 )) min $(( (SECONDS - component_started) % 60 )) s"
}

compat_lib="$prefix/lib/vajh-sdk"
cross_env=(CC="$triple-gcc-posix" CXX="$triple-g++-posix" AR="$triple-gcc-ar-posix"
           RANLIB="$triple-gcc-ranlib-posix" RC="$triple-windres" WINDRES="$triple-windres")

build_compat() {
  local version="$compat_version" build="$sdk/build/compat" log
  built compat "$version" && { say "compat $version: built already"; return; }
  begin compat "$version"
  rm -rf "$build" && mkdir -p "$build" "$prefix/lib" "$prefix/include"
  log="$build/build.log"
  # Static, in a folder of their own, so that libmdb carries them inside its DLL and nothing else
  # finds them. iconv.h is installed: mdbtools.h includes it.
  logged "$log" "$triple-gcc-posix" -O2 -Wall -c "$here/sdk-compat/iconv.c" -o "$build/iconv.o"
  logged "$log" "$triple-gcc-posix" -O2 -Wall -c "$here/sdk-compat/utf8_file_names.c" -o "$build/utf8_file_names.o"
  rm -rf "$compat_lib" && mkdir -p "$compat_lib" "$prefix/share/vajh-sdk"
  logged "$log" "$triple-gcc-ar-posix" rcs "$compat_lib/libiconv.a" "$build/iconv.o"
  logged "$log" "$triple-gcc-ar-posix" rcs "$compat_lib/libvajh_utf8_file_names.a" "$build/utf8_file_names.o"
  cp "$here/sdk-compat/iconv.h" "$prefix/include/iconv.h"
  cp "$here/sdk-compat/utf8_file_names.h" "$prefix/share/vajh-sdk/"
  finish compat "$version"
}

build_sqlite3() {
  built sqlite3 "$sqlite_version" && { say "sqlite3 $(stamp_of sqlite3): built already"; return; }
  local found version src build="$sdk/build/sqlite3" log
  found="$(apt_source sqlite3 "$sqlite_version")"; version="${found%%$'\t'*}"; src="${found#*$'\t'}"
  begin sqlite3 "$version"
  rm -rf "$build" && mkdir -p "$build" && log="$build/build.log"
  # The amalgamation is generated on this machine (tclsh), then compiled for Windows with the
  # options Debian's own package uses, so that both systems' stores behave alike.
  (cd "$build" && logged "$log" "$src/configure" --disable-tcl --enable-amalgamation)
  logged "$log" make -C "$build" sqlite3.c
  local options=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
    -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
    -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
    -DSQLITE_MAX_VARIABLE_NUMBER=250000
    "-DSQLITE_API=__declspec(dllexport)")
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  logged "$log" "$triple-gcc-posix" "${options[@]}" -shared "$build/sqlite3.c" -o "$prefix/bin/libsqlite3-0.dll" \
    -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $sqlite_version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
  finish sqlite3 "$version"
}

build_qtbase() {
  built qtbase "$qtbase_version" && { say "qtbase $(stamp_of qtbase): built already"; return; }
  built sqlite3 "$sqlite_version" || fail "qtbase needs sqlite3 first"
  local found version src build="$sdk/build/qtbase" log
  found="$(apt_source qt6-base "$qtbase_version")"; version="${found%%$'\t'*}"; src="${found#*$'\t'}"
  begin qtbase "$version"
  mkdir -p "$build" && log="$build/build.log"
  local host_cmake
  host_cmake="$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake' | head -n 1)")")"
  [ -d "$host_cmake" ] || fail "Debian's Qt 6 development files (qt6-base-dev) are needed for Qt's host tools"
  # Features: what the program uses and nothing it does not. OpenGL stays at its default (dynamic)
  # because the Windows platform plugin of 6.4.2 does not compile without it; Debian's tarball
  # lacks the tablet header that plugin includes, hence no tablet events. Direct2D is on:
  # without it Gui leaves out the DirectWrite font engine that the Windows print engine calls
  # (QWindowsFontEngineDirectWrite::createHFONT), and Qt6PrintSupport.dll does not link. The SQLite driver links
  # the SQLite built above: one SQLite in the process. Qt uses Windows' own text services, not ICU.
  # Configured every time (quick on a configured tree), so a changed option here reaches the build.
  logged "$log" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVAJH_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_xml=OFF \
    -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=OFF \
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF \
    -DFEATURE_sql_db2=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_network=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON
  logged "$log" cmake --build "$build" --parallel "$jobs"
  logged "$log" cmake --install "$build"
  finish qtbase "$version"
}

build_openssl() {
  built openssl "$openssl_version" && { say "openssl $(stamp_of openssl): built already"; return; }
  local found version src build="$sdk/build/openssl" log
  found="$(apt_source openssl "$openssl_version")"; version="${found%%$'\t'*}"; src="${found#*$'\t'}"
  begin openssl "$version"
  rm -rf "$build" && mkdir -p "$build" && log="$build/build.log"
  # Only libcrypto is used (Blowfish, SHA-512, random bytes); the libraries alone are built.
  (cd "$build" && logged "$log" env "${cross_env[@]}" perl "$src/Configure" mingw64 shared no-tests \
     --prefix="$prefix" --libdir=lib)
  logged "$log" make -C "$build" -j "$jobs" build_libs
  logged "$log" make -C "$build" install_dev
  finish openssl "$version"
}

build_icu() {
  built icu "$icu_version" && { say "icu $(stamp_of icu): built already"; return; }
  local found version src host="$sdk/build/icu-host" build="$sdk/build/icu" log
  found="$(apt_source icu "$icu_version")"; version="${found%%$'\t'*}"; src="${found#*$'\t'}"
  begin icu "$version"
  # ICU's data is packed by its own tools, which must run here: a build for this machine first.
  rm -rf "$host" "$build" && mkdir -p "$host" "$build" && log="$build/build.log"
  (cd "$host" && logged "$log" "$src/source/configure" --disable-tests --disable-samples --disable-extras)
  logged "$log" make -C "$host" -j "$jobs"
  (cd "$build" && logged "$log" env "${cross_env[@]}" "$src/source/configure" --host="$triple" \
     --with-cross-build="$host" --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
     --disable-tools --enable-shared --disable-static)
  logged "$log" make -C "$build" -j "$jobs"
  logged "$log" make -C "$build" install
  finish icu "$version"
}

# mdbtools 1.0.1: apt-get source when the mirror serves it, else the folder MDBTOOLS_SRC names.
mdbtools_source() {
  local dir="$sdk/src/mdbtools"
  if (mkdir -p "$dir" && cd "$dir" && apt-get source mdbtools >"$dir/apt-source.log" 2>&1); then
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
    return
  fi
  [ -n "${MDBTOOLS_SRC:-}" ] || fail "mdbtools: Debian's mirror does not serve its source; set MDBTOOLS_SRC to a checkout of mdbtools' v1.0.1 tag"
  grep -q "\[$mdbtools_version\]" "$MDBTOOLS_SRC/configure.ac" \
    || fail "mdbtools: $MDBTOOLS_SRC is not mdbtools $mdbtools_version (its configure.ac says otherwise)"
  rm -rf "$dir/copy" && mkdir -p "$dir/copy"
  (cd "$MDBTOOLS_SRC" && tar --exclude=.git -cf - .) | tar -xf - -C "$dir/copy"
  printf '%s\n' "$dir/copy"
}

build_mdbtools() {
  local version="$mdbtools_version+compat-$compat_version"
  built mdbtools "$version" && { say "mdbtools $version: built already"; return; }
  built compat "$compat_version" || fail "mdbtools needs compat first"
  local src build log
  src="$(mdbtools_source)"
  begin mdbtools "$version"
  # Built in its source folder (a copy): its build files look for generated headers there.
  build="$src"
  log="$sdk/build/mdbtools.log" && rm -f "$log"
  (cd "$src" && logged "$log" autoreconf -fi)
  # Without GLib (mdbtools has its own small stand-in), with iconv so that Jet 4 text comes out as
  # UTF-8, and with UTF-8 file names (see sdk-compat/utf8_file_names.h: forced into the library's
  # sources when they are compiled, not into configure's checks, which it would mislead).
  # configure adds libtool's -no-undefined to the compiler's link flags for MinGW, which fails every
  # link check after it, the iconv check among them: its answers are given.
  (cd "$build" && logged "$log" env "${cross_env[@]}" \
     CPPFLAGS="-I$prefix/include" CFLAGS="-O2" LDFLAGS="-L$compat_lib" \
     am_cv_func_iconv=yes am_cv_lib_iconv=yes am_cv_func_iconv_works=yes am_cv_proto_iconv_arg1="" \
     "$src/configure" --host="$triple" --prefix="$prefix" --disable-glib --disable-man \
     --disable-static --enable-shared)
  grep -q -- '-DHAVE_ICONV=1' "$build/src/libmdb/Makefile" || fail "mdbtools: configure did not take the SDK's iconv (see $log)"
  # configure names POSIX's locale_t, which MinGW spells _locale_t, and sets a define for its
  # tools (_spawnv) that clashes with MinGW's headers; the library needs neither. The static compat
  # libraries go to the linker by path: libtool would only link DLLs into a DLL.
  sed -i 's/^typedef locale_t mdb_locale_t;/typedef _locale_t mdb_locale_t;/' "$build/include/mdbtools.h"
  logged "$log" make -C "$build/src/libmdb" -j "$jobs" CFLAGS="-O2 -Wall" \
    CPPFLAGS="-I$prefix/include -include $prefix/share/vajh-sdk/utf8_file_names.h" \
    LIBS="-Wl,$compat_lib/libvajh_utf8_file_names.a -Wl,$compat_lib/libiconv.a"
  [ -f "$build/src/libmdb/.libs/libmdb-3.dll" ] || fail "mdbtools: libtool made no DLL of libmdb (see $log)"
  logged "$log" make -C "$build/src/libmdb" install
  logged "$log" make -C "$build/include" install
  logged "$log" make -C "$build" install-pkgconfigDATA
  finish mdbtools "$version"
}

build_libxlsxwriter() {
  built libxlsxwriter "$libxlsxwriter_version" && { say "libxlsxwriter $(stamp_of libxlsxwriter): built already"; return; }
  built openssl "$openssl_version" || fail "libxlsxwriter needs openssl first"
  local found version src build="$sdk/build/libxlsxwriter" log
  found="$(apt_source libxlsxwriter "$libxlsxwriter_version")"; version="${found%%$'\t'*}"; src="${found#*$'\t'}"
  begin libxlsxwriter "$version"
  rm -rf "$build" && mkdir -p "$build" && log="$build/build.log"
  # As Debian builds it (shared, OpenSSL's MD5), with its own minizip (Debian's zlib for Windows,
  # libz-mingw-w64-dev, underneath).
  logged "$log" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVAJH_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=ON -DUSE_OPENSSL_MD5=ON -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  logged "$log" cmake --build "$build" --parallel "$jobs"
  logged "$log" cmake --install "$build"
  finish libxlsxwriter "$version"
}

components=("$@")
[ ${#components[@]} -gt 0 ] || components=("${all_components[@]}")
for component in "${components[@]}"; do
  case "$component" in
    compat|sqlite3|qtbase|openssl|icu|mdbtools|libxlsxwriter) "build_$component" ;;
    *) fail "unknown component $component (known: ${all_components[*]})" ;;
  esac
done
say "done in $(( (SECONDS - started_all) / 60 )) min $(( (SECONDS - started_all) % 60 )) s; the SDK is in $prefix"
