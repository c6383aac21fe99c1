#!/usr/bin/env bash
# Every binary answers --help (exit 0, on standard output, one line per flag) and --version
# (name, version and git revision); a flag it does not know prints the usage on standard error
# and exits 2, with nothing on standard output.
# Usage: command_line_habits.sh VERSION BINARY...
set -uo pipefail
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for binary in "$@"; do
    name=$(basename "$binary")
    "$binary" --help >"$work/out" 2>"$work/err"
    [ $? -eq 0 ] || fail "$name --help does not exit 0"
    [ -s "$work/err" ] && fail "$name --help writes to standard error"
    grep -q "^usage: $name " "$work/out" || fail "$name --help has no usage line"
    # The flags: the lines after "Options:" up to the next blank line, each "  --flag  text".
    flags=$(sed -n '/^Options:$/,/^$/p' "$work/out" | sed '1d;/^$/d')
    [ -n "$flags" ] || fail "$name --help lists no flags"
    bad=$(grep -v -E '^  -[^ ].*  +[^ ]' <<<"$flags")
    [ -z "$bad" ] || fail "$name --help: not one line per flag: $bad"
    grep -q -- '--version' <<<"$flags" || fail "$name --help does not list --version"

    "$binary" --version >"$work/out" 2>"$work/err"
    [ $? -eq 0 ] || fail "$name --version does not exit 0"
    grep -q -E "^$name $version \(git [^ )]+\)$" "$work/out" ||
        fail "$name --version says \"$(cat "$work/out")\""

    "$binary" --no-such-flag >"$work/out" 2>"$work/err"
    code=$?
    [ $code -eq 2 ] || fail "$name --no-such-flag exits $code, not 2"
    [ -s "$work/out" ] && fail "$name --no-such-flag writes to standard output"
    grep -q -- "--no-such-flag" "$work/err" || fail "$name --no-such-flag does not name the flag"
    grep -q "^usage: $name " "$work/err" || fail "$name --no-such-flag prints no usage"
done
[ $failures -eq 0 ] && echo "ok: $*"
exit $((failures > 0))
