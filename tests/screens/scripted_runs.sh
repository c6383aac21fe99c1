#!/usr/bin/env bash
# End-to-end runs of the app against a real development zarvo-server, in the mobile (540x960)
# and the web (1280x720) layout: registration and sign-in with every form error, the account
# screen, a game with its reported results, the leaderboard, the rival marks of a game and the
# no-lives notice; the whole app from the launch screen (register, play until the lives are
# spent, another theme, music and sounds off, sign out); a start with unreadable record files; and taps on the pause screen, before and after
# switching windows, that reach the buttons and not the game.
#   scripted_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the screenshots of the runs are copied there.
set -euo pipefail

if (($# < 4)); then
    echo "usage: scripted_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]" >&2
    exit 2
fi
source "$(dirname "$0")/common.sh"
start_server "$@"

# Runs a script in the layout's data folder; the app opens the menu straight away, or with
# FIRST_SCENE "launch" at its launch screen as a player starts it, or with "game" in a game.
# SED_EXPRESSIONS name more logins of the script.
run() { # LAYOUT WINDOW NAME [FIRST_SCENE [SED_EXPRESSIONS]]
    local data=$work/data-$1 first=(--scene MenuScene)
    [[ ${4:-} == launch ]] && first=()
    [[ ${4:-} == game ]] && first=(--scene Game)
    mkdir -p "$data" "$work/shots"
    echo "== $1: $3"
    (cd "$work/shots" && ZARVO_DATA_DIR=$data "$zarvo" --headless --window "$2" "${first[@]}" \
        --script "$(script_for "$1" "$3" "${5:-}")" > "$work/$1-$3.log" 2>&1) || {
        grep -v '^\[info\]' "$work/$1-$3.log" | tail -20
        exit 1
    }
}

records() { # LAYOUT: the record files in the layout's data folder
    find "$work/data-$1" -maxdepth 1 -name '*.banana' -printf '%f\n' | sort | tr '\n' ' '
}

for layout in mobile web; do
    window=540x960
    [[ $layout == web ]] && window=1280x720
    champ=champ_$layout player=e2e_$layout
    call register "$champ@zarvo.example" "$champ" secret1
    run "$layout" "$window" account
    run "$layout" "$window" pause game
    # The top result and the player's best, reported as games the server granted.
    call start "$champ" secret1 && call end "$champ" secret1 "$layout" 5000
    call start "$player" secret1 && call end "$player" secret1 "$layout" 3000
    run "$layout" "$window" play
    # A best of 12 with two rivals above it.
    climber=climb_$layout
    for pair in "$climber:12" "ria_$layout:18" "rex_$layout:27"; do
        login=${pair%:*}
        call register "$login@zarvo.example" "$login" secret1
        call start "$login" secret1 && call end "$login" secret1 "$layout" "${pair#*:}"
    done
    run "$layout" "$window" rivals "" "s/CLIMBER/$climber/g; s/RIA/ria_$layout/g; s/REX/rex_$layout/g"
    # An account whose lives are all spent just now: the notice's "Next life in 20 min" counts
    # from the first of them, however long the runs before took.
    spent=spent_$layout
    call register "$spent@zarvo.example" "$spent" secret1
    for _ in 1 2 3; do call start "$spent" secret1; done
    run "$layout" "$window" nolives "" "s/CHAMP/$spent/g"

    # A fresh install: the whole app from the launch screen, ending signed out.
    rm -rf "$work/data-$layout"
    run "$layout" "$window" app launch
    if [[ -n $(records "$layout") ]]; then
        echo "signed out, yet record files are left: $(records "$layout")"
        exit 1
    fi

    # Record files that exist but cannot be read: the app starts signed out, says why in its
    # log and leaves both files as they are.
    printf 'not a record' > "$work/data-$layout/AuthorizationBean.banana"
    printf 'not a record' > "$work/data-$layout/UserInfoBean.banana"
    run "$layout" "$window" unreadable launch
    for record in AuthorizationBean UserInfoBean; do
        [[ $(cat "$work/data-$layout/$record.banana") == 'not a record' ]] || {
            echo "$record.banana was changed or removed"
            exit 1
        }
    done
    grep -q 'cannot be read, treated as signed out' "$work/$layout-unreadable.log" || {
        echo "the unreadable record files were not logged"
        exit 1
    }
done

if [[ -n $shots ]]; then
    mkdir -p "$shots"
    cp "$work"/shots/*.png "$shots"/
    # Each run of frames (the launch, games) becomes a short animation at half size, when
    # ImageMagick is there.
    if command -v convert > /dev/null; then
        for first in "$work"/shots/frames/*-00-*.png; do
            name=$(basename "$first" .png) # WHAT-00-LAYOUT
            what=${name%-00-*} layout=${name##*-00-}
            convert -delay 12 -loop 0 "$work/shots/frames/$what"-??-"$layout".png -resize 50% \
                -layers Optimize "$shots/$what-$layout.gif"
        done
    fi
fi
echo "all scripted runs passed"
