#!/usr/bin/env bash
# Where the device access library's answer fuzz target spends its
# instructions over a corpus: taking the device's answers, against filling
# records from what was taken and looking objects of the device model up by
# name, counted by callgrind in one run (instruction counts do not depend
# on the machine's load).
#
#   bench/record_fills.sh [CORPUS_DIR...]    (default: fuzz/corpus/aphelp_answer)
#
# Needs valgrind (apt-get install valgrind).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v valgrind >/dev/null || { echo "needs valgrind: apt-get install -y valgrind" >&2; exit 1; }
bench_build aphelp-answer-replay
corpus=("$@")
[ ${#corpus[@]} -gt 0 ] || corpus=("$BENCH_ROOT/fuzz/corpus/aphelp_answer")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
MIBS= valgrind --tool=callgrind --callgrind-out-file="$out" "$BIN/aphelp-answer-replay" "${corpus[@]}" 2>/dev/null
callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null | awk '
  function count(s) { gsub(",", "", s); return s + 0 }
  # Inclusive instructions of the first function whose name matches.
  function take(pattern, key) { if (!(key in ir) && $0 ~ pattern) ir[key] = count($1) }
  { take("LLVMFuzzerTestOneInput", "target")
    take("kav::aphelp::Transfer::take\\(", "answers")
    take("kav::aphelp::Transfer::next\\(", "requests")
    take("kav::aphelp::fill\\(", "fills")
    take("kav::device::findByName\\(", "lookups") }
  END {
    if (!ir["target"]) { print "no profile of the target" > "/dev/stderr"; exit 1 }
    printf "instructions in the target        %14d\n", ir["target"]
    n = split("answers requests fills lookups", keys, " ")
    split("answers taken (Transfer::take)|requests built (Transfer::next)|record fills (binding fill)|model name lookups (findByName)", names, "|")
    for (i = 1; i <= n; ++i)
      printf "  %-32s %14d  %5.1f %%\n", names[i], ir[keys[i]], 100 * ir[keys[i]] / ir["target"]
  }'
