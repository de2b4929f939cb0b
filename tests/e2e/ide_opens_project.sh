#!/usr/bin/env bash
# Starts the real IDE with a project on its command line and checks that the
# main window comes up titled with the project's file name.
# Usage: ide_opens_project.sh KELDRA DEMO_DIR
set -euo pipefail
keldra=$1
demo=$2
work=$(mktemp -d)
export HOME=$work XDG_STATE_HOME=$work/state TVL_SEARCH_TARGETS=127.0.0.1
cp "$demo"/*.tvp "$demo"/*.bas "$work"/
"$keldra" "$work/demo.tvp" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"demo.tvp - Keldra V1.7"'; then
    echo "main window titled demo.tvp - Keldra V1.7"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || { echo "keldra exited early"; exit 1; }
  sleep 0.2
done
echo "no window titled 'demo.tvp - Keldra V1.7'; windows:"
xwininfo -root -tree | grep -o '"[^"]*"' | sort -u | head -20
exit 1
