#!/usr/bin/env bash
# `orvane backup` over many silent devices against one silent device, side by
# side: the devices are checked all at once, so the whole run should cost
# about one time-out whatever their number (goal: ratio close to 1).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build orvane kav7420-sim KAV7420AP
DEVICES=${DEVICES:-160}
TIMEOUT=${TIMEOUT:-2000}
FTP_PORT=$(free_port tcp)
export XDG_CONFIG_HOME=$(mktemp -d)
WORK=$(mktemp -d)
SIM_EXTRA="--ftp-port $FTP_PORT"
trap 'sim_stop; rm -rf "$XDG_CONFIG_HOME" "$WORK"' EXIT
"$BIN/orvane" settings --ftp-method 0 --ftp-user bench --ftp-port "$FTP_PORT" >/dev/null
sim_start "$DEVICES" $'[*]\nsilent = 1\n'
first=${SIM_ADDRS%%-*}
for round in 1 2 3; do
  t0=$(now)
  "$BIN/orvane" backup "$first" --to "$WORK/one" --port "$SIM_PORT" --timeout "$TIMEOUT" >/dev/null 2>&1 || true
  t1=$(now)
  "$BIN/orvane" backup "$SIM_ADDRS" --to "$WORK/all" --port "$SIM_PORT" --timeout "$TIMEOUT" > "$WORK/all.out" 2>&1 || true
  t2=$(now)
  one=$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')
  all=$(awk -v a="$t1" -v b="$t2" 'BEGIN{print b-a}')
  rows=$(grep -c ': failed (no answer' "$WORK/all.out" || true)
  echo "round $round: one silent device ${one}s, $DEVICES silent devices ${all}s ($rows final rows), ratio $(ratio "$all" "$one")"
done
