#!/usr/bin/env bash
# `orvane basic-config` over a small and a large fleet of one simulator
# (1000 and 5000 devices by default), side by side, three rounds in
# alternating order: every device must answer, and the cost per device of
# the large fleet is set against the small one's (flat: a ratio near 1).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build orvane kav7420-sim KAV7420AP
SMALL=${SMALL:-1000}
LARGE=${LARGE:-5000}
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
dir=$(mktemp -d)
port=$((20000 + RANDOM % 20000))
net="127.$((100 + RANDOM % 100))"
# LARGE addresses from $net.0.1 on: the first SMALL of them are the small fleet.
address() { local i=$(( $1 )); echo "$net.$(( i / 256 )).$(( i % 256 ))"; }
"$BIN/kav7420-sim" --devices "$(address 1)-$(address "$LARGE")" --port "$port" --state "$dir/state" \
  > "$dir/sim.out" 2>&1 &
pid=$!
start=$(now)
for _ in $(seq 1200); do grep -q '^ready' "$dir/sim.out" && break; sleep 0.1; done
grep -q '^ready' "$dir/sim.out" || { cat "$dir/sim.out" >&2; exit 1; }
echo "simulator: $LARGE devices ready in $(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }') s," \
  "$(ls /proc/$pid/fd | wc -l) open files, $(awk '/VmRSS/ {print $2 / 1024 " MB"}' /proc/$pid/status)"
# run N: seconds for basic-config over the first N devices; fails unless all answered
run() {
  local n=$1 t0 t1 answered
  t0=$(now)
  "$BIN/orvane" basic-config "$(address 1)-$(address "$n")" --port "$port" --timeout 5000 --json > "$dir/out.json"
  t1=$(now)
  answered=$(grep -c '"answered": true' "$dir/out.json")
  [ "$answered" -eq "$n" ] || { echo "only $answered of $n devices answered" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
for round in 1 2 3; do
  if [ $((round % 2)) -eq 1 ]; then s=$(run "$SMALL"); l=$(run "$LARGE"); else l=$(run "$LARGE"); s=$(run "$SMALL"); fi
  per_s=$(awk -v t="$s" -v n="$SMALL" 'BEGIN { printf "%.3f", t * 1000 / n }')
  per_l=$(awk -v t="$l" -v n="$LARGE" 'BEGIN { printf "%.3f", t * 1000 / n }')
  echo "round $round: $SMALL devices ${s} s (${per_s} ms each) | $LARGE devices ${l} s (${per_l} ms each) |" \
    "cost per device large/small $(ratio "$per_l" "$per_s")"
done
