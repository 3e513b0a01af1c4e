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

# Wine's own helpers (its services, the desktop, the console host of a console program started by
# the program) inherit the standard output and error of the process that started them, and some
# outlive it: the console host of a child that was killed stays until Wine shuts down. A caller
# that reads through pipes, as ctest does, would then wait for Wine rather than for the program.
# So unless both are a terminal, the program writes into files, which are passed on as they grow,
# and this script ends with the program.
if [ -t 1 ] && [ -t 2 ]; then
  exec wine "$@"
fi
output="$(mktemp -d "${TMPDIR:-/tmp}/vajh-wine-run.XXXXXX")"
trap 'rm -rf "$output"' EXIT
: >"$output/stdout"
: >"$output/stderr"
wine "$@" <&0 >"$output/stdout" 2>"$output/stderr" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null' TERM INT HUP
tail -s 0.1 -c +1 -f --pid="$program" "$output/stdout" &
tail -s 0.1 -c +1 -f --pid="$program" "$output/stderr" >&2 &
status=0
wait "$program" || status=$?
# A signal ends the wait early: wait again for the program itself, then for the last of its output.
while kill -0 "$program" 2>/dev/null; do
  wait "$program" || status=$?
done
wait
exit "$status"
