#!/usr/bin/env bash
# Cross-builds the Windows program against the SDK that scripts/windows/build-sdk.sh made, then packs
# it. In the build folder ($VAJH_WINDOWS_BUILD, default ./build-windows):
#   vajh.exe, vajh-tool.exe, vajh-printing.dll and the tests (run them with scripts/windows/test.sh)
#   package/vajh/               the program folder: the programs, every DLL they import (read from
#                               their import tables, recursively), Qt's plugins, Qt's Persian
#                               translation, the report templates, the fonts and the licences
#   vajh-<version>-win64.zip    that folder, to run from anywhere (portable)
#   vajh-<version>-setup.exe    the installer (NSIS; installer.nsi)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
sdk="${VAJH_WINDOWS_SDK:-/var/cache/vajh-windows-sdk}"
prefix="$sdk/mingw64"
build="${VAJH_WINDOWS_BUILD:-build-windows}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
triple=x86_64-w64-mingw32

say() { printf 'windows/build: %s\n' "$*"; }
fail() { printf 'windows/build: %s\n' "$*" >&2; exit 1; }

for component in compat sqlite3 openssl icu mdbtools libxlsxwriter qtbase; do
  [ -s "$sdk/stamps/$component" ] \
    || fail "the SDK in $sdk lacks $component: run scripts/windows/build-sdk.sh first (about an hour and more)"
done

# --- build -------------------------------------------------------------------------------------
host_cmake="$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake' | head -n 1)")")"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" PKG_CONFIG_SYSROOT_DIR=""
# A cold build of the program and its tests takes some 30 minutes here; through the compiler cache a
# fresh clone of sources built before takes a few.
source "$root/scripts/compiler-cache.sh"
mkdir -p "$build"
log="$build/configure.log"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DVAJH_WINDOWS_PREFIX="$prefix" \
     -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
     -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" "${cache_options[@]}" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  fail "configuring failed; the whole output is in $log"
fi
# The programs first, so the folder, the zip and the installer are made early; the tests after them.
cmake --build "$build" --parallel "$(nproc)" --target vajh vajh-tool vajh_printing

# --- the program folder ------------------------------------------------------------------------
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
package="$build/package/vajh"
rm -rf "$build/package" && mkdir -p "$package"

runtime_dir="$(dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)")"
dll_dirs=("$prefix/bin" "$prefix/lib" "$runtime_dir" "/usr/$triple/lib" "/usr/$triple/bin")

# Where a DLL a file imports lies among the SDK's and the compiler's; nothing for Windows' own.
find_dll() {
  local dir found
  for dir in "${dll_dirs[@]}"; do
    found="$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)"
    [ -n "$found" ] && { printf '%s\n' "$found"; return 0; }
  done
  return 0
}

declare -A gathered=()
system_dlls=()
# Copies the DLLs `file` imports into the program folder, then those they import, and so on.
gather_imports() {
  local name lower path
  while read -r name; do
    lower="${name,,}"
    [ -n "${gathered[$lower]:-}" ] && continue
    gathered[$lower]=1
    path="$(find_dll "$name")"
    if [ -z "$path" ]; then
      system_dlls+=("$name")
      continue
    fi
    cp "$path" "$package/"
    gather_imports "$path"
  done < <("$triple-objdump" -p "$1" | awk '/DLL Name:/ {print $3}')
}

cp "$build/vajh.exe" "$build/vajh-tool.exe" "$build/vajh-printing.dll" "$package/"
# Qt's plugins: the two platforms (windows for the clerk, offscreen for vajh-tool's documents and
# pictures), the SQLite driver, the styles and the image formats.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll sqldrivers/qsqlite.dll styles imageformats; do
  [ -e "$prefix/plugins/$plugin" ] || fail "Qt's plugin $plugin is missing from the SDK"
  mkdir -p "$package/$(dirname "$plugin")"
  cp -r "$prefix/plugins/$plugin" "$package/$(dirname "$plugin")/"
done
# libcrypto, libmdb and libxlsxwriter are opened when first used, so no import table names them.
for dll in libcrypto-3-x64.dll libmdb-3.dll libxlsxwriter.dll; do
  path="$(find_dll "$dll")"
  [ -n "$path" ] || fail "$dll is missing from the SDK"
  cp "$path" "$package/"
done
mapfile -t roots < <(find "$package" -iname '*.dll' -o -iname '*.exe')
for file in "${roots[@]}"; do
  gather_imports "$file"
done
"$triple-strip" --strip-unneeded $(find "$package" -iname '*.dll' -o -iname '*.exe')
say "from Windows itself: $(printf '%s\n' "${system_dlls[@]}" | sort -f -u | tr '\n' ' ')"

# Qt's own texts in Persian, beside the program where it looks first (ui/qt_translation.h); the
# build folder holds them as cmake/windows.cmake put them there.
cp "$build/qtbase_fa.qm" "$package/"

# The templates an agency may adapt (a same-named file in the working folder is used instead).
mkdir -p "$package/reports"
cp "$root"/reports/*.json "$root/reports/README.md" "$package/reports/"

# The free faces the Linux package depends on: the documents look the same on both systems.
cp -r "$build/fonts" "$package/"

mkdir -p "$package/docs"
cp "$root/README.md" "$root/docs/guide-fa.md" "$package/docs/"
cp -r "$root/docs/pictures" "$package/docs/"

# The licences of what the folder carries.
licenses="$package/licenses"
mkdir -p "$licenses"
copy_license() { [ -f "$2" ] && cp "$2" "$licenses/$1" || say "no licence text for $1 at $2"; }
qt_src="$(find "$sdk/src/qt6-base" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
for text in "$qt_src"/LICENSES/*; do copy_license "qt-$(basename "$text")" "$text"; done
copy_license openssl-LICENSE.txt "$(find "$sdk/src/openssl" -mindepth 2 -maxdepth 2 -name LICENSE.txt | head -n 1)"
copy_license icu-LICENSE "$(find "$sdk/src/icu" -mindepth 2 -maxdepth 3 -name LICENSE | head -n 1)"
copy_license mdbtools-COPYING.LIB "$(find "$sdk/src/mdbtools" -mindepth 2 -maxdepth 2 -name COPYING.LIB | head -n 1)"
copy_license zlib-copyright /usr/share/doc/libz-mingw-w64/copyright
copy_license mingw-w64-runtime-copyright /usr/share/doc/mingw-w64-common/copyright
copy_license gcc-runtime-copyright /usr/share/doc/gcc-mingw-w64-base/copyright
copy_license fonts-farsiweb-copyright /usr/share/doc/fonts-farsiweb/copyright
copy_license fonts-noto-core-copyright /usr/share/doc/fonts-noto-core/copyright
printf 'SQLite is in the public domain: https://www.sqlite.org/copyright.html\n' >"$licenses/sqlite-public-domain.txt"

# --- zip and installer -------------------------------------------------------------------------
zip_file="$build/vajh-$version-win64.zip"
rm -f "$zip_file"
(cd "$build/package" && python3 -m zipfile -c "$zip_file" vajh)

# The uninstaller removes exactly what was installed: one line per file and folder.
uninstall_list="$build/package/uninstall-files.nsh"
(cd "$package" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | sed 's|^|  Delete "$INSTDIR\\|; s|$|"|'
 cd "$package" && find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g' | sort -r | sed 's|^|  RMDir "$INSTDIR\\|; s|$|"|') >"$uninstall_list"
size_kb="$(du -sk "$package" | cut -f1)"
setup_file="$build/vajh-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$package" -DOUTFILE="$setup_file" \
  -DICON="$build/vajh.ico" -DUNINSTALL_LIST="$uninstall_list" -DSIZE_KB="$size_kb" "$here/installer.nsi"
say "made $zip_file and $setup_file ($(du -h "$setup_file" | cut -f1))"

# --- the tests ---------------------------------------------------------------------------------
cmake --build "$build" --parallel "$(nproc)"
