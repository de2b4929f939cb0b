#!/usr/bin/env bash
# The TvBasic interpreter (rhxsimu --run) against its peers on the same programs: Lua 5.4, LuaJIT
# with its JIT off (an interpreter like ours), LuaJIT, and the Gambas scripter.
#  - What every tool prints is compared first: a different answer fails the benchmark.
#  - Times: rounds of one hyperfine run holding every tool, one run each, in a rotating order, so
#    that the tools are measured interleaved under the same load; the median of the rounds.
#  - Memory: the median peak resident size of several runs.
#  - Programs run about a second; the start-up of an empty program is a row of its own.
#  - Alike on both sides: arrays index from 1 (Lua's array part), and Lua writes its lines with
#    io.write, buffered as rhxsimu's are (Lua's print flushes every line).
# Prints seconds and KB per tool and rhxsimu's ratios to each peer (below 1.0: rhxsimu is faster
# or smaller). Usage: bench/peers.sh [path/to/rhxsimu]   (default: the release build)
# BENCH_ROUNDS (default 7) and BENCH_MEMORY_RUNS (default 3) set the counts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rhxsimu=${1:-$here/../build/release/bin/rhxsimu}
progs=$here/programs
rounds=${BENCH_ROUNDS:-7}
memoryRuns=${BENCH_MEMORY_RUNS:-3}
for tool in hyperfine lua5.4 luajit gbs3 python3; do
  command -v "$tool" >/dev/null || { echo "bench/peers.sh: $tool is missing (scripts/setup)"; exit 1; }
done
[ -x "$rhxsimu" ] || { echo "bench/peers.sh: no rhxsimu at $rhxsimu (cmake --build --preset release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C # the peers print numbers as the C locale does

names=(rhxsimu lua luajit-joff luajit gbs3)
commandsFor() { # program -> one command line per tool, in the order of names
  local p=$1
  printf '%s\n' "$rhxsimu --run $progs/$p.bas" "lua5.4 $progs/$p.lua" \
    "luajit -joff $progs/$p.lua" "luajit $progs/$p.lua" "gbs3 $progs/$p.gbs"
}

printf '%-7s %-12s %9s %9s | %11s %11s\n' program tool seconds KB time/peer memory/peer
for p in empty loop calls arrays floats print; do
  mapfile -t commands < <(commandsFor "$p")
  # The same answer from everyone (line ends aside).
  for i in "${!names[@]}"; do
    ${commands[$i]} | tr -d '\r' >"$work/$p.${names[$i]}.out"
    if ! cmp -s "$work/$p.rhxsimu.out" "$work/$p.${names[$i]}.out"; then
      echo "bench/peers.sh: $p: ${names[$i]} printed something else than rhxsimu:"
      diff "$work/$p.rhxsimu.out" "$work/$p.${names[$i]}.out" | head -5
      exit 1
    fi
  done
  # Interleaved rounds; the order rotates so that no tool always runs first.
  for ((r = 0; r < rounds; r++)); do
    args=()
    for ((k = 0; k < ${#names[@]}; k++)); do
      i=$(((k + r) % ${#names[@]}))
      args+=(-n "${names[$i]}" "${commands[$i]}")
    done
    hyperfine -N --runs 1 --style none --output null --export-json "$work/$p.round$r.json" \
      "${args[@]}" >/dev/null 2>&1
  done
  # Peak memory of several runs.
  for i in "${!names[@]}"; do
    for ((m = 0; m < memoryRuns; m++)); do
      /usr/bin/time -f "%M" -o "$work/m.txt" ${commands[$i]} >/dev/null
      tail -1 "$work/m.txt" >>"$work/$p.${names[$i]}.kb"
    done
  done
  python3 - "$work" "$p" "${names[@]}" <<'PY'
import glob, json, statistics, sys
work, program, names = sys.argv[1], sys.argv[2], sys.argv[3:]
times = {n: [] for n in names}
for path in glob.glob(f"{work}/{program}.round*.json"):
    for result in json.load(open(path))["results"]:
        times[result["command"]] += result["times"]
seconds = {n: statistics.median(times[n]) for n in names}
kb = {n: statistics.median(float(x) for x in open(f"{work}/{program}.{n}.kb")) for n in names}
for n in names:
    ratios = ("" if n == "rhxsimu" else
              f"{seconds['rhxsimu'] / seconds[n]:11.2f} {kb['rhxsimu'] / kb[n]:11.2f}")
    print(f"{program:<7} {n:<12} {seconds[n]:9.4f} {kb[n]:9.0f} | {ratios}")
# The goals: the VM programs against LuaJIT's interpreter and its JIT, start-up against Lua 5.4.
goals = {"empty": [("lua", 1.2)]}
for vm in ("loop", "calls", "arrays", "floats"):
    goals[vm] = [("luajit-joff", 1.0), ("luajit", 3.0)]
for peer, goal in goals.get(program, []):
    ratio = seconds["rhxsimu"] / seconds[peer]
    print(f"{program:<7} goal: time <= {goal:.1f}x {peer}: {ratio:.2f}x, "
          f"{'met' if ratio <= goal else 'missed'}")
PY
done
