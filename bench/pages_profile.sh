#!/usr/bin/env bash
# The pages benchmark counted in instructions instead of time: for each page,
# the instructions one switch to it takes until it has filled its controls,
# beside those plain net-snmp takes for the same requests, counted by
# callgrind (the counts do not depend on the machine's load, so a change can
# be measured while other work runs).  The page's count holds everything the
# window does on this thread, the library's engine included; the simulator
# runs outside and is not counted, as the device's time is not.
#
#   PAGES=0x10002,0x40004 COUNT=5 bench/pages_profile.sh
#
# Without PAGES every built page is counted, one run each.  KEEP=DIR keeps
# each page's callgrind file there (callgrind_annotate --inclusive=yes shows
# where the page's instructions go).  Needs valgrind (apt-get install -y
# valgrind).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v valgrind >/dev/null || { echo "needs valgrind: apt-get install -y valgrind" >&2; exit 1; }
bench_build pages-bench kav7420-sim
trap sim_stop EXIT
sim_start 1 "${SCENARIO:-}"
addr=${SIM_ADDRS%%-*}
COUNT=${COUNT:-5}
out=$(mktemp -d)
trap 'sim_stop; rm -rf "$out"' EXIT

pages=${PAGES:-}
if [ -z "$pages" ]; then
  # Every page the timed benchmark measures: one quick run lists them.
  pages=$(QT_QPA_PLATFORM=offscreen PAGES= "$BIN/pages-bench" "$addr" "$SIM_PORT" "$SIM_STATE/state" "$SIM_PID" 1 \
    2>/dev/null | awk '$1 == "page" && / pdus / { printf "%s%s", sep, $2; sep = "," }')
fi

printf '%-9s %14s %14s %6s\n' page page_ir plain_ir ratio
IFS=, read -ra list <<< "$pages"
for page in "${list[@]}"; do
  file="$out/$page.callgrind"
  PAGES=$page QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$file" \
    --collect-atstart=no \
    "$BIN/pages-bench" "$addr" "$SIM_PORT" "$SIM_STATE/state" "$SIM_PID" "$COUNT" >/dev/null 2>&1 ||
    { echo "$page: the benchmark failed under callgrind" >&2; continue; }
  # The benchmark counts only its timed stretches: the page's switches
  # (COUNT, and one more that counts its requests) and plain net-snmp's
  # replays (COUNT), the latter inside kav_bench_plain_replay.
  callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null | awk -v page="$page" -v n="$COUNT" '
    function count(s) { gsub(",", "", s); return s + 0 }
    /PROGRAM TOTALS/ { total = count($1) }
    /:kav_bench_plain_replay / && !q { q = count($1) }
    END {
      p = (total - q) / (n + 1); q /= n
      printf "%-9s %14d %14d %6s\n", page, p, q, (q > 0 ? sprintf("%.2f", p / q) : "-")
    }'
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$file" "$KEEP/"; fi
done
