#!/usr/bin/env bash
# Checks that source files compile for Windows (x86_64-w64-mingw32, C++20), without linking: a quick
# look while the SDK is incomplete. Qt's headers come from the SDK's qtbase build folder (they are
# there before qtbase is built), the other libraries' from its prefix, ICU's from Debian's own
# (platform-neutral) headers when the SDK has none. Usage: syntax-check.sh FILE... (default: every
# file with a Windows branch).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
sdk="${VAJH_WINDOWS_SDK:-/var/cache/vajh-windows-sdk}"
qt="$sdk/build/qtbase/include"
[ -d "$qt/QtCore" ] || { echo "syntax-check: no Qt headers in $qt (run build-sdk.sh)" >&2; exit 1; }

includes=(-I"$root/src" -I"$root" -I"$root/cli" -I"$root/tests" -I"$qt")
for module in "$qt"/Qt*; do includes+=(-I"$module"); done
includes+=(-isystem "$sdk/mingw64/include")
# Stand-ins: the .moc files a test includes last (moc is not run here), and ICU's headers when the
# SDK has none.
stubs="$(mktemp -d)"; trap 'rm -rf "$stubs"' EXIT
includes+=(-I"$stubs")
if [ ! -d "$sdk/mingw64/include/unicode" ]; then
  ln -s /usr/include/unicode "$stubs/unicode"
fi

if [ $# -eq 0 ]; then
  mapfile -t files < <(cd "$root" && { git grep -l -E 'Q_OS_WIN' -- 'src/*.cpp' 'cli/*.cpp' 'tests/*.cpp'
                                        git ls-files 'src/*_windows.cpp'; } | sort -u)
  set -- "${files[@]}"
fi
failed=0
for file in "$@"; do
  case "$file" in /*) ;; *) file="$root/$file" ;; esac
  : >"$stubs/$(basename "${file%.cpp}").moc"
  if x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes \
       -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_SQL_LIB -DQT_NETWORK_LIB -DQT_TESTLIB_LIB -DQT_PRINTSUPPORT_LIB \
       -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -DVAJH_VERSION='"0"' -DVAJH_TOOL='"vajh-tool"' \
       -DVAJH_PROGRAM='"vajh"' -DVAJH_SOURCE_DIR='"."' -DVAJH_MODULE_FOLDER='"."' -DVAJH_JET4_FIXTURES='"."' \
       -DVAJH_PLUGIN_FOLDER='"."' -DXLSXWRITER_NO_DEPRECATED \
       "${includes[@]}" "$file" 2>"/tmp/syntax-check.$$.log"; then
    printf 'ok      %s\n' "${file#"$root"/}"
  else
    printf 'FAILED  %s\n' "${file#"$root"/}"
    sed 's/^/        /' "/tmp/syntax-check.$$.log" | head -n 40
    failed=1
  fi
  rm -f "/tmp/syntax-check.$$.log"
done
exit $failed
