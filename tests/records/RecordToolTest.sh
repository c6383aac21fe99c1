#!/usr/bin/env bash
# zarvo-tool record: a record written from JSON dumps back as the same JSON, also under
# overridden pass phrase and salt; bad input gives one line on standard error and status 1.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs the tool with standard input from $input; expects status 1, one line on standard
# error and nothing on standard output.
expect_error() {
    local out status
    out=$(printf '%s' "$input" | "$tool" "$@" 2>"$dir/err")
    status=$?
    [ "$status" = 1 ] || fail "status $status for: $*"
    [ -z "$out" ] || fail "output for: $*"
    [ "$(wc -l <"$dir/err")" = 1 ] || fail "not one error line for: $*: $(cat "$dir/err")"
}

user='{"type":"UserInfoBean","fields":{"id":-5,"login":"Zoë \"q\"","wallet":null,"email":"a@b.c","emailVerified":true,"lives":3,"appLives":2147483647,"sumAppLives":0,"totalPoints":-2147483648,"referralCode":null}}'
echo "$user" | "$tool" record write UserInfoBean "$dir/u.banana" || fail "write"
[ "$("$tool" record dump "$dir/u.banana")" = "$user" ] || fail "user round trip"

salt=00112233445566778899aabbccddeeff
echo '{"fields":{"login":"ann"}}' |
    "$tool" record write AuthorizationBean "$dir/a.banana" --pass otherpas --salt-hex $salt ||
    fail "write with overrides"
auth='{"type":"AuthorizationBean","fields":{"login":"ann","password":null,"key":null,"referralCode":null}}'
[ "$("$tool" record dump --pass otherpas --salt-hex $salt "$dir/a.banana")" = "$auth" ] ||
    fail "credentials round trip with overrides"

input=''
expect_error record dump "$dir/a.banana"
expect_error record dump "$dir/missing.banana"
head -c 31 "$dir/u.banana" >"$dir/cut.banana"
expect_error record dump "$dir/cut.banana"
expect_error record dump "$dir/u.banana" --salt-hex 0011
input='<html>'
expect_error record write UserInfoBean "$dir/new.banana"
input='{"fields":{"lives":"3"}}'
expect_error record write UserInfoBean "$dir/new.banana"
input='{"fields":{"login":"x","wallet":"w"}}'
expect_error record write AuthorizationBean "$dir/new.banana"
input='{"type":"UserInfoBean","fields":{}}'
expect_error record write AuthorizationBean "$dir/new.banana"
expect_error record write RegistrationBean "$dir/new.banana"
[ ! -e "$dir/new.banana" ] || fail "a refused write left a file"
echo PASS
