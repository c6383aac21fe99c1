#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster: initdb in a temporary folder, a server
# on a free port on 127.0.0.1 (trust login from this machine only), its address in
# ZARVO_TEST_POSTGRES. The cluster is stopped and removed afterwards, also when the command
# fails or is interrupted. Run as root, the cluster runs as the "postgres" user.
#   tools/with-postgres.sh ctest --test-dir build/debug -R Server
# ZARVO_TEST_POSTGRES_DURABLE=1 keeps fsync on (for benchmarks; tests run without it).
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "with-postgres: no PostgreSQL server found (install Debian's postgresql package)" >&2
  exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

cluster=$(mktemp -d /tmp/zarvo-pg.XXXXXX)
chmod 755 "$cluster"
[ "$(id -u)" -eq 0 ] && chown postgres: "$cluster"
data="$cluster/data"

cleanup() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"${as_owner[@]}" "$bindir/initdb" -D "$data" -U postgres -A trust -E UTF8 --no-locale \
  >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; exit 1; }

# A free port: nothing answers on it yet (a race with another program is retried).
started=0
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 30000))
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    continue
  fi
  options="-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$cluster"
  options+=" -c unix_socket_permissions=0700"
  options+=" -c max_connections=300"
  if [ "${ZARVO_TEST_POSTGRES_DURABLE:-}" != 1 ]; then
    # Tests need no crash safety of the cluster itself; benchmarks set the variable to 1.
    options+=" -c fsync=off -c full_page_writes=off"
  fi
  if "${as_owner[@]}" "$bindir/pg_ctl" -D "$data" -l "$cluster/server.log" -o "$options" \
      -w -t 30 start >/dev/null; then
    started=1
    break
  fi
done
if [ "$started" -ne 1 ]; then
  echo "with-postgres: the PostgreSQL server did not start:" >&2
  cat "$cluster/server.log" >&2 || true
  exit 1
fi

# Stopping and starting it again, for tests of a database that goes away.
printf '#!/bin/sh\nexec %s "%s/pg_ctl" -D "%s" -m fast -w stop\n' \
  "${as_owner[*]}" "$bindir" "$data" >"$cluster/stop"
printf '#!/bin/sh\nexec %s "%s/pg_ctl" -D "%s" -l "%s/server.log" -o "%s" -w -t 30 start\n' \
  "${as_owner[*]}" "$bindir" "$data" "$cluster" "$options" >"$cluster/start"
chmod 755 "$cluster/stop" "$cluster/start"

export ZARVO_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/postgres"
export ZARVO_TEST_POSTGRES_CLUSTER="$cluster"
echo "with-postgres: PostgreSQL on 127.0.0.1:$port"
set +e
"$@"
status=$?
set -e
exit "$status"
