#!/usr/bin/env bash
# Builds the release build, starts the local game server (HTTPS with its own certificate, on
# its embedded database) unless one already listens on 127.0.0.1:8443, then starts the game
# pointed at it and trusting its certificate. The server it started stops when the game
# closes. Extra arguments go to the game.
#   tools/play.sh --web   builds the browser build too and serves it with the game server,
#                         prints the address and opens it in a browser when there is one;
#                         Ctrl-C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zarvo zarvo-server

data="${ZARVO_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/zarvo-server}"
mkdir -p "$data"
if [ "${1:-}" = "--web" ]; then
  exec tools/play-web.sh "$data"
fi
run="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT

if (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then
  echo "Using the game server that already listens on 127.0.0.1:8443."
else
  build/release/zarvo-server --dev --data "$data" --ready-file "$run/ready.json" \
    >>"$data/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 150); do
    [ -s "$run/ready.json" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "The game server did not start; its log: $data/server.log" >&2
      tail -n 20 "$data/server.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  [ -s "$run/ready.json" ] || { echo "The game server did not get ready in time." >&2; exit 1; }
  echo "Started the game server on 127.0.0.1:8443 (log: $data/server.log)."
fi

# The game trusts the local server's own certificate through a copy of its settings.
cert="$data/dev/cert.pem"
sed "s#\"caFile\": *\"[^\"]*\"#\"caFile\": \"${cert//#/\\#}\"#" config/client.json >"$run/client.json"
ZARVO_CLIENT_CONFIG="$run/client.json" build/release/zarvo "$@"
