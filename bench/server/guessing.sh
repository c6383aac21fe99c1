#!/usr/bin/env bash
# What a guessing run costs the server once its address is blocked:
#   bench/server/guessing.sh
# Starts a zarvo-server (plain HTTP, a fresh SQLite database, the default settings) on
# BENCH_CPUS (default "0,1"), uses up the wrong guesses of 127.0.0.1, then lets wrk on
# BENCH_CLIENT_CPUS (default "2,3", BENCH_CLIENT_THREADS threads, 2) send wrong guesses from there on GUESS_CONNECTIONS (32)
# kept-alive connections for BENCH_SECONDS (10), GUESS_RUNS (3) times. Prints the refusals a
# second, wrk's p50 / p99 and the server's CPU time per refused guess, with the machine's load.
# GUESS_SERVERS="LABEL=BINARY ..." compares builds; without it the release build of this tree
# is built and used.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${BENCH_SECONDS:-10}
server_cpus=${BENCH_CPUS:-0,1}
client_cpus=${BENCH_CLIENT_CPUS:-2,3}
connections=${GUESS_CONNECTIONS:-32}
runs=${GUESS_RUNS:-3}
threads=${BENCH_CLIENT_THREADS:-2} # wrk's
for tool in wrk taskset curl python3; do
  command -v "$tool" >/dev/null || { echo "guessing.sh: $tool is missing (tools/deps.sh --bench)" >&2; exit 1; }
done
# shellcheck source=bench/server/servers.sh
. bench/server/servers.sh
server_variants "${GUESS_SERVERS:-}" this
work=$(mktemp -d /tmp/zarvo-guessing.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export BENCH_WRK=$root/bench/server/wrk

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

guess() { # PORT PASSWORD: one wrong guess, its message
  curl -s --max-time 10 -X POST -H 'Content-Type: application/json' \
    -d "{\"login\":\"victim\",\"password\":\"$2\",\"key\":\"\",\"referralCode\":\"\"}" \
    "http://127.0.0.1:$1/api/zarvocar/authenticate" |
    python3 -c 'import json, sys; print(json.load(sys.stdin).get("message"))'
}

run_one() { # LABEL BINARY
  rm -rf "$work/db"* "$work/data" "$work/ready.json"
  printf '{"listen": "127.0.0.1:0", "database": "sqlite:%s/db.sqlite", "dataDir": "%s/data",
    "clientKey": "guessing-client-key-0123456789abcdef", "logRequests": false}\n' \
    "$work" "$work" >"$work/server.json"
  taskset -c "$server_cpus" "$2" --config "$work/server.json" --ready-file "$work/ready.json" \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/ready.json" ] && break; sleep 0.1; done
  [ -s "$work/ready.json" ] || { cat "$work/server.log" >&2; exit 1; }
  local port message i
  port=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["port"])' "$work/ready.json")
  for i in $(seq 100); do
    message=$(guess "$port" "guess$i")
    [ "$message" = "Too many attempts, try again later" ] && break
  done
  [ "$message" = "Too many attempts, try again later" ] || { echo "guessing.sh: the address was never blocked" >&2; exit 1; }
  local before after result
  before=$(cpu_ticks "$server_pid")
  result=$(taskset -c "$client_cpus" wrk -t "$threads" -c "$connections" \
    -d "${seconds}s" -s "$BENCH_WRK/guess.lua" "http://127.0.0.1:$port/" | grep '^RESULT')
  after=$(cpu_ticks "$server_pid")
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
  python3 - "$1" "$result" "$((after - before))" "$(getconf CLK_TCK)" "$seconds" <<'PY'
import os, sys
label, result, ticks, hz, seconds = sys.argv[1:]
fields = dict(item.split("=") for item in result.split()[1:])
rps = float(fields["rps"])
cpu = int(ticks) / int(hz)
print(f"{label:>10}: {rps:8.0f} refusals/s, p50 {fields['p50']} ms, p99 {fields['p99']} ms, "
      f"errors {fields['errors']}, server CPU {cpu:.2f} s = {1e6 * cpu / (rps * float(seconds)):.0f} us "
      f"per refusal (load {os.getloadavg()[0]:.1f})")
PY
}

echo "server CPUs $server_cpus, wrk CPUs $client_cpus, $connections connections, ${seconds} s per run"
for _ in $(seq "$runs"); do
  for variant in "${variants[@]}"; do
    run_one "${variant%%=*}" "${variant#*=}"
  done
done
