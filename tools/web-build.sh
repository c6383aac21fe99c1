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
# Debian's emcc on Debian's Python (see tools/web-deps.sh).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
jobs="${ZARVO_WEB_JOBS:-$(nproc)}"

# ZARVO_WEB_PREFIX names libraries built elsewhere; else tools/web-deps.sh makes (or finds) them.
prefix="${ZARVO_WEB_PREFIX:-$(tools/web-deps.sh | tail -n 1)}"
cmake --preset "$native" >/dev/null
cmake --build --preset "$native" -j "$jobs" --target zarvo_sounds >&2

# The page's own copy of the sounds and themes (build/web/assets/): the music as Ogg Vorbis,
# about a sixteenth of the WAV's size, and the themes naming those files. A music file is
# encoded again only when its WAV is newer; the stamp changes (and the game is linked again
# with the new data) only when a copied byte does.
stage=build/web/assets
mkdir -p "$stage/audio" "$stage/themes"
find "$stage" -type f ! -name music.ogg -delete
(cd assets/audio && find . -name '*.wav' ! -name music.wav -exec cp -p --parents {} "$OLDPWD/$stage/audio/" \;)
for ogg in "$stage"/audio/*/music.ogg; do
  wav="assets/audio/${ogg#"$stage/audio/"}"
  [ -e "${wav%.ogg}.wav" ] || rm -f "$ogg"
done
for wav in assets/audio/*/music.wav; do
  ogg="$stage/audio/${wav#assets/audio/}"
  ogg="${ogg%.wav}.ogg"
  if [ ! -e "$ogg" ] || [ "$wav" -nt "$ogg" ]; then
    oggenc -Q -q 3 -o "$ogg.new" "$wav"
    mv "$ogg.new" "$ogg"
  fi
done
for theme in assets/themes/*.json; do
  sed 's|\(/music\)\.wav"|\1.ogg"|' "$theme" >"$stage/themes/${theme##*/}"
done
stamp=build/web/assets.stamp
sum="$(find "$stage" assets/art -type f | sort | xargs sha256sum | sha256sum)"
[ "$(cat "$stamp" 2>/dev/null)" = "$sum" ] || echo "$sum" >"$stamp"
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
