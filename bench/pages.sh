#!/usr/bin/env bash
# Every built page of the configuration window against plain net-snmp, one
# row per page (pages are taken from the page table; placeholders are
# skipped).  For each: the requests one showing sends, by type, beside the
# fewest its objects need (one GET for scalars and fixed rows, one GETBULK
# walk per table), and the median time from switching to the page until it
# has filled its controls (painting held off, offscreen), beside the median
# of plain net-snmp sending the same requests the page had sent by then (the
# GET of the same names, the same bulk walks), alternating in one run.  A
# page that sends more after it has filled (the log page's request for the
# log, the filter page's client list) counts those in pdus, not in the time.  Goals: pdus = min, ratio <= 1.5.
# PAGES=0x10001,0x10002 limits the run to those pages.  The first line gives
# the time holding the frame takes (goal: under 50 us), which a page that
# holds the frame while it reads pays on every showing, beside the same on a
# frame of placeholder pages and beside disabling every widget instead.
# BUSY=1 runs the whole measure with one core kept busy by a process of its
# own (a shell loop, started before and stopped after); the time goal is then
# ratio <= 2.  The load average before the run is printed first.
# SIM_CPU=1 BENCH_CPU=0 keeps the simulator and the measuring process on
# CPUs of their own (SIM_CPU=0 BENCH_CPU=0 on one): left alone, this kind of
# machine's scheduler may put both on one CPU, where the device's answer is
# worked out in the time of the process that asked, as no remote device's is.
# bench/pages_profile.sh counts the same switches in instructions with
# callgrind, which a busy machine does not disturb.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build pages-bench kav7420-sim
BUSY_PID=
# The busy process ends by its signal: its status must not end this script
# (set -e) before the simulator is stopped.
stop_all() {
  if [ -n "$BUSY_PID" ]; then
    kill "$BUSY_PID" 2>/dev/null || true
    wait "$BUSY_PID" 2>/dev/null || true
  fi
  sim_stop
}
trap stop_all EXIT
sim_start 1 "${SCENARIO:-}"
addr=${SIM_ADDRS%%-*}
COUNT=${COUNT:-200}
LIMIT=1.5
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${BUSY:-0}" = 1 ]; then
  bash -c 'while :; do :; done' &
  BUSY_PID=$!
  LIMIT=2
  echo "one core kept busy by process $BUSY_PID"
fi

printf '%-9s %-32s %5s %4s %5s %5s %8s %10s %10s %6s %s\n' \
  page title pdus min gets bulks objects page_us plain_us ratio goals
QT_QPA_PLATFORM=offscreen ${BENCH_CPU:+taskset -c "$BENCH_CPU"} "$BIN/pages-bench" "$addr" "$SIM_PORT" "$SIM_STATE/state" "$SIM_PID" "$COUNT" 2>/dev/null |
  awk -v limit="$LIMIT" '
    $1 == "page" && $0 ~ / pdus / {
      match($0, /"[^"]*"/); title = substr($0, RSTART, RLENGTH)
      for (i = 1; i <= NF; i++) v[$i] = $(i + 1)
      goals = (v["pdus"] == v["min"] ? "pdus ok" : "pdus OVER") ", " (v["ratio"] + 0 <= limit + 0 ? "time ok" : "time OVER")
      printf "%-9s %-32s %5s %4s %5s %5s %8s %10s %10s %6s %s\n", $2, title, v["pdus"], v["min"], v["gets"],
        v["bulks"], v["objects"], v["page_us"], v["plain_us"], v["ratio"], goals
      next
    }
    $1 == "frame" && $2 == "hold" {
      printf "frame hold %s us (placeholder pages %s us, disabling every widget %s us): %s\n", $4, $6, $8,
        ($4 + 0 < 50 ? "ok" : "OVER")
      next
    }
    { print }'
