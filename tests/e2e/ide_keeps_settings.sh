#!/usr/bin/env bash
# Starts the real IDE on a profile left by an earlier run, opens the demo
# project and ends it politely: the settings live in the XDG config folder,
# the find history comes back as it was and the recent list keeps four
# projects under "Recent File List".
# Usage: ide_keeps_settings.sh KELDRA DEMO_DIR
set -euo pipefail
keldra=$1
demo=$2
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export TVL_SEARCH_TARGETS=127.0.0.1
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Keldra"
cp "$demo"/*.tvp "$demo"/*.bas "$work"/
profile=$XDG_CONFIG_HOME/Keldra/Keldra.conf
cat >"$profile" <<PROFILE
[Find]
Find1=MOVE(100)
Find2=DPOS
[Recent File List]
File1=$work/one.tvp
File2=$work/two.tvp
File3=$work/three.tvp
File4=$work/four.tvp
PROFILE
"$keldra" "$work/demo.tvp" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

for _ in $(seq 1 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"demo.tvp - Keldra V1.7"' && break
  kill -0 "$pid" 2>/dev/null || { echo "keldra exited early"; exit 1; }
  sleep 0.2
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "keldra ended with $status"; exit 1; }

fail=0
expect() { grep -qxF "$1" "$profile" || { echo "missing from the profile: $1"; fail=1; }; }
expect "Find1=MOVE(100)"
expect "Find2=DPOS"
expect "File1=$work/demo.tvp"
expect "File2=$work/one.tvp"
expect "File4=$work/three.tvp"
if grep -q "four.tvp\|^File5=\|^file1=" "$profile"; then
  echo "the recent list holds more than four entries or old keys"; fail=1
fi
if [ -e "$HOME/.Keldra" ]; then echo "a dot-file was written in the home folder"; fail=1; fi
[ "$fail" -eq 0 ] || { echo "profile:"; cat "$profile"; exit 1; }
echo "settings kept in $profile"
