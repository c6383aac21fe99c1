#!/usr/bin/env bash
# Builds the browser build and puts the page together in build/web/site/ (the folder
# `zarvo-server --web-root` and the nginx site serve): index.html, and zarvo.js, zarvo.wasm
# and zarvo.data under names holding their content hash, each with .gz and .br copies.
#   tools/web-build.sh [NATIVE_PRESET]
# The game's sounds are rendered by a desktop build first (NATIVE_PRESET, default release).
# Prints the site folder (the last line).
set -euo pipefail
cd "$(dirname "$0")/.."

native="${1:-release}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${ZARVO_WEB_JOBS:-$(nproc)}"

# ZARVO_WEB_PREFIX names libraries built elsewhere; else tools/web-deps.sh makes (or finds) them.
prefix="${ZARVO_WEB_PREFIX:-$(tools/web-deps.sh | tail -n 1)}"
cmake --preset "$native" >/dev/null
cmake --build --preset "$native" -j "$jobs" --target zarvo_sounds >&2
# Libraries from another cache folder: what CMake found in the old one is forgotten.
fresh=()
if ! grep -qsx "ZARVO_WEB_PREFIX:PATH=$prefix" build/web/CMakeCache.txt; then
  fresh=(--fresh)
fi
cmake --preset web "${fresh[@]}" -DZARVO_WEB_PREFIX="$prefix" >/dev/null
cmake --build --preset web -j "$jobs" --target zarvo >&2

site=build/web/site
rm -rf "$site.new"
mkdir -p "$site.new"
declare -A named
for file in zarvo.js zarvo.wasm zarvo.data; do
  hash="$(sha256sum "build/web/$file" | cut -c1-16)"
  hashed="zarvo.$hash.${file#zarvo.}"
  cp "build/web/$file" "$site.new/$hashed"
  named[$file]="$hashed"
done
files="{\"zarvo.js\": \"${named[zarvo.js]}\", \"zarvo.wasm\": \"${named[zarvo.wasm]}\", \"zarvo.data\": \"${named[zarvo.data]}\"}"
sed "s|@ZARVO_FILES@|$files|" tools/web/index.html >"$site.new/index.html"
for file in "$site.new"/*; do
  gzip -9 -k -n "$file"
  brotli -q 9 -k "$file"
done
rm -rf "$site"
mv "$site.new" "$site"
echo "$site"
