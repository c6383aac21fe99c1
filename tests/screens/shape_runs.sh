#!/usr/bin/env bash
# Every screen of the app at every common screen shape, against a real development
# zarvo-server: one run of tests/screens/scripts/shapes.txt per shape walks the menu, the
# forms, the account screen, the settings, the theme selector, a game, its pause and game-over screens, the
# leaderboard and the no-lives notice, and checks each with expect-layout. Portrait and square
# shapes get the mobile layout, landscape ones the web layout.
#   shape_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR [SHAPE...]]
# With SCREENSHOT_DIR the screens are laid out in one contact sheet per layout,
# SCREENSHOT_DIR/shapes-mobile.png and shapes-web.png (a row per screen, a column per shape).
set -euo pipefail

if (($# < 4)); then
    echo "usage: shape_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR [SHAPE...]]" >&2
    exit 2
fi
source "$(dirname "$0")/common.sh"
start_server "$@"
shift $(($# < 5 ? $# : 5))
shapes=("$@")
((${#shapes[@]})) || shapes=(540x960 540x1170 720x1600 768x1024 800x800 1024x768 1280x720 1920x1080 2560x1080)

# At the top of the board: a login of the server's greatest length (32 characters) whose
# points have four digits, and no lives left.
longest=a_player_with_the_longest_name32
call register "$longest@zarvo.example" "$longest" secret1
call start "$longest" secret1 && call end "$longest" secret1 mobile 4999
call start "$longest" secret1 && call end "$longest" secret1 web 4999
call start "$longest" secret1

# Phone shapes run with a phone's unsafe margins (LEFT,RIGHT,TOP,BOTTOM pixels): a notch or
# camera hole on top and a home bar below, which every control must keep clear of.
declare -A insets=([540x1170]=0,0,88,34 [720x1600]=0,0,110,48)

run_shape() { # WIDTHxHEIGHT
    local shape=$1 width=${1%x*} height=${1#*x} layout=mobile
    ((width > height)) && layout=web
    local data=$work/data-$shape script
    script=$(script_for "$layout" shapes "s/PLAYER/s$shape/g; s/LONGEST/$longest/g; s/SHAPE/$shape/g" "$shape")
    mkdir -p "$data" "$work/shots"
    (cd "$work/shots" && ZARVO_DATA_DIR=$data "$zarvo" --headless --window "$shape" --safe-area "${insets[$shape]:-0,0,0,0}" --scene MenuScene \
        --script "$script" > "$work/$shape.log" 2>&1) || {
        echo "== $shape ($layout) failed:"
        grep -v '^\[info\]' "$work/$shape.log" | tail -30
        return 1
    }
    echo "== $shape ($layout): every screen passed expect-layout"
}

# Two shapes at a time: the runs mostly wait on the game clock and the server.
failed=0
for ((i = 0; i < ${#shapes[@]}; i += 2)); do
    pids=()
    for shape in "${shapes[@]:i:2}"; do
        run_shape "$shape" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
done
((failed == 0)) || exit 1

if [[ -n $shots ]]; then
    mkdir -p "$shots"
    # One sheet per layout: a row per screen, a column per shape.
    screens=(menu signin signin-error registration registration-error menu-signed-in account
        settings selector game paused gameover leaderboard nolives)
    for layout in mobile web; do
        columns=()
        for shape in "${shapes[@]}"; do
            w=${shape%x*} h=${shape#*x}
            if { [[ $layout == web ]] && ((w > h)); } || { [[ $layout == mobile ]] && ((w <= h)); }; then
                columns+=("$shape")
            fi
        done
        ((${#columns[@]})) || continue
        files=()
        for screen in "${screens[@]}"; do
            for shape in "${columns[@]}"; do
                files+=("$work/shots/shapes/$shape-$screen.png")
            done
        done
        "$tool" shot-sheet "$shots/shapes-$layout.png" "${#columns[@]}" "${files[@]}" > /dev/null
    done
fi
echo "all screens passed at ${shapes[*]}"
