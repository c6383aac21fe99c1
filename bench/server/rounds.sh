#!/usr/bin/env bash
# Runs bench/server/run.sh BENCH_ROUNDS times (default 3) with the same settings and prints,
# for each row, the median over the rounds with the lowest and highest value. Every second
# round runs the builds (BENCH_SERVERS) and the set-ups in the reverse order, since on a
# machine whose speed drifts whatever runs later in a round is measured on another machine.
# The ratios to the ceiling are taken within each round first. Every round's own table and
# durability lines are kept in BENCH_ROUNDS_DIR (default: a new folder under /tmp).
#
#   BENCH_ROUNDS=5 BENCH_SERVERS="before=... after=..." bench/server/rounds.sh sqlite postgresql
set -euo pipefail
cd "$(dirname "$0")/../.."

rounds=${BENCH_ROUNDS:-3}
out=${BENCH_ROUNDS_DIR:-$(mktemp -d /tmp/zarvo-rounds.XXXXXX)}
mkdir -p "$out"
setups=("$@")
[ ${#setups[@]} -gt 0 ] || setups=(sqlite)
read -r -a servers <<<"${BENCH_SERVERS:-}"

reversed() { local i; for ((i = $# ; i > 0; i--)); do printf '%s ' "${!i}"; done; }

for ((round = 1; round <= rounds; round++)); do
  order_setups=("${setups[@]}") order_servers="${servers[*]:-}"
  if ((round % 2 == 0)); then
    read -r -a order_setups <<<"$(reversed "${setups[@]}")"
    [ ${#servers[@]} -gt 0 ] && order_servers=$(reversed "${servers[@]}")
  fi
  echo "rounds.sh: round $round of $rounds: ${order_setups[*]}${order_servers:+ with $order_servers}" >&2
  BENCH_SERVERS="${order_servers% }" bench/server/run.sh "${order_setups[@]}" >"$out/round-$round.txt"
done

# The rows of every round's table: setup call conns req/s p50 p99 x_rps x_p50 x_p99 errors
# cpu_us; the median of each figure per row, "low-high" beside it.
cat "$out"/round-*.txt | awk '
  $1 == "ceiling" || $1 ~ /:/ || $1 ~ /^(sqlite|postgresql|nginx)$/ {
    if (NF < 10 || $4 !~ /^[0-9.]+$/) next
    key = $1 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    count[key]++
    for (f = 4; f <= NF; f++) value[key, f, count[key]] = $f
    fields[key] = NF
  }
  function median(key, f,    i, j, k, t, a) {
    k = count[key]
    for (i = 1; i <= k; i++) a[i] = value[key, f, i] + 0
    for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    low = a[1]; high = a[k]
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    printf "%-18s %-18s %6s %21s %17s %15s %15s\n", "setup", "call", "conns", "req/s", "p99_ms", "x_rps", "cpu_us"
    for (i = 1; i <= n; i++) {
      key = order[i]; split(key, part, " ")
      m = median(key, 4); rps = sprintf("%.0f (%.0f-%.0f)", m, low, high)
      m = median(key, 6); p99 = sprintf("%.1f (%.1f-%.1f)", m, low, high)
      m = median(key, 7); x = sprintf("%.2f (%.2f-%.2f)", m, low, high)
      cpu = "-"
      if (fields[key] >= 11) { m = median(key, 11); cpu = sprintf("%.0f (%.0f-%.0f)", m, low, high) }
      printf "%-18s %-18s %6s %21s %17s %15s %15s\n", part[1], part[2], part[3], rps, p99, x, cpu
    }
  }'
printf '\nMedians over %s rounds (lowest-highest); each round in %s.\n' "$rounds" "$out"
grep -h '^Durable:' "$out"/round-*.txt || true
