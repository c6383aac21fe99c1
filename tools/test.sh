#!/usr/bin/env bash
# Builds the debug build with AddressSanitizer and UBSan and the browser build, and runs the
# whole test suite (with a PostgreSQL server of its own for the server's tests, and headless
# Chromium for the browser build's).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step says in the log how long it took ("test.sh: STEP took M min S s").
step() {
  local name="$1" start=$SECONDS
  shift
  echo "test.sh: $name"
  "$@"
  local took=$((SECONDS - start))
  echo "test.sh: $name took $((took / 60)) min $((took % 60)) s"
}

step "packages" tools/deps.sh
jobs=$(nproc)
# The browser build, for the browser tests (BrowserRuns), links libraries from a cache
# (tools/web-deps.sh). When the cache lacks them they build beside the debug build: much of
# their build is configure checks, one process at a time.
mkdir -p build
web_deps_log=build/web-deps.log
tools/web-deps.sh >"$web_deps_log" 2>&1 &
web_deps=$!
trap 'kill "$web_deps" 2>/dev/null || true' EXIT

debug_build() {
  cmake --preset debug >/dev/null
  cmake --build --preset debug -j "$jobs"
}

wait_for_web_libraries() {
  local status=0
  wait "$web_deps" || status=$?
  cat "$web_deps_log"
  return "$status"
}

browser_build() {
  ZARVO_WEB_PREFIX="$(tail -n 1 "$web_deps_log")" tools/web-build.sh debug >/dev/null
}

step "debug build" debug_build
step "browser libraries" wait_for_web_libraries
step "browser build" browser_build
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The server's API tests run on SQLite and on a throw-away PostgreSQL cluster.
step "tests" tools/with-postgres.sh ctest --preset debug -j "$jobs"

# Each libFuzzer target for about 20 seconds (tools/fuzz.sh SECONDS runs them longer).
step "fuzzers" tools/fuzz.sh 20
