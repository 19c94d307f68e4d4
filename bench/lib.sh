# Shared by the benchmark scripts: build, and run simulated devices.
BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$BENCH_ROOT/build}
BIN=$BUILD/bin

bench_build() {
  cmake -S "$BENCH_ROOT" -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target "$@" >/dev/null
}

# free_port tcp|udp: a port of 127.0.0.1 that nothing uses now (the system
# picks it, so it never collides with a running server).
free_port() {
  /usr/bin/python3 -c '
import socket, sys
kind = socket.SOCK_STREAM if sys.argv[1] == "tcp" else socket.SOCK_DGRAM
s = socket.socket(socket.AF_INET, kind)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' "$1"
}

# sim_start DEVICES [SCENARIO_TEXT]: sets SIM_PID, SIM_PORT, SIM_STATE, SIM_ADDRS
# (the devices' state lives under SIM_STATE_PARENT when set, else in TMPDIR;
# SIM_CPU=N keeps the simulator on CPU N)
sim_start() {
  local n=$1 scenario=${2:-}
  SIM_STATE=$(mktemp -d ${SIM_STATE_PARENT:+-p "$SIM_STATE_PARENT"})
  SIM_PORT=$(free_port udp)
  local prefix="127.$((100 + RANDOM % 100)).$((RANDOM % 200))"
  local last=$n
  if [ -n "${SIM_NET:-}" ]; then
    # SIM_NET.B.1-250 for B = 0, 1, ...: each /24 beside this computer's
    # own SIM_NET.B.254 (see bench_private_net).
    SIM_ADDRS=""
    local b=0 rest=$n
    while [ $rest -gt 0 ]; do
      local take=$(( rest > 250 ? 250 : rest ))
      SIM_ADDRS="${SIM_ADDRS:+$SIM_ADDRS,}$SIM_NET.$b.1-$SIM_NET.$b.$take"
      rest=$((rest - take)); b=$((b + 1))
    done
  elif [ -n "${SIM_HOST_SUBNET:-}" ]; then
    # In 127.0.0.0/24 beside this computer's own loopback address: for jobs
    # that want their FTP server in the device's /24 (at most 250 devices).
    [ "$n" -le 250 ] || { echo "at most 250 devices in 127.0.0.0/24" >&2; return 1; }
    SIM_ADDRS="127.0.0.2-127.0.0.$((n + 1))"
  elif [ "$n" -le 250 ]; then
    SIM_ADDRS="$prefix.1-$prefix.$n"
  else
    # up to 250 devices per /24
    SIM_ADDRS="$prefix.1-$prefix.250"
    local rest=$((n - 250)) b=$(( $(echo "$prefix" | cut -d. -f3) + 1 ))
    local p2=$(echo "$prefix" | cut -d. -f1-2)
    while [ $rest -gt 0 ]; do
      local take=$(( rest > 250 ? 250 : rest ))
      SIM_ADDRS="$SIM_ADDRS,$p2.$b.1-$p2.$b.$take"
      rest=$((rest - take)); b=$((b + 1))
    done
  fi
  printf '%s\n' "$scenario" > "$SIM_STATE/scenario.ini"
  # The output file exists before the simulator starts, so waiting for its
  # "ready" line never reads a file that is not there yet.
  : > "$SIM_STATE/sim.out"
  ${SIM_CPU:+taskset -c "$SIM_CPU"} "$BIN/kav7420-sim" --devices "$SIM_ADDRS" --port "$SIM_PORT" --state "$SIM_STATE/state" \
    --scenario "$SIM_STATE/scenario.ini" ${SIM_EXTRA:-} >> "$SIM_STATE/sim.out" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 200); do
    grep -q '^ready' "$SIM_STATE/sim.out" 2>/dev/null && return 0
    kill -0 "$SIM_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the simulator did not start" >&2; cat "$SIM_STATE/sim.out" >&2; return 1
}

# bench_private_net DEVICES: run in a network namespace of the script's own
# (re-executing the script there once; needs root or user namespaces) where
# the whole of 10.77.0.0/16 is this computer's and 10.77.B.254/24 an address
# of it for every /24 that DEVICES devices take.  Sets SIM_NET for
# sim_start.  Jobs that want their FTP server in the device's /24 can then
# have more devices than one /24 holds; nothing of it reaches the machine's
# own network.
bench_private_net() {
  local n=$1
  if [ -z "${KAV_BENCH_NETNS:-}" ]; then
    KAV_BENCH_NETNS=1 exec unshare --net --map-root-user "$0" "${BENCH_ARGS[@]}"
  fi
  ip link set lo up
  ip route add local 10.77.0.0/16 dev lo table local
  local b
  for b in $(seq 0 $(( (n - 1) / 250 ))); do ip addr add "10.77.$b.254/24" dev lo; done
  SIM_NET=10.77
}

sim_stop() {
  [ -n "${SIM_PID:-}" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
  rm -rf "$SIM_STATE"
  SIM_PID=
}

# sim_answered: total PDUs the simulator has answered so far
sim_answered() {
  rm -f "$SIM_STATE/state/stats.txt"
  kill -USR1 "$SIM_PID"
  for _ in $(seq 100); do [ -s "$SIM_STATE/state/stats.txt" ] && break; sleep 0.05; done
  awk '{s += $3} END {print s + 0}' "$SIM_STATE/state/stats.txt"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

now() { date +%s.%N; }
