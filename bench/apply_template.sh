#!/usr/bin/env bash
# A template applied to many simulated devices at once (command 9 through
# `orvane apply-template`) against the same job on one device, side by side:
# wall time of the whole run, FTP server start included (goals: at most 2x
# for 50 devices, 3x for 200; every device "OVER" for 1000).  Each round
# ends with the machine's load, which the figures depend on.  DEVICES sets
# the fleet (default 50; try 200 or 1000), PARALLEL the devices at once
# (default: orvane's own).  Up to 250 devices
# live in 127.0.0.0/24 beside this computer's loopback address; more run in
# a private network namespace, 250 to a /24 (see bench_private_net).
set -euo pipefail
BENCH_ARGS=("$@")
source "$(dirname "$0")/lib.sh"
DEVICES=${DEVICES:-50}
[ -n "${KAV_BENCH_NETNS:-}" ] || bench_build orvane kav7420-sim KAV7420AP
if [ "$DEVICES" -gt 250 ]; then bench_private_net "$DEVICES"; else SIM_HOST_SUBNET=1; fi
FTP_PORT=$(free_port tcp)
export XDG_CONFIG_HOME=$(mktemp -d)
WORK=$(mktemp -d)
SIM_EXTRA="--ftp-port $FTP_PORT"
# The simulated devices keep their state in memory when the system has a
# memory folder: their storage is not what is measured, and a disk slow to
# create files would add its cost once for every device of the fleet.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then SIM_STATE_PARENT=/dev/shm; fi
trap 'sim_stop; rm -rf "$XDG_CONFIG_HOME" "$WORK"' EXIT
"$BIN/orvane" settings --ftp-method 0 --ftp-user bench --ftp-port "$FTP_PORT" >/dev/null
printf '[2.4GHz_WirelessSettings]\r\nSSID=bench\r\n' > "$WORK/bench.tpl"
sim_start "$DEVICES" "[*]
restart_seconds = 1"
first=${SIM_ADDRS%%-*}
# Devices restart after each job: wait until every one answers again.
wait_back() {
  for _ in $(seq 60); do
    "$BIN/orvane" system-info "$SIM_ADDRS" --port "$SIM_PORT" --timeout 500 >/dev/null 2>&1 && return 0
    sleep 0.5
  done
}
for round in 1 2 3; do
  # Alternate which side runs first, so neither always meets a fresh simulator.
  for side in $([ $((round % 2)) -eq 1 ] && echo "one all" || echo "all one"); do
    targets=$([ "$side" = one ] && echo "$first" || echo "$SIM_ADDRS")
    wait_back
    t0=$(now)
    "$BIN/orvane" apply-template "$targets" --template "$WORK/bench.tpl" --port "$SIM_PORT" --timeout 5000 \
      ${PARALLEL:+--parallel "$PARALLEL"} > "$WORK/$side-$round.out" 2>&1 || true
    t1=$(now)
    eval "${side}_time=$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')"
    eval "${side}_over=$(grep -c ': OVER$' "$WORK/$side-$round.out" || true)"
  done
  # What went wrong on a device that did not end "OVER", if any.
  grep -h ': FAIL' "$WORK"/*-"$round".out | head -3 >&2 || true
  echo "round $round: one device ${one_time}s ($one_over OVER), $DEVICES devices ${all_time}s ($all_over OVER)," \
       "ratio $(ratio "$all_time" "$one_time"), load $(cut -d' ' -f1 /proc/loadavg)"
done
