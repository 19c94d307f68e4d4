#!/usr/bin/env bash
# A 40 MB upload by curl into the module's TFTP server (qxTftp) against the
# same upload into tftp-hpa's in.tftpd, on the same machine, side by side.
# Goals: with 512-byte blocks at least as fast as in.tftpd; with 8 KB blocks
# at least 8 times faster than with 512-byte blocks.  Each figure is the best
# of ROUNDS uploads (default 5).
#   bench/tftp.sh            ROUNDS=9 SIZE_MB=40 bench/tftp.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_build tftp-serve
ROUNDS=${ROUNDS:-5}
SIZE_MB=${SIZE_MB:-40}

if ! command -v in.tftpd >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "in.tftpd is missing. As root, run: apt-get install -y tftpd-hpa" >&2
    exit 1
  fi
  # Installed without starting its system service: this script runs its own.
  made_policy=
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d && chmod +x /usr/sbin/policy-rc.d
    made_policy=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends tftpd-hpa >/dev/null
  [ -n "$made_policy" ] && rm -f /usr/sbin/policy-rc.d
fi

WORK=$(mktemp -d)
OURS_PID= HPA_PID=
cleanup() {
  # in.tftpd's children outlive a transfer and stay through SIGTERM: end
  # its whole group (its own session) for good.
  [ -n "$HPA_PID" ] && { kill -KILL -- "-$HPA_PID" 2>/dev/null || true; wait "$HPA_PID" 2>/dev/null || true; }
  [ -n "$OURS_PID" ] && { kill "$OURS_PID" 2>/dev/null || true; wait "$OURS_PID" 2>/dev/null || true; }
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/ours" "$WORK/hpa"
chmod 777 "$WORK/hpa"
head -c $((SIZE_MB << 20)) /dev/urandom > "$WORK/in.bin"

# Ours picks a free port itself and says which.
"$BIN/tftp-serve" "$WORK/ours" > "$WORK/ours.out" 2>&1 &
OURS_PID=$!
for _ in $(seq 100); do grep -q '^port ' "$WORK/ours.out" && break; sleep 0.05; done
OURS_PORT=$(awk '/^port /{print $2}' "$WORK/ours.out")
[ -n "$OURS_PORT" ] || { cat "$WORK/ours.out" >&2; exit 1; }

# in.tftpd in the foreground on a loopback port that was free a moment ago,
# with its own root folder; -c lets it create files.
HPA_PORT=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
setsid in.tftpd --foreground --create --secure --user "$(id -un)" --address "127.0.0.1:$HPA_PORT" "$WORK/hpa" &
HPA_PID=$!
sleep 0.3
kill -0 "$HPA_PID" 2>/dev/null || { echo "in.tftpd did not start" >&2; exit 1; }

# upload PORT BLKSIZE FOLDER: seconds for one upload, checked byte for byte
upload() {
  local port=$1 bs=$2 folder=$3 t0 t1
  rm -f "$folder/out.bin"
  t0=$(now)
  curl -sS --tftp-blksize "$bs" -T "$WORK/in.bin" "tftp://127.0.0.1:$port/out.bin"
  t1=$(now)
  # Ours moves the file out of its request's folder just after the transfer.
  for _ in $(seq 100); do [ -e "$folder/out.bin" ] && break; sleep 0.05; done
  cmp -s "$WORK/in.bin" "$folder/out.bin" || { echo "upload to port $port arrived damaged" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.3f", b - a}'
}

# Rounds interleave the four uploads, so a busy moment of the machine falls
# on all of them alike; each keeps its best time.
declare -A times
for _ in $(seq "$ROUNDS"); do
  for bs in 512 8192; do
    for server in hpa ours; do
      port=$HPA_PORT; [ "$server" = ours ] && port=$OURS_PORT
      t=$(upload "$port" "$bs" "$WORK/$server")
      key=$server-$bs
      if [ -z "${times[$key]:-}" ] || awk -v a="$t" -v b="${times[$key]}" 'BEGIN{exit !(a < b)}'; then
        times[$key]=$t
      fi
    done
  done
done

rate() { awk -v s="$1" -v mb="$SIZE_MB" 'BEGIN{printf "%.1f MB/s", mb / s}'; }
echo "${SIZE_MB} MB upload by curl, best of $ROUNDS (seconds):"
printf '  %-26s %8s  %s\n' "in.tftpd, 512-byte blocks" "${times[hpa-512]}" "$(rate "${times[hpa-512]}")"
printf '  %-26s %8s  %s\n' "qxTftp,   512-byte blocks" "${times[ours-512]}" "$(rate "${times[ours-512]}")"
printf '  %-26s %8s  %s\n' "in.tftpd, 8 KB blocks" "${times[hpa-8192]}" "$(rate "${times[hpa-8192]}")"
printf '  %-26s %8s  %s\n' "qxTftp,   8 KB blocks" "${times[ours-8192]}" "$(rate "${times[ours-8192]}")"
echo "qxTftp against in.tftpd, 512-byte blocks: $(ratio "${times[hpa-512]}" "${times[ours-512]}")x as fast (goal >= 1)"
echo "qxTftp, 8 KB blocks against 512-byte blocks: $(ratio "${times[ours-512]}" "${times[ours-8192]}")x as fast (goal >= 8)"
