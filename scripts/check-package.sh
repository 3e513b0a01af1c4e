#!/usr/bin/env bash
# Makes the Debian package of a build folder (cpack, into a temporary folder) and checks it: lintian
# finds no error, Depends names what the program loads at run time and nothing it does not need,
# and the manual pages, copyright and changelog are in it. Usage: check-package.sh BUILD_FOLDER
# (the ctest `package` runs it after the build). Exits 1 on the first failed check.
set -euo pipefail
build="$(cd "${1:?usage: check-package.sh BUILD_FOLDER}" && pwd)"
for tool in cpack dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "check-package: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "check-package: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$(ls "$out"/*.deb)"
echo "package: $(basename "$deb")"

depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
echo "Depends: $depends"
echo "Recommends: $recommends"
# Loaded at run time (no linker sees them) or the faces the documents are set in.
for needed in libqt6sql6-sqlite libssl3 libmdb3 libxlsxwriter4 fonts-noto-core fonts-farsiweb libqt6gui6 libqt6widgets6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
# The platform plugins come with libqt6gui6; the PostgreSQL driver only serves a server store.
for unneeded in qt6-qpa-plugins libqt6sql6-psql; do
  grep -qE "(^|, )$unneeded( |,|$)" <<<"$depends" && fail "Depends names $unneeded"
done
grep -qE "(^|, )libqt6sql6-psql( |,|$)" <<<"$recommends" || fail "Recommends lacks libqt6sql6-psql"

contents="$(dpkg-deb -c "$deb")"
for file in usr/bin/vajh usr/bin/vajh-tool usr/share/man/man1/vajh.1.gz usr/share/man/man1/vajh-tool.1.gz \
            usr/share/doc/vajh/copyright usr/share/doc/vajh/changelog.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks /$file"
done
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "the description has no long part"

# lintian's errors fail; its warnings and notes are printed for whoever reads the log.
if ! lintian --fail-on error --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log"
  fail "lintian found errors"
fi
cat "$out/lintian.log"
echo "check-package: the package passes"
