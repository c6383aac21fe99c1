#!/usr/bin/env bash
# Attacks on one zarvo-server on loopback, and what a probe from another address and an
# honest player's running game see meanwhile, with the server's peak memory:
#   bench/server/attacks.sh
# Builds the release zarvo-server (or takes ATTACK_SERVER=BINARY, e.g. an older build to
# compare with) and runs bench/server/attacks.py: per set-up ("tls" then "plain",
# ATTACK_SETUPS) a baseline without attack, a trailer flood, 1,100 slow connections from one
# address (over TLS they never start a handshake), a registration flood from one address and
# a password-guessing run against the player's login from 16 addresses (ATTACK_NAMES, comma-
# separated, picks some), ATTACK_SECONDS (10) each, every one on a fresh SQLite database with
# the default settings. All traffic stays on 127.0.0.0/8; the trailer flood stops once the
# server's memory passes ATTACK_RSS_STOP_MB (1024). ATTACK_SERVER_CPUS and ATTACK_CLIENT_CPUS
# (CPU lists for taskset, e.g. "2,3" and "4-7") pin the server and the clients apart.
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in python3 openssl taskset; do
  command -v "$tool" >/dev/null || { echo "attacks.sh: $tool is missing" >&2; exit 1; }
done
# shellcheck source=bench/server/servers.sh
. bench/server/servers.sh
[ -n "${ATTACK_SERVER:-}" ] || ATTACK_SERVER=$(release_server)
export ATTACK_SERVER
ulimit -n 8192 2>/dev/null || { echo "attacks.sh: ulimit -n 8192 is not allowed" >&2; exit 1; }
exec python3 bench/server/attacks.py
