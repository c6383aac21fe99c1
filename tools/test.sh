#!/usr/bin/env bash
# Builds the debug build with AddressSanitizer and UBSan and the browser build, and runs the
# whole test suite (with a PostgreSQL server of its own for the server's tests, and headless
# Chromium for the browser build's).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
# The browser build, for the browser tests (BrowserRuns); its libraries come from a cache.
tools/web-build.sh debug >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The server's API tests run on SQLite and on a throw-away PostgreSQL cluster.
tools/with-postgres.sh ctest --preset debug -j "$jobs"

# Each libFuzzer target for about 20 seconds (tools/fuzz.sh SECONDS runs them longer).
tools/fuzz.sh 20
