#!/usr/bin/env bash
# Runs CMD... with a throw-away PostgreSQL server: a cluster in a temporary folder, run as the
# unprivileged user postgres, listening on a socket in that folder only (no TCP port). The tests
# find it through VAJH_TEST_PG_HOST (the socket folder), VAJH_TEST_PG_PORT and VAJH_TEST_PG_USER.
# Installs nothing: without PostgreSQL (or when the server does not start) CMD runs without it and
# the reason is printed. The cluster is stopped and removed however CMD ends.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with-postgres.sh CMD [ARGS...]" >&2; exit 2; }


bindir=""
for dir in /usr/lib/postgresql/*/bin; do
  [ -x "$dir/initdb" ] && bindir="$dir"
done
if [ -z "$bindir" ]; then
  echo "with-postgres: PostgreSQL is not installed; running without a server" >&2
  exec "$@"
fi

# The server refuses to run as root; it runs as postgres (or as the caller when not root).
runas=()
owner="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "with-postgres: there is no user postgres to run the server; running without a server" >&2
    exec "$@"
  fi
  runas=(runuser -u postgres --)
  owner=postgres
fi

dir="$(mktemp -d /tmp/vajh-pg.XXXXXX)"
chmod 755 "$dir"
[ "$owner" = "$(id -un)" ] || chown "$owner" "$dir"
port=5432
stop() {
  "${runas[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$dir"
}

if ! "${runas[@]}" "$bindir/initdb" -D "$dir/data" -U "$owner" -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
  reason="initdb failed: $(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')"
  rm -rf "$dir"
  echo "with-postgres: $reason; running without a server" >&2
  exec "$@"
fi
if ! "${runas[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
     -o "-k $dir -c listen_addresses='' -p $port -c fsync=off" start >/dev/null 2>&1; then
  reason="the server did not start: $(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')"
  stop
  echo "with-postgres: $reason; running without a server" >&2
  exec "$@"
fi
trap stop EXIT INT TERM

export VAJH_TEST_PG_HOST="$dir" VAJH_TEST_PG_PORT="$port" VAJH_TEST_PG_USER="$owner"
echo "with-postgres: throw-away server on socket $dir (user $owner)" >&2
"$@"
status=$?
exit $status
