#!/usr/bin/env bash
# End-to-end runs of the screens against a real development zarvo-server: registration and
# sign-in with every form error, a game with its reported results, the leaderboard and the
# no-lives notice, in the mobile (540x960) and the web (1280x720) layout.
#   scripted_runs.sh ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the screenshots of the runs are copied there.
set -euo pipefail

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
# Cheap password hashing: the runs sign in many times.
printf '{"clientKey":"%s","passwordHash":{"opsLimit":1,"memLimitBytes":8192}}\n' \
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

# The scripts are written for the mobile layout; the web ones differ only in their paths.
script_for() { # LAYOUT NAME
    local file=$work/$1-$2.txt
    if [[ $1 == mobile ]]; then
        sed -e "s/PLAYER/e2e_mobile/g; s/CHAMP/champ_mobile/g" "$source/tests/screens/scripts/$2.txt" > "$file"
    else
        sed -e 's#MobileCanvases/#WebCanvases/#g; s#MobileCanvas/#WebCanvas/#g' \
            -e 's#/SafeAreaPanel##g; s#/LifeCounterCanvas##g; s#-mobile\.png#-web.png#g' \
            -e "s/PLAYER/e2e_web/g; s/CHAMP/champ_web/g" "$source/tests/screens/scripts/$2.txt" > "$file"
    fi
    echo "$file"
}

run() { # LAYOUT WINDOW NAME
    local data=$work/data-$1
    mkdir -p "$data" "$work/shots"
    echo "== $1: $3"
    (cd "$work/shots" && ZARVO_DATA_DIR=$data "$zarvo" --headless --window "$2" --scene MenuScene \
        --script "$(script_for "$1" "$3")" > "$work/$1-$3.log" 2>&1) || {
        grep -v '^\[info\]' "$work/$1-$3.log" | tail -20
        exit 1
    }
}

for layout in mobile web; do
    window=540x960
    [[ $layout == web ]] && window=1280x720
    champ=champ_$layout player=e2e_$layout
    call register "$champ@zarvo.example" "$champ" secret1
    run "$layout" "$window" account
    # The top result and the player's best, reported as games the server granted.
    call start "$champ" secret1 && call end "$champ" secret1 "$layout" 5000
    call start "$player" secret1 && call end "$player" secret1 "$layout" 3000
    run "$layout" "$window" play
    for _ in 1 2 3 4; do call start "$champ" secret1; done
    run "$layout" "$window" nolives
done

if [[ -n $shots ]]; then
    mkdir -p "$shots"
    cp "$work"/shots/*.png "$shots"/
fi
echo "all scripted runs passed"
