#!/usr/bin/env bash
# The game's CPU use in a real window: a virtual X server (Xvfb), SDL's software renderer, a
# 540x960 window unless asked, no game server. For each screen it starts the game on it, waits
# until the screen is up and settled (the script takes a picture then), and measures the
# process's CPU time over the next SECONDS of wall time, as a share of one core.
#   bench/app/cpu.sh [ZARVO] [SECONDS] [WIDTHxHEIGHT]
# (ZARVO defaults to build/release/zarvo, the window to 540x960; 1280x720 shows the web layout)
# Screens: the menu, a game being played (the car bouncing, nobody steering) and the
# game-over screen.
set -euo pipefail
cd "$(dirname "$0")/../.."
zarvo=$(realpath "${1:-build/release/zarvo}")
seconds=${2:-8}
window=${3:-540x960}
[[ $window =~ ^[0-9]+x[0-9]+$ ]] || { echo "cpu.sh: the window is WIDTHxHEIGHT, not $window" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "cpu.sh: Xvfb is missing: tools/deps.sh --bench" >&2; exit 1; }
[[ -x $zarvo ]] || { echo "cpu.sh: $zarvo is missing: cmake --build --preset release --target zarvo" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-cpu-XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "cpu.sh: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { # PID: user + system time in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# NAME SCENE SCRIPT-LINES...: the script ends with a picture once the screen is up, then waits.
measure() {
    local name=$1 scene=$2
    shift 2
    { printf '%s\n' "$@"; printf 'screenshot %s\nwait %s\nquit\n' "$work/$name-up.png" $((seconds + 30)); } > "$work/$name.txt"
    mkdir -p "$work/data-$name"
    DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
        ZARVO_DATA_DIR=$work/data-$name \
        "$zarvo" --scene "$scene" --window "$window" --script "$work/$name.txt" > "$work/$name.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 1200); do
        [[ -e $work/$name-up.png ]] && break
        kill -0 "$game_pid" 2>/dev/null || { echo "$name: the game ended early"; tail -5 "$work/$name.log"; exit 1; }
        sleep 0.1
    done
    [[ -e $work/$name-up.png ]] || { echo "$name: the screen never came up"; exit 1; }
    local start end
    start=$(cpu_ticks "$game_pid")
    sleep "$seconds"
    end=$(cpu_ticks "$game_pid")
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    awk -v n="$name" -v d=$((end - start)) -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%-10s %5.1f %% of one core\n", n, 100 * d / t / s }'
}

echo "CPU over ${seconds} s in a $window window (Xvfb, software renderer): $zarvo"
measure menu MenuScene "wait 3"
measure playing Game "wait 2"
# A window wider than tall shows the web layout.
layout=MobileCanvas
(( ${window%x*} > ${window#*x} )) && layout=WebCanvas
measure gameover Game "tilt 1" "wait-active $layout/GameOverCanvas true 60" "wait 2"
