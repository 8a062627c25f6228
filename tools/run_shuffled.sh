#!/usr/bin/env bash
# Runs every test binary of a build folder whole, in one process each, with GoogleTest's
# shuffled order. CTest starts one process per test, which hides a suite that depends
# on what another left behind; this does not. The seeds are fixed and printed, so a
# failure repeats with: tools/run_shuffled.sh BUILD_DIR SEED
#   usage: run_shuffled.sh BUILD_DIR [SEED...]   (default seeds: 1 7 20240)
set -uo pipefail

build=${1:?usage: run_shuffled.sh BUILD_DIR [SEED...]}
shift
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 7 20240)

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

binaries=()
for b in "$build"/tests/test_*; do
  [ -x "$b" ] && [ -f "$b" ] && binaries+=("$b")
done
if [ ${#binaries[@]} -eq 0 ]; then
  echo "run_shuffled: no test binaries under $build/tests" >&2
  exit 1
fi

run_one() {
  local bin=$1 seed=$2 log=$3
  # From the binary's own folder, as CTest runs it.
  (cd "$(dirname "$bin")" && "./$(basename "$bin")" --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_brief=1) >"$log" 2>&1
}

jobs=${JOBS:-$(nproc)}
pids=()
names=()
passed=0
failed=0
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "---- FAILED: $name"
    tail -n 60 "$logs/$(echo "$name" | tr ' /=' '___').log"
  fi
}
for seed in "${seeds[@]}"; do
  for bin in "${binaries[@]}"; do
    name="$(basename "$bin") seed=$seed"
    run_one "$bin" "$seed" "$logs/$(echo "$name" | tr ' /=' '___').log" &
    pids+=($!)
    names+=("$name")
    [ ${#pids[@]} -ge "$jobs" ] && wait_one
  done
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done

echo "shuffled whole-binary runs (seeds ${seeds[*]}): $passed of $((passed + failed)) binary runs green"
[ "$failed" -eq 0 ]
