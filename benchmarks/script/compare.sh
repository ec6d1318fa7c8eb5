#!/usr/bin/env bash
# Runs each PascalScript workload of bench_script and the Lua program that
# repeats it, alternately, for a number of rounds, and prints the medians of
# both (CPU time, ms) and their ratio. The machine's load at the moment thus
# weighs on both sides alike. Given a processor number, both sides run
# pinned to that one core.
# Usage: compare.sh BENCH_DIR [ROUNDS] [CPU]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench="$1/bench_script"
rounds="${2:-5}"
pin=()
if [ -n "${3:-}" ]; then pin=(taskset -c "$3"); fi
lua=$(command -v lua5.4 || true)
if [ -z "$lua" ]; then
  echo "compare.sh: lua5.4 is not installed; no comparison" >&2
  exit 0
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-28s %10s %10s %7s\n' workload "ours ms" "lua ms" ratio
for pair in Loop:loop Strings:strings Fibonacci:fib; do
  name=BM_PascalScript${pair%%:*}
  ours=() theirs=()
  for ((r = 0; r < rounds; r++)); do
    ours+=("$("${pin[@]}" "$bench" --benchmark_filter="^$name/" --benchmark_format=csv \
      --benchmark_report_aggregates_only=true 2>/dev/null |
      awk -F, -v n="\"$name/" 'index($1, n) == 1 && $1 ~ /_median"$/ { print $4 }')")
    theirs+=("$("${pin[@]}" "$lua" "$here/${pair#*:}.lua" | awk '{ print $3 }')")
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  printf '%-28s %10.1f %10.1f %7.2f\n' "$name" "$o" "$t" "$(awk -v o="$o" -v t="$t" 'BEGIN { print o / t }')"
done
