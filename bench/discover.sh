#!/usr/bin/env bash
# `orvane discover` against a plain asynchronous net-snmp sweep
# (discover-sweep) of the same addresses, side by side, three rounds in
# alternating order:
#   mixed:   ADDRESSES addresses (4096) of which DEVICES (1000) are simulated
#            devices and the rest silent;
#   devices: the DEVICES addresses alone, where nothing waits for a time-out,
#            so the ratio is that of the work per answer.
# Both sweep with the same window (WINDOW requests in flight, 256), time-out
# (TIMEOUT_MS, 500) and retries (RETRIES, 1); every device must be found by
# both.  Both times are of whole processes: orvane also starts Qt and loads
# the module, which the devices round shows beside it (`orvane caps`).
#
# Silent addresses here are loopback addresses nobody serves: the kernel
# answers a datagram to them with ICMP port unreachable at once, but neither
# sweep sees it (their sockets are not connected and ask for no errors), so
# each silent address costs its full time-out and retries in both, as a
# host that is not there costs on a real network.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build orvane kav7420-sim KAV7420AP discover-sweep
ADDRESSES=${ADDRESSES:-4096}
DEVICES=${DEVICES:-1000}
WINDOW=${WINDOW:-256}
TIMEOUT_MS=${TIMEOUT_MS:-500}
RETRIES=${RETRIES:-1}
MODEL_ID=1.3.6.1.4.1.32473.10.37.38
[ "$DEVICES" -le "$ADDRESSES" ] || { echo "DEVICES must not exceed ADDRESSES" >&2; exit 2; }
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
dir=$(mktemp -d)
port=$(free_port udp)
net="127.$((100 + RANDOM % 100))"
# Address i (1..ADDRESSES) is $net.(i/256).(i%256); the devices are spread
# evenly over them, never on a .0 or .255.
address() { local i=$(( $1 )); echo "$net.$(( i / 256 )).$(( i % 256 ))"; }
devices=() i=0 step=$(( ADDRESSES / DEVICES ))
while [ ${#devices[@]} -lt "$DEVICES" ]; do
  i=$(( i + 1 ))
  [ $(( (i - 1) % step )) -eq 0 ] || continue
  last=$(( i % 256 ))
  [ "$last" -eq 0 ] || [ "$last" -eq 255 ] && continue
  devices+=("$(address "$i")")
done
device_list=$(IFS=,; echo "${devices[*]}")
printf '%s\n' "${devices[@]}" > "$dir/devices.txt"
"$BIN/kav7420-sim" --devices "$device_list" --port "$port" --state "$dir/state" > "$dir/sim.out" 2>&1 &
pid=$!
for _ in $(seq 1200); do grep -q '^ready' "$dir/sim.out" && break; sleep 0.1; done
grep -q '^ready' "$dir/sim.out" || { cat "$dir/sim.out" >&2; exit 1; }
range="$(address 1)-$(address "$ADDRESSES")"
export XDG_CONFIG_HOME="$dir/config"

# ours OPERAND: seconds; fails unless every device was found
ours() {
  local t0 t1 found
  t0=$(now)
  "$BIN/orvane" discover "$1" --port "$port" --timeout "$TIMEOUT_MS" --retries "$RETRIES" --parallel "$WINDOW" \
    --json > "$dir/ours.json" 2> "$dir/ours.err"
  t1=$(now)
  found=$(grep -c '"address"' "$dir/ours.json" || true)
  [ "$found" -eq "$DEVICES" ] || { echo "orvane discover found $found of $DEVICES devices" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
# plain OPERAND: seconds; fails unless every device was found
plain() {
  local t0 t1 out
  t0=$(now)
  out=$("$BIN/discover-sweep" "$1" "$port" "$WINDOW" "$TIMEOUT_MS" "$RETRIES" "$MODEL_ID")
  t1=$(now)
  [ "${out##* }" -eq "$DEVICES" ] || { echo "the plain sweep found ${out##* } of $DEVICES devices" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
# start: seconds orvane takes to start, load the module and end (its caps)
start() {
  local t0 t1
  t0=$(now)
  "$BIN/orvane" caps > /dev/null
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
echo "$DEVICES devices among $ADDRESSES addresses; window $WINDOW, time-out $TIMEOUT_MS ms, $RETRIES retries;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in 1 2 3; do
  for what in mixed devices; do
    if [ "$what" = mixed ]; then ours_op=$range plain_op=$range; else ours_op="$dir/devices.txt" plain_op=$device_list; fi
    if [ $((round % 2)) -eq 1 ]; then o=$(ours "$ours_op"); p=$(plain "$plain_op"); else p=$(plain "$plain_op"); o=$(ours "$ours_op"); fi
    line="round $round $what: orvane discover ${o} s | plain sweep ${p} s | ratio $(ratio "$o" "$p")"
    if [ "$what" = devices ]; then
      s=$(start)
      line="$line | orvane's start alone ${s} s"
    fi
    echo "$line"
  done
done
