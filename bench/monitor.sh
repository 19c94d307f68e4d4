#!/usr/bin/env bash
# Monitoring a fleet: `orvane watch` polling DEVICES simulated devices
# (default 1000) every INTERVAL seconds (default 10) for DURATION seconds
# (default 60) after its first poll.  Prints the host's CPU share of one
# core and its memory (goals: under 5 % and under 100 MB), beside the
# simulator's CPU share for the same requests in the same run (the ratio
# says what the host spends per answer against what answering costs).
# At the end the simulator stops, and every device must be reported silent:
# proof that each one was polled.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
DEVICES=${DEVICES:-1000}
INTERVAL=${INTERVAL:-10}
DURATION=${DURATION:-60}
bench_build orvane kav7420-sim KAV7420AP
export XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d)
WORK=$(mktemp -d)
WATCH_PID=""
trap '[ -n "$WATCH_PID" ] && kill "$WATCH_PID" 2>/dev/null; sim_stop; rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$WORK"' EXIT
sim_start "$DEVICES"
TICK=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
"$BIN/orvane" watch "$SIM_ADDRS" --interval "$INTERVAL" --port "$SIM_PORT" --timeout 2000 --retries 1 \
  > "$WORK/watch.out" 2>&1 &
WATCH_PID=$!
# The first poll learns every device; measuring starts after it.
sleep "$INTERVAL"
h0=$(cpu_ticks "$WATCH_PID"); s0=$(cpu_ticks "$SIM_PID"); t0=$(now)
sleep "$DURATION"
h1=$(cpu_ticks "$WATCH_PID"); s1=$(cpu_ticks "$SIM_PID"); t1=$(now)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$WATCH_PID/status")
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$WATCH_PID/status")
host_pct=$(awk -v d=$((h1 - h0)) -v k="$TICK" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", 100 * d / k / (b - a) }')
sim_pct=$(awk -v d=$((s1 - s0)) -v k="$TICK" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", 100 * d / k / (b - a) }')
sim_stop
silent=0
for _ in $(seq $((4 * INTERVAL + 60))); do
  silent=$(grep -c ': stopped answering$' "$WORK/watch.out" || true)
  [ "$silent" -ge "$DEVICES" ] && break
  sleep 1
done
echo "$DEVICES devices every ${INTERVAL}s for ${DURATION}s: host CPU ${host_pct}% of one core (goal < 5)," \
     "memory $((rss / 1024)) MB now, $((hwm / 1024)) MB at most (goal < 100);" \
     "simulator ${sim_pct}% for the same answers, ratio host/simulator $(ratio "$host_pct" "$sim_pct");" \
     "$silent of $DEVICES reported silent once the simulator stopped; load average $(cut -d' ' -f1-3 /proc/loadavg)"
