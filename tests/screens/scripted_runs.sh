#!/usr/bin/env bash
# End-to-end runs of the app against a real development zarvo-server, in the mobile (540x960)
# and the web (1280x720) layout: registration and sign-in with every form error, a game with
# its reported results, the leaderboard and the no-lives notice; the whole app from the launch
# screen (register, play until the lives are spent, another theme, music and sounds off, sign
# out); a start with unreadable record files; and taps on the pause screen, before and after
# switching windows, that reach the buttons and not the game.
#   scripted_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the screenshots of the runs are copied there.
set -euo pipefail

if (($# < 4)); then
    echo "usage: scripted_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]" >&2
    exit 2
fi
# Each binary with the build target that makes it.
for pair in "$1:zarvo" "$2:zarvo-server" "$3:zarvo-tool"; do
    binary=${pair%:*} target=${pair##*:}
    if [[ ! -x $binary ]]; then
        echo "scripted_runs.sh: $binary is missing: build the target first (cmake --build <build dir> --target $target)" >&2
        exit 1
    fi
done

zarvo=$(realpath "$1") server=$(realpath "$2") tool=$(realpath "$3") source=$(realpath "$4")
shots=${5:+$(realpath -m "$5")}
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-screens-e2e-XXXXXX")
server_pid=
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

client_key=$(sed -n 's/.*"clientKey": *"\([^"]*\)".*/\1/p' "$source/config/client.json")
# Cheap password hashing: the runs sign in many times. Three lives make them run out soon.
printf '{"clientKey":"%s","passwordHash":{"opsLimit":1,"memLimitBytes":8192},"rules":{"startAppLives":3,"registrationsPerMinute":1000}}\n' \
    "$client_key" > "$work/server.json"
"$server" --config "$work/server.json" --dev --data "$work/server" --listen 127.0.0.1:0 \
    --ready-file "$work/ready.json" > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do
    [[ -s $work/ready.json ]] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
    sleep 0.1
done
url=$(sed -n 's/.*"url": *"\([^"]*\)".*/\1/p' "$work/ready.json")
cert=$(sed -n 's/.*"certificate": *"\([^"]*\)".*/\1/p' "$work/ready.json")
sed -e "s#\"serverBaseUrl\": *\"[^\"]*\"#\"serverBaseUrl\": \"$url\"#" \
    -e "s#\"caFile\": *\"[^\"]*\"#\"caFile\": \"$cert\"#" \
    "$source/config/client.json" > "$work/client.json"
export ZARVO_CLIENT_CONFIG=$work/client.json SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

call() {
    "$tool" call "$@" > "$work/call.log" 2>&1 || { cat "$work/call.log"; exit 1; }
}

# The scripts are written for the mobile layout; the web ones differ in their paths and in the
# lines marked @web instead of @mobile. PLAYER and CHAMP become logins of the layout (PLAYER
# of the whole-app run is a newcomer).
script_for() { # LAYOUT NAME
    local file=$work/$1-$2.txt player=e2e_$1
    [[ $2 == app ]] && player=rookie_$1
    if [[ $1 == mobile ]]; then
        sed -e '/^@web /d; s/^@mobile //' \
            -e "s/PLAYER/$player/g; s/CHAMP/champ_mobile/g" "$source/tests/screens/scripts/$2.txt" > "$file"
    else
        sed -e '/^@mobile /d; s/^@web //' \
            -e 's#MobileCanvases/#WebCanvases/#g; s#MobileCanvas/#WebCanvas/#g' \
            -e 's#/SafeAreaPanel##g; s#/SafeArea/#/#g; s#/LifeCounterCanvas##g; s#-mobile\.png#-web.png#g' \
            -e "s/PLAYER/$player/g; s/CHAMP/champ_web/g" "$source/tests/screens/scripts/$2.txt" > "$file"
    fi
    echo "$file"
}

# Runs a script in the layout's data folder; the app opens the menu straight away, or with
# FIRST_SCENE "launch" at its launch screen as a player starts it, or with "game" in a game.
run() { # LAYOUT WINDOW NAME [FIRST_SCENE]
    local data=$work/data-$1 first=(--scene MenuScene)
    [[ ${4:-} == launch ]] && first=()
    [[ ${4:-} == game ]] && first=(--scene Game)
    mkdir -p "$data" "$work/shots"
    echo "== $1: $3"
    (cd "$work/shots" && ZARVO_DATA_DIR=$data "$zarvo" --headless --window "$2" "${first[@]}" \
        --script "$(script_for "$1" "$3")" > "$work/$1-$3.log" 2>&1) || {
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
    for _ in 1 2; do call start "$champ" secret1; done
    run "$layout" "$window" nolives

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
