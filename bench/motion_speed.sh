#!/usr/bin/env bash
# How much faster than real time `rhxsimu --virtual-time --run` simulates a motion program:
# bench/programs/motion.bas covers 408 s of controller time. Prints the wall time and the
# ratio of controller time to wall time (goal: at least 1000).
# Usage: bench/motion_speed.sh [path/to/rhxsimu]   (default: the release build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rhxsimu=${1:-$here/../build/release/bin/rhxsimu}
command -v hyperfine >/dev/null || { echo "bench/motion_speed.sh: hyperfine is missing (scripts/setup)"; exit 1; }
[ -x "$rhxsimu" ] || { echo "bench/motion_speed.sh: no rhxsimu at $rhxsimu"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$("$rhxsimu" --virtual-time --run "$here/programs/motion.bas")" = "0" ] ||
  { echo "bench/motion_speed.sh: the program did not end at 0"; exit 1; }
hyperfine -N --warmup 2 --runs "${BENCH_RUNS:-20}" --style none --output null \
  --export-json "$work/h.json" "$rhxsimu --virtual-time --run $here/programs/motion.bas" >/dev/null 2>&1
python3 - "$work/h.json" <<'PY'
import json, statistics, sys
wall = statistics.median(json.load(open(sys.argv[1]))["results"][0]["times"])
print(f"motion.bas: 408 s of controller time in {wall:.4f} s: {408 / wall:.0f}x real time (goal: at least 1000x)")
PY
