#!/usr/bin/env bash
# Load benchmark of zarvo-server on loopback with wrk, every run bounded in time:
#   bench/server/run.sh [sqlite] [postgresql] [nginx]     (default: all three)
# Builds the release zarvo-server, then for each set-up measures at 50 and at 1000 open
# connections: getLeaderboard (a full board), authenticate with the same credentials
# repeated, and game start/report pairs on many accounts. The ceiling is nginx serving a
# static file of the leaderboard answer's size over the same connections. Everything goes
# over HTTPS with kept-alive connections, as the game talks to a deployment. Prints a table
# of requests/s, p50 and p99 latency and their ratios to the ceiling.
#
# Set-ups: "sqlite" one instance on SQLite; "postgresql" one instance on a throw-away
# PostgreSQL cluster; "nginx" two instances behind config/nginx/zarvo-server.conf on that
# cluster. The servers (and nginx, and PostgreSQL) run on BENCH_CPUS (default "0,1": the
# two cores the targets are set for), wrk on BENCH_CLIENT_CPUS (default "2,3"), each instance
# with one network thread per server CPU (BENCH_NETWORK_THREADS), nginx with one worker per
# server CPU and wrk with one thread per wrk CPU (BENCH_CLIENT_THREADS).
# BENCH_SERVERS="LABEL=BINARY ..." runs every set-up with each of those binaries in turn (rows
# "SETUP:LABEL"), so builds are compared against one ceiling in one run; each starts from an
# empty database. Without it the release build of this tree is built and used.
# BENCH_SECONDS (10) per run, BENCH_ACCOUNTS (3000) accounts, BENCH_CONNECTIONS ("50 1000"),
# BENCH_CALLS (default all: "getLeaderboard authenticate startGame+endGame") picks the calls;
# "register" adds registrations of new accounts (each request one account no run has used),
# BENCH_PACED=no leaves out the paced rows. BENCH_PERF=DIR records a profile of everything on
# the servers' CPUs (perf record -C, options $BENCH_PERF_OPTIONS, default "-F 1999") over each
# set-up's measured runs into DIR/perf-SETUP.data ("perf report --sort comm,dso" splits it).
# BENCH_LOG_REQUESTS=false turns the servers' per-request log line off. Behind nginx the
# instances listen on socket files (BENCH_NGINX_UPSTREAM=unix, as docs/deploy.md runs them on
# nginx's own machine) or on loopback ports ("tcp", as on machines of their own), with
# BENCH_INSTANCE_THREADS (1) network threads each.
# Each connection sends its next request as soon as the answer is in, which saturates the
# server: at 1000 connections the latency is then 1000 / throughput by Little's law. The
# "paced" rows show the latency players see: 1000 connections that each wait BENCH_PACE_MS
# (250) between calls, as the game does, offering about 1000 / 0.25 s = 4000 requests/s.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

seconds=${BENCH_SECONDS:-10}
accounts=${BENCH_ACCOUNTS:-3000}
connection_counts=${BENCH_CONNECTIONS:-50 1000}
pace_ms=${BENCH_PACE_MS:-250}
calls=${BENCH_CALLS:-getLeaderboard authenticate startGame+endGame}
paced=${BENCH_PACED:-yes}
server_cpus=${BENCH_CPUS:-0,1}
cpu_list() { # LIST such as "0,1" or "0-3,8": each CPU's number, space-separated
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq -s ' ' "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done | tr '\n' ' '
}
cpu_count() { # LIST
  local cpus
  read -r -a cpus <<<"$(cpu_list "$1")"
  echo ${#cpus[@]}
}
server_cpu_list=$(cpu_list "$server_cpus")
network_threads=${BENCH_NETWORK_THREADS:-$(cpu_count "$server_cpus")} # per instance, one per server CPU...
instance_threads=${BENCH_INSTANCE_THREADS:-1} # ...and split between the two behind nginx
nginx_upstream=${BENCH_NGINX_UPSTREAM:-unix} # how nginx reaches them: socket files or "tcp"
perf_dir=${BENCH_PERF:-}
perf_options=${BENCH_PERF_OPTIONS:--F 1999}
paced_connections=1000
# Loopback ports: BENCH_PORT_BASE (18000) plus 81 (SQLite), 82 and 83 (PostgreSQL instances),
# 443 (the ceiling) and 444 (nginx in front of the instances); another base lets two runs
# share the machine.
port_base=${BENCH_PORT_BASE:-18000}
sqlite_port=$((port_base + 81)) pg1_port=$((port_base + 82)) pg2_port=$((port_base + 83))
ceiling_port=$((port_base + 443)) public_port=$((port_base + 444))
client_cpus=${BENCH_CLIENT_CPUS:-2,3}
threads=${BENCH_CLIENT_THREADS:-$(cpu_count "$client_cpus")} # wrk threads, one per wrk CPU
setups=("$@")
[ ${#setups[@]} -eq 0 ] && setups=(sqlite postgresql nginx)
# The PostgreSQL set-ups run under the test command's throw-away cluster, with fsync on.
if [ -z "${ZARVO_TEST_POSTGRES:-}" ] && [[ " ${setups[*]} " =~ " postgresql "|" nginx " ]]; then
  ZARVO_TEST_POSTGRES_DURABLE=1 exec tools/with-postgres.sh "$0" "${setups[@]}"
fi

tools=(wrk nginx openssl taskset curl)
[ -n "$perf_dir" ] && tools+=(perf)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (tools/deps.sh --bench)" >&2; exit 1; }
done
if [ "$(ulimit -n)" -lt 4096 ]; then
  ulimit -n 8192 2>/dev/null || { echo "run.sh: ulimit -n is below 4096" >&2; exit 1; }
fi

# The servers to compare, as LABEL=BINARY words (BENCH_SERVERS); by default the release build
# of this tree, built first.
# shellcheck source=bench/server/servers.sh
. bench/server/servers.sh
server_variants "${BENCH_SERVERS:-}" ""

work=$(mktemp -d /tmp/zarvo-bench.XXXXXX)
chmod 755 "$work" # nginx's workers read the static file as another user when run as root
pids=() # the servers
nginx_pid=""
stop() { # PID...
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}
cleanup() {
  stop "${pids[@]}" $nginx_pid
  rm -rf "$work"
}
trap cleanup EXIT

export BENCH_WRK=$root/bench/server/wrk BENCH_ACCOUNTS=$accounts BENCH_THREADS=$threads
export BENCH_PASSWORD=bench-password BENCH_KEY=bench-client-key-0123456789abcdef
export BENCH_LOGIN=bench1

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj /CN=localhost -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

# A settings file for one instance. The password hash is cheap so that seeding thousands of
# accounts takes seconds; the measured calls never hash (the credential cache answers).
server_config() { # LISTEN DATABASE TLS(yes|no) FILE
  local tls_cert="" tls_key=""
  [ "$3" = yes ] && tls_cert=$work/cert.pem tls_key=$work/key.pem
  cat >"$4" <<JSON
{
  "listen": "$1", "database": "$2", "dataDir": "$work/data",
  "tlsCertificate": "$tls_cert", "tlsKey": "$tls_key",
  "clientKey": "$BENCH_KEY", "maxConnections": 4000$address_cap, "trustedProxies": ["127.0.0.1"],
  "logRequests": ${BENCH_LOG_REQUESTS:-true}, "networkThreads": $network_threads,
  "passwordHash": { "opsLimit": 1, "memLimitBytes": 8192$hash_queue },
  "rules": { "startAppLives": 100000000, "signInAttempts": 1000000000$registration_caps }
}
JSON
}

start_server() { # NAME LISTEN DATABASE TLS
  server_config "$2" "$3" "$4" "$work/$1.json"
  rm -f "$work/$1.ready"
  taskset -c "$server_cpus" "$server_binary" --config "$work/$1.json" \
    --ready-file "$work/$1.ready" >"$work/$1.out" 2>"$work/$1.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -f "$work/$1.ready" ] && return 0; sleep 0.1; done
  echo "run.sh: $1 did not start:" >&2; cat "$work/$1.out" "$work/$1.log" >&2; exit 1
}

stop_servers() {
  stop "${pids[@]}"
  pids=()
}

# nginx as the deployment runs it: config/nginx/zarvo-server.conf with the bench's ports and
# files in place of the marked ones, plus the static ceiling on its own port.
start_nginx() { # PUBLIC_PORT CEILING_PORT [UPSTREAM_ADDRESS...]
  local public=$1 ceiling=$2
  shift 2
  local site=$work/zarvo-server.conf
  local upstreams=${*:-127.0.0.1:9} # nginx wants one even when only the ceiling is served
  sed -e "s|listen 443 ssl\(.*\); # bench: public port\$|listen 127.0.0.1:$public ssl\1;|" \
      -e "/# bench: public port v6\$/d" \
      -e "/# bench: per-address limit\$/d" \
      -e "s|/etc/zarvo-server/tls/fullchain.pem|$work/cert.pem|" \
      -e "s|/etc/zarvo-server/tls/privkey.pem|$work/key.pem|" \
      "$root/config/nginx/zarvo-server.conf" |
    awk -v ports="$upstreams" '/# bench: instance 1$/ {
        n = split(ports, p, " ")
        for (i = 1; i <= n; i++) printf "    server %s max_fails=3 fail_timeout=5s;\n", p[i]
        next
      }
      /# bench: instance [0-9]+$/ { next }
      { print }' >"$site"
  mkdir -p "$work/nginx" "$work/static"
  chmod 755 "$work/static"
  cat >"$work/nginx.conf" <<CONF
user $(id -un) $(id -gn); # may open the instances' socket files (ignored unless root)
worker_processes $(cpu_count "$server_cpus");
worker_rlimit_nofile 16384;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 8192; }
http {
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $site;
    # The ceiling: the leaderboard's bytes as a static file, same TLS and keep-alive.
    server {
        listen 127.0.0.1:$ceiling ssl;
        ssl_certificate $work/cert.pem;
        ssl_certificate_key $work/key.pem;
        keepalive_timeout 30s;
        keepalive_requests 100000;
        access_log off;
        root $work/static;
        default_type application/json;
    }
}
CONF
  stop $nginx_pid
  taskset -c "$server_cpus" nginx -c "$work/nginx.conf" -g "daemon off;" 2>"$work/nginx/stderr" &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -sk -o /dev/null "https://127.0.0.1:$ceiling/" && return 0
    sleep 0.1
  done
  echo "run.sh: nginx did not start:" >&2; cat "$work/nginx/stderr" "$work/nginx/error.log" >&2; exit 1
}

# The time the servers' CPUs spent busy (user, system and interrupts, not idle or stolen by
# the machine's host), in clock ticks.
busy_ticks() {
  awk -v cpus="$server_cpu_list" 'BEGIN { n = split(cpus, c, " "); for (i = 1; i <= n; i++) want["cpu" c[i]] = 1 }
    $1 in want { busy += $2 + $3 + $4 + $7 + $8 } END { print busy }' /proc/stat
}

# One wrk run; prints "rps p50 p99 errors [reported=N refused=N] cpu_us=N", cpu_us being the
# servers' CPU time per request, which a busy or slowed machine changes less than the rates.
measure() { # SCRIPT CONNECTIONS URL
  local out before after
  before=$(busy_ticks)
  out=$(timeout $((seconds + 60)) taskset -c "$client_cpus" wrk -t "$threads" -c "$2" \
    -d "${seconds}s" --timeout 10s -s "$BENCH_WRK/$1" "$3" 2>&1) || true
  after=$(busy_ticks)
  local line
  line=$(grep '^RESULT ' <<<"$out" || true)
  [ -n "$line" ] || { echo "run.sh: wrk failed: $out" >&2; echo "RESULT rps=0 p50=0 p99=0 errors=-1"; return; }
  echo "$line $(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v r="$(field rps "$line")" \
    -v s="$seconds" 'BEGIN { printf "cpu_us=%.0f", (r > 0 ? t * 1e6 / hz / (r * s) : 0) }')"
}

field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$2"; }

seed() { # ORIGIN
  timeout 300 taskset -c "$client_cpus" wrk -t "$threads" -c 32 -d "$((accounts / 500 + 5))s" \
    -s "$BENCH_WRK/register.lua" "$1" >/dev/null 2>&1 || true
  # A full leaderboard: a first report for the first accounts.
  timeout 60 taskset -c "$client_cpus" wrk -t "$threads" -c 50 -d 3s \
    -s "$BENCH_WRK/startend.lua" "$1" >/dev/null 2>&1 || true
}

results=()
declare -A ceiling_rps=() ceiling_p50=() ceiling_p99=() # by connections, "~N" when paced
have_ceiling=no

record() { # SETUP CALL CONNECTIONS RESULTLINE
  results+=("$1|$2|$3|$4")
}

ensure_ceiling() { # ORIGIN_OF_A_SEEDED_SERVER
  [ "$have_ceiling" = yes ] && return
  have_ceiling=yes
  curl -sk "$1/api/zarvocar/getLeaderboard?platform=web" >"$work/static/leaderboard.json"
  leaderboard_bytes=$(stat -c %s "$work/static/leaderboard.json")
  local r
  for c in $connection_counts; do
    r=$(measure get.lua "$c" "https://127.0.0.1:$ceiling_port/leaderboard.json")
    ceiling_rps[$c]=$(field rps "$r") ceiling_p50[$c]=$(field p50 "$r") ceiling_p99[$c]=$(field p99 "$r")
    record ceiling static "$c" "$r"
  done
  [ "$paced" = yes ] || return 0
  export BENCH_PACE_MS=$pace_ms
  r=$(measure get.lua $paced_connections "https://127.0.0.1:$ceiling_port/leaderboard.json")
  unset BENCH_PACE_MS
  local paced="~$paced_connections"
  ceiling_rps[$paced]=$(field rps "$r") ceiling_p50[$paced]=$(field p50 "$r")
  ceiling_p99[$paced]=$(field p99 "$r")
  record ceiling "static~" $paced_connections "$r"
}

# One call's row: SETUP CALL CONNECTIONS ORIGIN [~ for the paced row]
run_call() {
  [[ " $calls " == *" $2 "* ]] || return 0
  local script url=$4
  case $2 in
    getLeaderboard) script=get.lua url="$4/api/zarvocar/getLeaderboard?platform=web" ;;
    authenticate) script=authenticate.lua ;;
    startGame+endGame) script=startend.lua ;;
    register) script=signup.lua ;;
  esac
  settle_database
  record "$1" "$2${5:-}" "$3" "$(measure "$script" "$3" "$url")"
}

# Each measured run on PostgreSQL starts right after a checkpoint. Otherwise the log written
# by the set-ups before it forces one during the run (max_wal_size), and the full-page images
# written after it slowed the second PostgreSQL set-up of a run to a fraction of the first.
settle_database() {
  case $current_database in
    sqlite:*) ;;
    *) psql -qtAX "$current_database" -c CHECKPOINT >/dev/null 2>&1 || true ;;
  esac
}

run_calls() { # SETUP ORIGIN
  local call
  for c in $connection_counts; do
    for call in getLeaderboard authenticate startGame+endGame register; do
      run_call "$1" "$call" "$c" "$2"
    done
  done
  [ "$paced" = yes ] || return 0
  export BENCH_PACE_MS=$pace_ms
  for call in getLeaderboard authenticate startGame+endGame register; do
    run_call "$1" "$call" $paced_connections "$2" "~"
  done
  unset BENCH_PACE_MS
}

# perf record of the servers' CPUs while the calls are measured, when BENCH_PERF is set.
perf_pid=""
start_profile() { # SETUP
  [ -n "$perf_dir" ] || return 0
  mkdir -p "$perf_dir"
  # shellcheck disable=SC2086 # the options are words
  perf record $perf_options -C "$server_cpus" -o "$perf_dir/perf-$1.data" >/dev/null 2>&1 &
  perf_pid=$!
}
stop_profile() {
  [ -n "$perf_pid" ] || return 0
  kill -INT "$perf_pid" 2>/dev/null || true
  wait "$perf_pid" 2>/dev/null || true
  perf_pid=""
}

# Counts the reports stored, to hold against the reports answered "ok".
stored_reports() { # DATABASE
  case $1 in
    sqlite:*) sqlite3 "${1#sqlite:}" "SELECT COUNT(*) FROM games WHERE state = 'finished'" ;;
    *) psql -qtAX "$1" -c "SELECT COUNT(*) FROM games WHERE state = 'finished'" ;;
  esac
}

stored_accounts() { # DATABASE
  case $1 in
    sqlite:*) sqlite3 "${1#sqlite:}" "SELECT COUNT(*) FROM accounts" ;;
    *) psql -qtAX "$1" -c "SELECT COUNT(*) FROM accounts" ;;
  esac
}

# Calls per group commit over a set-up's run, from the instances' own /metrics.
group_commits() { # ORIGIN...
  local commits=0 calls=0 text
  for origin in "$@"; do
    case $origin in
      unix:*) text=$(curl -s --unix-socket "${origin#unix:}" http://localhost/metrics) ;;
      *) text=$(curl -sk "$origin/metrics") ;;
    esac
    commits=$((commits + $(sed -n 's/^zarvo_group_commits_total //p' <<<"$text")))
    calls=$((calls + $(sed -n 's/^zarvo_group_commit_calls_total //p' <<<"$text")))
  done
  awk -v a="$calls" -v b="$commits" 'BEGIN { printf "%d calls in %d commits (%.1f per commit)", a, b, (b > 0 ? a / b : 0) }'
}

run_setup() { # SETUP DATABASE ORIGIN [INSTANCE_ORIGIN...]
  local setup=$1 database=$2 origin=$3
  shift 3
  local instances=("$@")
  [ ${#instances[@]} -eq 0 ] && instances=("$origin")
  set -- "$setup" "$database" "$origin"
  current_database=$database
  seed "$3"
  ensure_ceiling "$3"
  local before accounts_before
  before=$(stored_reports "$2")
  accounts_before=$(stored_accounts "$2")
  start_profile "$1"
  run_calls "$1" "$3"
  stop_profile
  local after answered=0 created=0
  after=$(stored_reports "$2")
  for entry in "${results[@]}"; do
    IFS='|' read -r s call _ line <<<"$entry"
    if [ "$s" = "$1" ] && [ "${call%\~}" = startGame+endGame ]; then
      answered=$((answered + $(field reported "$line")))
    elif [ "$s" = "$1" ] && [ "${call%\~}" = register ]; then
      created=$((created + $(field created "$line")))
    fi
  done
  local accounts=""
  if [[ " $calls " == *" register "* ]]; then
    accounts="$created accounts answered \"Account created\", $(($(stored_accounts "$2") - accounts_before)) stored; "
  fi
  durability+=("$1: $answered reports answered \"ok\", $((after - before)) stored; $accounts$(group_commits "${instances[@]}")")
}

# The cluster tools/with-postgres.sh started, moved onto the servers' CPUs (the backends it
# forks later inherit that).
use_postgresql() {
  [ -n "${ZARVO_TEST_POSTGRES:-}" ] || return 1
  pg_address=$ZARVO_TEST_POSTGRES
  local postmaster
  postmaster=$(head -n 1 "$ZARVO_TEST_POSTGRES_CLUSTER/data/postmaster.pid" 2>/dev/null) || true
  [ -n "$postmaster" ] || { echo "run.sh: PostgreSQL is not running" >&2; return 1; }
  for pid in "$postmaster" $(pgrep -P "$postmaster"); do
    taskset -cp "$server_cpus" "$pid" >/dev/null || true
  done
}

durability=()
leaderboard_bytes=0
start_nginx $public_port $ceiling_port
have_pg=no pg_databases=0
for variant in "${variants[@]}"; do
label=${variant%%=*} server_binary=${variant#*=}
[ -n "$label" ] && label=":$label"
# The limits the binary knows get room for the load from one address; an older binary has none
# of them (and refuses settings it does not know).
hash_queue="" registration_caps="" address_cap=""
if grep -aq registrationsPerDay "$server_binary"; then
  hash_queue=', "queue": 1000'
  registration_caps=', "registrationsPerMinute": 1000000000, "registrationsPerDay": 1000000000'
fi
grep -aq maxConnectionsPerAddress "$server_binary" && address_cap=', "maxConnectionsPerAddress": 4000'
for setup_name in "${setups[@]}"; do
  setup=$setup_name
  case $setup in
    sqlite)
      start_server sqlite 127.0.0.1:$sqlite_port "sqlite:$work/bench$label.sqlite" yes
      run_setup "sqlite$label" "sqlite:$work/bench$label.sqlite" https://127.0.0.1:$sqlite_port
      stop_servers
      ;;
    postgresql | nginx)
      if [ $have_pg = no ]; then
        use_postgresql || { echo "run.sh: no PostgreSQL cluster" >&2; continue; }
        have_pg=yes
      fi
      # Each set-up starts from a database of its own, which the server gives its tables. An
      # emptied one kept the statistics of the set-up before, and its plans.
      pg_databases=$((pg_databases + 1))
      psql -qtAX "$ZARVO_TEST_POSTGRES" -c "CREATE DATABASE zarvo_bench_$pg_databases" >/dev/null
      pg_address="${ZARVO_TEST_POSTGRES%/*}/zarvo_bench_$pg_databases"
      if [ "$setup" = postgresql ]; then
        start_server pg1 127.0.0.1:$pg1_port "$pg_address" yes
        run_setup "postgresql$label" "$pg_address" https://127.0.0.1:$pg1_port
      else
        network_threads=$instance_threads
        if [ "$nginx_upstream" = unix ]; then
          instances=("unix:$work/pg1.sock" "unix:$work/pg2.sock")
        else
          instances=("127.0.0.1:$pg1_port" "127.0.0.1:$pg2_port")
        fi
        start_server pg1 "${instances[0]}" "$pg_address" no
        start_server pg2 "${instances[1]}" "$pg_address" no
        network_threads=2
        start_nginx $public_port $ceiling_port "${instances[@]}"
        origins=()
        for instance in "${instances[@]}"; do
          case $instance in unix:*) origins+=("$instance") ;; *) origins+=("http://$instance") ;; esac
        done
        run_setup "nginx$label" "$pg_address" https://127.0.0.1:$public_port "${origins[@]}"
        start_nginx $public_port $ceiling_port
      fi
      stop_servers
      ;;
    *) echo "run.sh: unknown set-up $setup (sqlite, postgresql, nginx)" >&2; exit 2 ;;
  esac
done
done

printf '\nzarvo-server on loopback, %ss per run, servers on CPUs %s, wrk on CPUs %s, load %s\n' \
  "$seconds" "$server_cpus" "$client_cpus" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'Ceiling: nginx serving the %s-byte leaderboard answer as a static file.\n\n' "$leaderboard_bytes"
printf '%-18s %-18s %6s %10s %9s %9s %7s %7s %7s %6s %7s\n' setup call conns req/s p50_ms p99_ms \
  x_rps x_p50 x_p99 errors cpu_us
for entry in "${results[@]}"; do
  IFS='|' read -r s call c line <<<"$entry"
  i=$c
  [ "${call%\~}" != "$call" ] && i="~$c"
  rps=$(field rps "$line") p50=$(field p50 "$line") p99=$(field p99 "$line")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
  printf '%-18s %-18s %6s %10s %9s %9s %7s %7s %7s %6s %7s\n' "$s" "$call" "$c" "$rps" "$p50" \
    "$p99" "$(ratio "$rps" "${ceiling_rps[$i]:-0}")" "$(ratio "$p50" "${ceiling_p50[$i]:-0}")" \
    "$(ratio "$p99" "${ceiling_p99[$i]:-0}")" "$(field errors "$line")" "$(field cpu_us "$line")"
done
printf '\nA start/report pair is two requests: pairs/s = req/s / 2. "~": paced, %s ms between a\n' "$pace_ms"
printf "connection's calls. x_: ratio to the ceiling's row with the same connections. cpu_us: the\n"
printf "servers' CPUs' busy time per request (the time the machine's host took away not counted).\n"
for line in "${durability[@]}"; do echo "Durable: $line"; done
