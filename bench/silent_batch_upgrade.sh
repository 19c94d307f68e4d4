#!/usr/bin/env bash
# `orvane batch-upgrade` over simulated devices of which some are silent and
# some lossy: the wall time of the whole run against the devices' own
# restart time, each row's final text, and how many of the devices that
# answer were upgraded (as they report it afterwards).  The goal: at most
# the restart time plus one SNMP time-out per silent device plus 10 s.
#   DEVICES (10) devices: the last SILENT (2) silent, the LOSSY (2) before
#   them losing LOSS (20) percent of what they are asked; TIMEOUT (1000) ms
#   a try, RETRIES (2) tries after the first, RESTART (3) s of restart.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build orvane kav7420-sim KAV7420AP kav7420-fwimage
DEVICES=${DEVICES:-10}
SILENT=${SILENT:-2}
LOSSY=${LOSSY:-2}
LOSS=${LOSS:-20}
TIMEOUT=${TIMEOUT:-1000}
RETRIES=${RETRIES:-2}
RESTART=${RESTART:-3}
FTP_PORT=$(free_port tcp)
export XDG_CONFIG_HOME=$(mktemp -d)
WORK=$(mktemp -d)
SIM_EXTRA="--ftp-port $FTP_PORT"
trap 'sim_stop; rm -rf "$XDG_CONFIG_HOME" "$WORK"' EXIT
"$BIN/orvane" settings --ftp-method 0 --ftp-user bench --ftp-port "$FTP_PORT" >/dev/null
"$BIN/kav7420-fwimage" --version 1.10.002 "$WORK/fw.bin" >/dev/null
common="[*]
restart_seconds = $RESTART
flash_ms = 50"
sim_start "$DEVICES" "$common"
first=${SIM_ADDRS%%-*}
prefix=${first%.*}
scenario=$common
healthy=$((DEVICES - SILENT))
for i in $(seq $((healthy - LOSSY + 1)) "$healthy"); do scenario="$scenario
[$prefix.$i]
drop_percent = $LOSS
drop_seed = $i"; done
for i in $(seq $((healthy + 1)) "$DEVICES"); do scenario="$scenario
[$prefix.$i]
silent = 1"; done
printf '%s\n' "$scenario" > "$SIM_STATE/scenario.ini"
kill -HUP "$SIM_PID"
for _ in $(seq 50); do grep -q '^reloaded' "$SIM_STATE/sim.out" && break; sleep 0.1; done
t0=$(now)
"$BIN/orvane" batch-upgrade "$SIM_ADDRS" --image "$WORK/fw.bin" --port "$SIM_PORT" --timeout "$TIMEOUT" \
  --retries "$RETRIES" --json > "$WORK/out" 2> "$WORK/err" || true
t1=$(now)
python3 - "$WORK/out" <<'EOF'
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
for r in rows:
    print(f'{r["address"]}: {r["progress"] or "-"} {r.get("reason", "upgraded, runs " + r["fwVersion"])}')
EOF
total=$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')
goal=$(awk -v r="$RESTART" -v s="$SILENT" -v t="$TIMEOUT" 'BEGIN{print r + s * t / 1000 + 10}')
upgraded=$(python3 -c 'import json,sys; print(sum(r["upgraded"] for r in json.load(open(sys.argv[1]))["rows"]))' "$WORK/out")
rows=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["rows"]))' "$WORK/out")
echo "$DEVICES devices ($SILENT silent, $LOSSY losing $LOSS %), --timeout $TIMEOUT --retries $RETRIES," \
     "restart $RESTART s: $rows final rows, $upgraded of $healthy answering devices upgraded"
echo "total $total s; goal at most $goal s (restart + one time-out per silent device + 10 s):" \
     "ratio $(ratio "$total" "$goal")"
