#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, preset "fuzz") and runs each for SECONDS (default 20),
# starting from its seeds in fuzz/<area>/corpus/<target>/ (a target is run when that folder
# exists). New inputs go to build/fuzz/corpus/<target>/, crashes to build/fuzz/artifacts/;
# the seeds in the repository are never changed.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
seeds=(fuzz/*/corpus/*/)
targets=()
for dir in "${seeds[@]}"; do
    targets+=("$(basename "$dir")")
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

mkdir -p build/fuzz/artifacts
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    mkdir -p "build/fuzz/corpus/$target"
    log="build/fuzz/$target.log"
    if ! "build/fuzz/fuzz/$target" "build/fuzz/corpus/$target" "${seeds[$i]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/artifacts/ >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $target failed; the input is in build/fuzz/artifacts/, the log in $log"
        exit 1
    fi
    echo "fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
done
