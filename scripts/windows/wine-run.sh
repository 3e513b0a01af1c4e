#!/usr/bin/env bash
# Runs a program of the Windows build under Wine with the SDK's DLLs and Qt's plugins within reach:
# ctest's emulator for the Windows build (scripts/windows/build.sh sets it). WINEPREFIX, when not
# set, is a prefix of this user's under the temporary folder; Wine's own installers of .NET and
# HTML rendering are never offered.
set -euo pipefail
sdk="${VAJH_WINDOWS_SDK:-/var/cache/vajh-windows-sdk}"
prefix="$sdk/mingw64"
runtime_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
export WINEPATH="Z:$prefix/bin;Z:$runtime_dir;Z:/usr/x86_64-w64-mingw32/lib${WINEPATH:+;$WINEPATH}"
export QT_PLUGIN_PATH="${QT_PLUGIN_PATH:+$QT_PLUGIN_PATH;}Z:$prefix/plugins"
# Qt Test on Windows writes its results to the debugger unless the standard error is a console;
# under ctest it is a pipe.
export QT_FORCE_STDERR_LOGGING=1
# Wine leaves the host's QT_ variables out of a program's environment (they are meant for the host's
# Qt) and passes WINEQT_x on as QT_x: those set here and by the tests (the platform, the scale, the
# plugins) reach the Windows program that way.
for name in $(compgen -e); do
  if [[ "$name" == QT_* ]]; then export "WINE$name=${!name}"; fi
done
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/vajh-wine-$(id -un)}"
exec wine "$@"
