#!/usr/bin/env bash
# Builds the three Debian packages from a build tree (uncompressed, to stay cheap), unpacks
# them into a scratch root and runs the programs from there as a player and an operator
# would: --version and --help, a headless game that must find its content in the unpacked
# tree (and fail, naming that tree, once the content is gone), a headless simulation through
# the tool, and the server answering /healthz.
# Usage: package_install.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$(realpath "$1")
cpack=${2:-cpack}
work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/debs" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
root=$work/root
for package in zarvo zarvo-server zarvo-tool; do
    deb=$(ls "$work"/debs/"${package}"_*.deb 2>/dev/null) || fail "no package $package"
    dpkg-deb -x "$deb" "$root"
    # The libraries come from dpkg-shlibdeps: the C library is always among them.
    dpkg-deb -f "$deb" Depends | grep -q "libc6 (>=" || fail "$package has no computed Depends"
done
dpkg-deb -f "$work"/debs/zarvo-server_*.deb Depends | grep -q "libsqlite3" ||
    fail "zarvo-server does not depend on SQLite"

prefix=$(dirname "$(dirname "$(find "$root" -path '*/games/zarvo' -type f)")")
[ -d "$prefix/share/zarvo/assets/audio" ] || fail "the rendered sounds are not packaged"
for file in share/man/man6/zarvo.6.gz share/man/man8/zarvo-server.8.gz \
    share/man/man1/zarvo-tool.1.gz share/zarvo/client.json; do
    [ -s "$prefix/$file" ] || fail "$file is not packaged"
done

"$prefix/games/zarvo" --version | grep -q "^zarvo " || fail "zarvo --version"
"$prefix/sbin/zarvo-server" --help | grep -q "^usage: zarvo-server" || fail "zarvo-server --help"
"$prefix/bin/zarvo-tool" --help | grep -q "^usage: zarvo-tool" || fail "zarvo-tool --help"

# A headless game, in a home of its own, with nothing pointing at the source tree.
export HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ZARVO_ASSETS_DIR ZARVO_CLIENT_CONFIG ZARVO_DATA_DIR XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME"
printf 'wait 0.3\nscreenshot %s\nquit\n' "$work/game.png" >"$work/game.txt"
(cd "$work" && "$prefix/games/zarvo" --headless --scene Game --script "$work/game.txt") \
    >"$work/game.log" 2>&1 || {
    cat "$work/game.log" >&2
    fail "the installed game does not play"
}
[ -s "$work/game.png" ] || fail "the installed game drew nothing"
[ -f "$HOME/.local/share/zarvo/prefs.json" ] || fail "the game keeps no preferences in XDG_DATA_HOME"
"$prefix/bin/zarvo-tool" sim --seed 1 --seconds 2 | grep -q '"maxHeight"' ||
    fail "the installed tool cannot play a headless game"

mv "$prefix/share/zarvo/assets/themes" "$work/themes"
if (cd "$work" && "$prefix/games/zarvo" --headless --scene Game --script "$work/game.txt") \
    >"$work/game.log" 2>&1; then
    fail "the game played without its installed themes: it reads content from elsewhere"
fi
grep -q "$prefix/share/zarvo/assets/themes" "$work/game.log" ||
    fail "the game without themes does not name the installed folder: $(cat "$work/game.log")"
mv "$work/themes" "$prefix/share/zarvo/assets/themes"

# The packaged server, on a free port, answers its health check.
cat >"$work/server.json" <<JSON
{"listen": "127.0.0.1:0", "dataDir": "$work/server", "clientKey": "package-test-client-key-0123456"}
JSON
"$prefix/sbin/zarvo-server" --config "$work/server.json" --ready-file "$work/ready.json" \
    >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/ready.json" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "the server stopped: $(cat "$work/server.log")"
    sleep 0.1
done
port=$(sed 's/.*"port":\([0-9]*\).*/\1/' "$work/ready.json")
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /healthz HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n' >&3
answer=$(cat <&3)
grep -q "HTTP/1.1 200" <<<"$answer" || fail "/healthz answered: $answer"
echo "ok: packages unpacked and run from $prefix"
