# What the scripted runs share, sourced by scripted_runs.sh and shape_runs.sh: the check of
# the binaries, a development zarvo-server on a free port with cheap password hashing and three
# lives per account (stopped on exit with the work folder), the client settings that reach it,
# `call` (zarvo-tool call, its output shown on failure) and `script_for` (a script of
# tests/screens/scripts in one layout).
#   start_server ZARVO ZARVO_SERVER ZARVO_TOOL SOURCE_DIR [SCREENSHOT_DIR]
# sets zarvo, server, tool, source, shots and work. With KEEP_WORK=1 the work folder (logs,
# every screenshot) stays for a look, and its path is printed.

start_server() {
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
        if [[ -n ${KEEP_WORK:-} ]]; then
            echo "work folder kept: $work"
        else
            rm -rf "$work"
        fi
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
}

call() {
    "$tool" call "$@" > "$work/call.log" 2>&1 || { cat "$work/call.log"; exit 1; }
}

# A script of tests/screens/scripts in one layout (layout_script.py). PLAYER and CHAMP become
# logins of the layout (PLAYER of the whole-app run is a newcomer).
# A third argument is more sed expressions for the script (run first), a fourth a tag for the
# file of the script (for runs of one script in one layout at the same time).
script_for() { # LAYOUT NAME [SED_EXPRESSIONS [TAG]]
    local file=$work/$1-$2${4:+-$4}.txt player=e2e_$1 extra=${3:-}
    [[ $2 == app ]] && player=rookie_$1
    sed -e "$extra" "$source/tests/screens/scripts/$2.txt" |
        "$source/tests/screens/layout_script.py" "$1" "$player" "champ_$1" > "$file"
    echo "$file"
}
