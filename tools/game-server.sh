# Sourced by tools/play.sh and tools/play-web.sh: makes a work folder, `run`, and gives
#   start_game_server DATA [SERVER_ARGUMENTS...]
# which starts the local game server in the background (its log appended to DATA/server.log,
# its ready.json in `run`) and waits until it is ready. The server stops and the folder goes
# when the calling script exits.

run="$(mktemp -d)"
server_pid=""
trap stop_game_server EXIT

start_game_server() {
  local data="$1"
  shift
  build/release/zarvo-server --dev --data "$data" --ready-file "$run/ready.json" "$@" \
    >>"$data/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 150); do
    [ -s "$run/ready.json" ] && return 0
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "The game server did not start; its log: $data/server.log" >&2
      tail -n 20 "$data/server.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "The game server did not get ready in time." >&2
  exit 1
}

stop_game_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
