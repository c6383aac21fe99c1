#!/usr/bin/env bash
# Renders the pictures to look the art over by: a contact sheet of every theme's sprites and
# of the shared UI (docs/screenshots/art-<Theme>.png, art-ui.png), and a game in progress in
# every theme in both layouts (docs/screenshots/game-<Theme>-mobile.png / -web.png).
# Usage: tools/screenshots.sh [BUILD_DIR] (default build/release, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
if [ ! -x "$build/zarvo-tool" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target zarvo-tool zarvo_sounds -j "$(nproc)"
  build=build/release
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out=docs/screenshots
mkdir -p "$out"

for sheet in Pies Barriers Geometric Woods ui; do
  "$build/zarvo-tool" art-sheet "$sheet" "$out/art-$sheet.png"
done

# A run long enough for the climb to show platforms of every kind, boosters and enemies; the
# seed is chosen per theme for a busy view.
declare -A seeds=([Pies]=4 [Barriers]=3 [Geometric]=2 [Woods]=5)
for theme in Pies Barriers Geometric Woods; do
  for layout in mobile web; do
    "$build/zarvo-tool" sim --seed "${seeds[$theme]}" --seconds 3 --theme "$theme" \
      --layout "$layout" --screenshot "$out/game-$theme-$layout.png" >/dev/null 2>&1
  done
done
echo "screenshots in $out/"
