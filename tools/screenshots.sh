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

# Half a minute of a game the bot plays: the climb has reached the wider gaps and the mix of
# platform kinds; the seed is chosen per theme for a view with an enemy or a booster in it.
declare -A seeds=([Pies]=1 [Barriers]=1 [Geometric]=3 [Woods]=6)
for theme in Pies Barriers Geometric Woods; do
  for layout in mobile web; do
    "$build/zarvo-tool" sim --bot --seed "${seeds[$theme]}" --seconds 30 --theme "$theme" \
      --layout "$layout" --screenshot "$out/game-$theme-$layout.png" >/dev/null 2>&1 ||
      { echo "tools/screenshots.sh: the $theme $layout game did not run" >&2; exit 1; }
  done
done
echo "screenshots in $out/"
