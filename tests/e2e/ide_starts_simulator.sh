#!/usr/bin/env bash
# Starts the real IDE connecting to the simulator: the IDE starts rhxsimu from
# its own folder at the given loopback address, the simulator answers there,
# and it ends when the IDE ends.
# Usage: ide_starts_simulator.sh KELDRA TVCTL DEMO_DIR
set -euo pipefail
keldra=$1
tvctl=$2
demo=$3
work=$(mktemp -d)
export HOME=$work
cp "$demo"/*.tvp "$demo"/*.bas "$work"/
port=$((20000 + $$ % 20000))
address="127.0.0.1:$port"
"$keldra" --connect-simulator --simulator-address "$address" "$work/demo.tvp" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

simulator=""
for _ in $(seq 1 150); do
  for child in $(pgrep -P "$pid" || true); do
    if tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null | grep -q -- "--listen $address"; then
      simulator=$child
    fi
  done
  [ -n "$simulator" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "keldra exited early"; exit 1; }
  sleep 0.2
done
[ -n "$simulator" ] || { echo "the IDE started no simulator at $address"; exit 1; }
echo "simulator $simulator started by the IDE at $address"

# The process may be found before it listens: ask again for a few seconds.
reply=""
for _ in $(seq 1 50); do
  reply=$("$tvctl" --eth "$address" exec '?1+2' 2>/dev/null) && break
  sleep 0.1
done
[ "$reply" = "3" ] || { echo "simulator replied '$reply'"; exit 1; }

kill "$pid"
wait "$pid" 2>/dev/null || true
for _ in $(seq 1 50); do
  if ! kill -0 "$simulator" 2>/dev/null; then
    echo "simulator ended with the IDE"
    exit 0
  fi
  sleep 0.1
done
echo "simulator $simulator outlived the IDE"
kill "$simulator" 2>/dev/null || true
exit 1
