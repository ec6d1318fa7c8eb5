#!/usr/bin/env bash
# The long run of the random input to the whole program (drive_random_input.sh):
#   bash tests/app/app_smoke/random_input_long.sh [seeds [inputs [first seed [jobs]]]]
# runs that many seeds (10) of that many inputs each (1,500) from the first
# seed (1), that many at a time (3), each on a virtual X server of its own,
# under openbox (VXN_SMOKE_WM= without a window manager), with the test
# build in build/test (VXN_BUILD names another). Each seed's output goes to
# <build>/app_random_input_long/seed-<n>; one line per seed tells its figures
# or its failure, and the run fails when a seed failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${VXN_BUILD:-$root/build/test}
seeds=${1:-10} steps=${2:-1500} first=${3:-1} jobs=${4:-3}
export VXN_SMOKE_WM=${VXN_SMOKE_WM-openbox}
export VXN_RADIO_SIMULATOR=$build/radio_simulator RANDOM_INPUT=$build/random_input VXN_BOX_TEXT=$build/box_text
export VXN_X_LOOK=$build/x_look
# A seed's inputs take some 0.2 s each; a loaded machine may take ten times
# as long, and the limit still ends a run that hangs.
export VXN_SMOKE_SECONDS=$((steps * 2 + 900))
for tool in "$build/vxn" "$VXN_RADIO_SIMULATOR" "$RANDOM_INPUT" "$VXN_BOX_TEXT" "$VXN_X_LOOK"; do
  [ -x "$tool" ] || { echo "missing $tool: build the tests first (bash scripts/test.sh)"; exit 1; }
done
long=$build/app_random_input_long
mkdir -p "$long"
run_seed() {
  VXN_RANDOM_FIRST_SEED=$1 VXN_RANDOM_SEEDS=1 VXN_RANDOM_STEPS=$steps \
    bash "$here/run.sh" "$build/vxn" "$root/resources/beside" "$long/seed-$1" drive_random_input.sh \
    >"$long/seed-$1.log" 2>&1
}
started=$SECONDS
for ((seed = first; seed < first + seeds; seed++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_seed "$seed" &
done
wait || true
failed=0
for ((seed = first; seed < first + seeds; seed++)); do
  if grep -q '^random input passed' "$long/seed-$seed.log"; then
    grep "^seed $seed: " "$long/seed-$seed.log" || true
  else
    failed=$((failed + 1))
    echo "seed $seed FAILED: $(grep -m1 '^FAIL' "$long/seed-$seed.log" || tail -1 "$long/seed-$seed.log") (see $long/seed-$seed.log)"
  fi
done
echo "$seeds seeds of $steps inputs${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM} in $((SECONDS - started)) s: $failed failed"
[ "$failed" = 0 ]
