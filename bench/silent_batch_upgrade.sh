#!/usr/bin/env bash
# `orvane batch-upgrade` over simulated devices of which some are silent:
# the wall time of the whole run and each row's final text.  The goal: at
# most one SNMP time-out per silent device plus the good devices' own time.
# DEVICES (default 10) devices, the last SILENT (default 5) of them silent.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build orvane kav7420-sim KAV7420AP kav7420-fwimage
DEVICES=${DEVICES:-10}
SILENT=${SILENT:-5}
TIMEOUT=${TIMEOUT:-2000}
FTP_PORT=$(free_port tcp)
export XDG_CONFIG_HOME=$(mktemp -d)
WORK=$(mktemp -d)
SIM_EXTRA="--ftp-port $FTP_PORT"
trap 'sim_stop; rm -rf "$XDG_CONFIG_HOME" "$WORK"' EXIT
"$BIN/orvane" settings --ftp-method 0 --ftp-user bench --ftp-port "$FTP_PORT" >/dev/null
"$BIN/kav7420-fwimage" --version 1.10.002 "$WORK/fw.bin" >/dev/null
common="[*]
restart_seconds = 1
flash_ms = 50"
sim_start "$DEVICES" "$common"
first=${SIM_ADDRS%%-*}
prefix=${first%.*}
scenario=$common
for i in $(seq $((DEVICES - SILENT + 1)) "$DEVICES"); do scenario="$scenario
[$prefix.$i]
silent = 1"; done
printf '%s\n' "$scenario" > "$SIM_STATE/scenario.ini"
kill -HUP "$SIM_PID"
for _ in $(seq 50); do grep -q '^reloaded' "$SIM_STATE/sim.out" && break; sleep 0.1; done
t0=$(now)
"$BIN/orvane" batch-upgrade "$SIM_ADDRS" --image "$WORK/fw.bin" --port "$SIM_PORT" --timeout "$TIMEOUT" \
  --reset-timeout 100 > "$WORK/out" 2>&1 || true
t1=$(now)
grep -E '^[0-9.]+: ' "$WORK/out" || true
echo "$DEVICES devices, $SILENT silent, --timeout $TIMEOUT: $(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}') s," \
     "$(grep -cE '^[0-9.]+: ' "$WORK/out") final rows"
