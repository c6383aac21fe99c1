#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs and lacks. As root it runs apt-get;
# otherwise it prints the exact command to run and fails. With --bench it also installs what
# the load benchmark (bench/server/run.sh), the CPU figures in a window (bench/app/cpu.sh) and
# profiling need.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config git
  # engine: window, drawing, audio, text, physics, JSON, crypto, HTTP
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  # server
  libboost-dev libsqlite3-dev libsodium-dev libpqxx-dev libpq-dev libicu-dev libjemalloc-dev
  # server tests: a throw-away PostgreSQL cluster (tools/with-postgres.sh)
  postgresql
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # install and packages: icons rendered from SVG, Debian packages (dpkg-shlibdeps)
  librsvg2-bin dpkg-dev
  # the browser build (tools/web-build.sh: emscripten, its JavaScript optimiser's parser,
  # compressed copies, its music as Ogg Vorbis; dpkg-dev above unpacks Debian's sources of
  # the libraries) and its tests in a real browser
  emscripten node-acorn brotli vorbis-tools chromium python3-websocket openssl
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(wrk nginx-light linux-perf curl sqlite3 postgresql-client xvfb)
fi
if [ "${ZARVO_EXTRA_PACKAGES:-}" != "" ]; then
  read -r -a extra <<<"$ZARVO_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
