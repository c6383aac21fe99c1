#!/usr/bin/env bash
# tools/play.sh --web: builds the browser build and serves it with a local game server
# (HTTPS with its own certificate, its data in DATA), on 127.0.0.1:8443 when that is free,
# else on another free port; prints the address, opens it in the desktop's browser when
# there is one, and serves until Ctrl-C.
#   tools/play-web.sh DATA
set -euo pipefail
cd "$(dirname "$0")/.."
data="$1"

site="$(tools/web-build.sh release | tail -n 1)"
listen=127.0.0.1:8443
if (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then
  echo "127.0.0.1:8443 is taken; serving the browser build on another port."
  listen=127.0.0.1:0
fi
source tools/game-server.sh
start_game_server "$data" --listen "$listen" --web-root "$site"
port="$(sed -n 's/.*"port": *\([0-9]*\).*/\1/p' "$run/ready.json")"
address="https://127.0.0.1:$port/"
echo "The game is at $address (log: $data/server.log). Ctrl-C stops the server."
echo "The browser will warn about the server's own certificate ($data/dev/cert.pem): accept it"
echo "for this address, or import the certificate."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  xdg-open "$address" >/dev/null 2>&1 || true
fi
wait "$server_pid"
