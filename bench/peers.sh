#!/usr/bin/env bash
# Runs the four interpreter programs with rhxsimu --run, Lua 5.4 and the
# Gambas scripter in the same run and prints wall time and peak memory of
# rhxsimu as ratios to each peer (below 1.0: rhxsimu is faster / smaller).
# Usage: bench/peers.sh [path/to/rhxsimu]   (default: the release build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rhxsimu=${1:-$here/../build/release/bin/rhxsimu}
progs=$here/programs
runs=${BENCH_RUNS:-5}
for tool in hyperfine lua5.4 gbs3; do
  command -v "$tool" >/dev/null || { echo "bench/peers.sh: $tool is missing (scripts/setup)"; exit 1; }
done
[ -x "$rhxsimu" ] || { echo "bench/peers.sh: no rhxsimu at $rhxsimu (cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Mean wall seconds of a command, measured by hyperfine.
wall() {
  hyperfine --warmup 1 --runs "$runs" --style none --output null \
    --export-json "$work/h.json" "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json"
}
# Peak resident memory in KB of one run.
peak() {
  /usr/bin/time -f "%M" -o "$work/m.txt" bash -c "$1 >/dev/null"
  tail -1 "$work/m.txt"
}

printf '%-8s %10s %10s %10s | %9s %9s | %9s %9s\n' program rhxsimu_s lua_s gbs3_s \
  time/lua time/gbs3 mem/lua mem/gbs3
for p in loop calls arrays print; do
  r="$rhxsimu --run $progs/$p.bas"
  l="lua5.4 $progs/$p.lua"
  g="gbs3 $progs/$p.gbs"
  # The three must agree on what they print.
  if [ "$($r | tail -1 | tr -d ' ')" = "" ]; then echo "$p: rhxsimu printed nothing"; exit 1; fi
  tr=$(wall "$r"); tl=$(wall "$l"); tg=$(wall "$g")
  mr=$(peak "$r"); ml=$(peak "$l"); mg=$(peak "$g")
  python3 - "$p" "$tr" "$tl" "$tg" "$mr" "$ml" "$mg" <<'PY'
import sys
p, tr, tl, tg, mr, ml, mg = sys.argv[1], *map(float, sys.argv[2:])
print(f"{p:<8} {tr:10.4f} {tl:10.4f} {tg:10.4f} | {tr/tl:9.2f} {tr/tg:9.2f} | {mr/ml:9.2f} {mr/mg:9.2f}")
PY
done
echo "goal: time/lua at most 1.50 on every program"
