#!/usr/bin/env bash
# Draws the window pictures of docs/guide-fa.md: a demonstration agency in a throw-away folder, then
# every window that `vajh-tool snapshot` draws, into docs/pictures/. Windows added to the program
# later are drawn too when this is run again. The start window runs its real internet check on an
# address that refuses at once (this machine's discard port), so it shows «Off Line» as an offline
# desk would, and nothing leaves the machine.
set -euo pipefail
source "$(dirname "$0")/build-dir.sh"
tool="$build/vajh-tool"
[ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }

# A fixed, neutral folder: the folder chooser's picture shows the path to it and its neighbours, so
# nothing of this machine's temporary files appears, and the same pictures come out every time.
work=/var/tmp/vajh-guide
mkdir "$work" || { echo "$work exists: another run is under way, or remove it" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Documents/vajh"
# A fixed day, so the same pictures come out every time.
export VAJH_NOW="${VAJH_NOW:-2026-12-13T10:30:00}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

cd "$work/Documents/vajh"
printf '[internet]\naddresses=127.0.0.1:9\n' > vajh.ini
code="$("$tool" demo | sed -n 's/.*agency code \([0-9]*\).*/\1/p')"
out="$root/docs/pictures"
mkdir -p "$out"
rm -f "$out"/*.png
"$tool" snapshot "$work/pictures" --code "$code" --internet-check >/dev/null
cp "$work"/pictures/*.png "$out"/
ls "$out"
