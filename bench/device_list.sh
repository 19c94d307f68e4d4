#!/usr/bin/env bash
# The host window's saved device list read back at start, a small and a
# large list side by side (5000 and 20000 devices by default): the time per
# device of the large list against the small one's (linear: a ratio near 1).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build device-list-bench
"$BIN/device-list-bench" "${SMALL:-5000}" "${LARGE:-20000}"
