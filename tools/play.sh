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
source tools/game-server.sh
if (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then
  echo "Using the game server that already listens on 127.0.0.1:8443."
else
  start_game_server "$data"
  echo "Started the game server on 127.0.0.1:8443 (log: $data/server.log)."
fi

# The game trusts the local server's own certificate through a copy of its settings.
cert="$data/dev/cert.pem"
sed "s#\"caFile\": *\"[^\"]*\"#\"caFile\": \"${cert//#/\\#}\"#" config/client.json >"$run/client.json"
ZARVO_CLIENT_CONFIG="$run/client.json" build/release/zarvo "$@"
