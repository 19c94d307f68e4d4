#!/usr/bin/env bash
# Every built page of the configuration window against plain net-snmp, one
# row per page (pages are taken from the page table; placeholders are
# skipped).  For each: the requests one showing sends, by type, beside the
# fewest its objects need (one GET for scalars and fixed rows, one GETBULK
# walk per table), and the median time from switching to the page until it
# has filled its controls (painting held off, offscreen), beside the median
# of plain net-snmp sending the same requests (the GET of the same names,
# the same bulk walks), alternating in one run.  Goals: pdus = min, ratio <= 1.5.
# PAGES=0x10001,0x10002 limits the run to those pages.  The first line gives
# the time disabling the whole frame takes, which a page that holds the
# frame while it reads pays on every showing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build pages-bench kav7420-sim
trap sim_stop EXIT
sim_start 1 "${SCENARIO:-}"
addr=${SIM_ADDRS%%-*}
COUNT=${COUNT:-200}

printf '%-9s %-32s %5s %4s %5s %5s %8s %10s %10s %6s %s\n' \
  page title pdus min gets bulks objects page_us plain_us ratio goals
QT_QPA_PLATFORM=offscreen "$BIN/pages-bench" "$addr" "$SIM_PORT" "$SIM_STATE/state" "$SIM_PID" "$COUNT" 2>/dev/null |
  awk '
    $1 == "page" && $0 ~ / pdus / {
      match($0, /"[^"]*"/); title = substr($0, RSTART, RLENGTH)
      for (i = 1; i <= NF; i++) v[$i] = $(i + 1)
      goals = (v["pdus"] == v["min"] ? "pdus ok" : "pdus OVER") ", " (v["ratio"] + 0 <= 1.5 ? "time ok" : "time OVER")
      printf "%-9s %-32s %5s %4s %5s %5s %8s %10s %10s %6s %s\n", $2, title, v["pdus"], v["min"], v["gets"],
        v["bulks"], v["objects"], v["page_us"], v["plain_us"], v["ratio"], goals
      next
    }
    { print }'
