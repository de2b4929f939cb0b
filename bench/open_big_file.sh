#!/usr/bin/env bash
# Opening a generated 20 MB TvBasic file: Keldra against Geany, under Xvfb.
#  - Time to a mapped main window: from the start of the program to the X server's MapNotify of
#    its first top-level window (a small helper watches the root window's substructure; no
#    polling, no waiting for the program to go quiet: every wait is on an event, with a time-out).
#  - Keldra's time until the file is in the editor, coloured, with its labels indexed: Keldra
#    opens a project listing the file (the project's files are indexed, then the file is opened)
#    and, with KELDRA_REPORT_OPENED set, prints a line to stderr once the loaded file's view has
#    been painted.
#  - Peak memory: GNU time's maximum resident size, the program being stopped (by its process id)
#    a settle time after it is ready.
# The programs run interleaved, in alternating order, several rounds; medians are printed with
# Keldra's ratios to Geany (below 1.0: Keldra is faster or smaller).
# Usage: bench/open_big_file.sh [path/to/keldra]   (default: the release build)
# BENCH_ROUNDS (default 5), BENCH_SIZE_MB (default 20), BENCH_TIMEOUT (seconds, default 60).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
keldra=$(realpath "${1:-$here/../build/release/bin/keldra}")
rounds=${BENCH_ROUNDS:-5}
sizeMb=${BENCH_SIZE_MB:-20}
timeout=${BENCH_TIMEOUT:-60}
settleMs=1000

[ -x "$keldra" ] || { echo "bench/open_big_file.sh: no keldra at $keldra (cmake --build --preset release)"; exit 1; }
missing=()
command -v geany >/dev/null || missing+=(geany)
command -v xvfb-run >/dev/null || missing+=(xvfb)
[ -x /usr/bin/time ] || missing+=(time)
command -v cc >/dev/null || missing+=(gcc)
[ -f /usr/include/X11/Xlib.h ] || missing+=(libx11-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y "${missing[@]}" >/dev/null
fi

if [ -n "${BENCH_INNER_WORK:-}" ]; then
  work=$BENCH_INNER_WORK
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

prepare() {
# The helper: starts a command under GNU time, reports when its first top-level window is mapped
# and (optionally) when a line holding a pattern comes on its stderr, then stops it by its pid.
cat >"$work/mapwatch.c" <<'CEOF'
#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* The program GNU time started: the one child of the time process. */
static pid_t child_of(pid_t parent) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task/%d/children", parent, parent);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    int pid = 0;
    if (fscanf(f, "%d", &pid) != 1)
        pid = 0;
    fclose(f);
    return pid;
}

/* Waits for pid to end, at most seconds; 1 when it ended. */
static int reap(pid_t pid, double seconds) {
    double end = now() + seconds;
    while (now() < end) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return 1;
        usleep(20000);
    }
    return 0;
}

/* usage: mapwatch TIMEOUT SETTLE_MS PATTERN|- MEMFILE -- command... */
int main(int argc, char** argv) {
    if (argc < 7 || strcmp(argv[5], "--") != 0) {
        fprintf(stderr, "usage: mapwatch TIMEOUT SETTLE_MS PATTERN|- MEMFILE -- command...\n");
        return 2;
    }
    double timeout = atof(argv[1]);
    double settle = atof(argv[2]) / 1000.0;
    const char* pattern = strcmp(argv[3], "-") == 0 ? NULL : argv[3];
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "mapwatch: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    int errPipe[2];
    if (pipe(errPipe) != 0)
        return 2;
    double start = now();
    pid_t timePid = fork();
    if (timePid == 0) {
        close(errPipe[0]);
        dup2(errPipe[1], 2);
        close(ConnectionNumber(dpy));
        char** args = calloc(argc + 4, sizeof *args);
        int n = 0;
        args[n++] = "/usr/bin/time";
        args[n++] = "-v";
        args[n++] = "-o";
        args[n++] = argv[4];
        for (int i = 6; i < argc; ++i)
            args[n++] = argv[i];
        execv(args[0], args);
        _exit(127);
    }
    close(errPipe[1]);
    double mapped = -1, ready = pattern ? -1 : 0, doneAt = -1;
    char line[8192];
    size_t used = 0;
    int status = 0;
    for (;;) {
        double t = now();
        if (doneAt < 0 && mapped >= 0 && ready >= 0)
            doneAt = t;
        if (doneAt >= 0 && t - doneAt >= settle)
            break;
        if (t - start > timeout) {
            status = 1;
            break;
        }
        double wait = doneAt >= 0 ? settle - (t - doneAt) : timeout - (t - start);
        struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        int nfds = errPipe[0] >= 0 ? 2 : 1;
        if (!XPending(dpy) && poll(fds, nfds, (int)(wait * 1000) + 1) < 0 && errno != EINTR)
            break;
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect &&
                mapped < 0)
                mapped = now() - start;
        }
        if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP))) {
            ssize_t got = read(errPipe[0], line + used, sizeof line - 1 - used);
            if (got <= 0) {
                close(errPipe[0]);
                errPipe[0] = -1;
            } else {
                used += (size_t)got;
                line[used] = 0;
                char* nl;
                while ((nl = strchr(line, '\n')) != NULL) {
                    *nl = 0;
                    if (pattern && ready < 0 && strstr(line, pattern))
                        ready = now() - start;
                    used -= (size_t)(nl + 1 - line);
                    memmove(line, nl + 1, used + 1);
                }
                if (used == sizeof line - 1)
                    used = 0;
            }
        }
        if (waitpid(timePid, NULL, WNOHANG) == timePid) {
            fprintf(stderr, "mapwatch: %s ended before it was ready\n", argv[6]);
            return 1;
        }
    }
    /* Stop what we started: the program, then GNU time reports and ends. */
    pid_t program = child_of(timePid);
    if (program > 0)
        kill(program, SIGTERM);
    if (!reap(timePid, 10)) {
        if (program > 0)
            kill(program, SIGKILL);
        if (!reap(timePid, 5))
            kill(timePid, SIGKILL), reap(timePid, 5);
    }
    if (status != 0) {
        fprintf(stderr, "mapwatch: time-out after %.0f s (mapped %.3f, ready %.3f)\n", timeout,
                mapped, ready);
        return 1;
    }
    printf("%.4f %.4f\n", mapped, ready);
    return 0;
}
CEOF
cc -O2 -o "$work/mapwatch" "$work/mapwatch.c" -lX11

# A TvBasic file of about sizeMb MB: globals, SUBs with loops, labels and GOSUBs.
python3 - "$work/big.bas" "$sizeMb" <<'PYEOF'
import sys
path, limit = sys.argv[1], int(sys.argv[2]) << 20
out, size, i = [], 0, 0
while size < limit:
    block = (
        f"' Block {i}: a generated routine with its globals.\n"
        f"GLOBAL counter{i}\n"
        f"GLOBAL CONST LIMIT{i} = {i % 97 + 3}\n"
        f"SUB Move{i}(axisNo, position)\n"
        f"    LOCAL started, k\n"
        f"    started = DPOS(axisNo)\n"
        f"    FOR k = 1 TO LIMIT{i}\n"
        f"        IF k MOD 2 = 0 THEN\n"
        f"            MOVEABS(position + k) AXIS(axisNo)\n"
        f"        ELSE\n"
        f"            MOVEABS(position - k) AXIS(axisNo)\n"
        f"        ENDIF\n"
        f"    NEXT k\n"
        f"    WHILE counter{i} < LIMIT{i}\n"
        f"        counter{i} = counter{i} + 1\n"
        f"    WEND\n"
        f"    PRINT \"moved \"; position - started\n"
        f"END SUB\n"
        f"label{i}:\n"
        f"    Move{i}(0, {i % 1000})\n"
        f"    GOSUB report{i}\n"
        f"    GOTO after{i}\n"
        f"report{i}:\n"
        f"    PRINT \"block {i} done\"\n"
        f"    RETURN\n"
        f"after{i}:\n"
    )
    out.append(block)
    size += len(block)
    i += 1
out.append("END\n")
with open(path, "w", newline="\n") as f:
    f.write("".join(out))
PYEOF
printf '[Controller]\nFiles=1\n[FileList]\nFile1=big.bas\nFileType1=1\nAutoRun1=1\n[OpenList]\nOpenFile1=big.bas\n' >"$work/big.tvp"
}
[ -n "${BENCH_INNER_WORK:-}" ] || prepare

# Each program gets its own settings folders, so no earlier session changes what it opens.
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.state \
  XDG_DATA_HOME=$work/home/.local NO_AT_BRIDGE=1
export KELDRA_REPORT_OPENED=1

names=(keldra geany)
run() { # name round
  local name=$1 r=$2 mem=$work/$1.$2.mem
  case $name in
    keldra) "$work/mapwatch" "$timeout" "$settleMs" "opened " "$mem" -- "$keldra" "$work/big.tvp" ;;
    geany) "$work/mapwatch" "$timeout" "$settleMs" - "$mem" -- geany -i -c "$work/geany.$r" "$work/big.bas" ;;
  esac >"$work/$name.$r.times"
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$mem" >"$work/$name.$r.kb"
}

inner() {
  for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < ${#names[@]}; k++)); do
      run "${names[$(((k + r) % ${#names[@]}))]}" "$r"
    done
  done
}

# One X server for every run: the script runs its rounds again inside it.
if [ -n "${BENCH_INNER_WORK:-}" ]; then
  inner
  exit 0
fi
BENCH_INNER_WORK=$work xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$keldra"

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
medianOf() { # name column(1: mapped, 2: ready, kb)
  if [ "$2" = kb ]; then cat "$work/$1".*.kb | median; else cat "$work/$1".*.times | awk -v c="$2" '{print $c}' | median; fi
}
km=$(medianOf keldra 1) kr=$(medianOf keldra 2) kk=$(medianOf keldra kb)
gm=$(medianOf geany 1) gk=$(medianOf geany kb)
echo "Opening a $(($(stat -c %s "$work/big.bas") >> 20)) MB TvBasic file, median of $rounds interleaved rounds"
printf '%-8s %16s %20s %12s\n' tool "mapped window s" "coloured+indexed s" "peak KB"
printf '%-8s %16.3f %20.3f %12d\n' keldra "$km" "$kr" "$kk"
printf '%-8s %16.3f %20s %12d\n' geany "$gm" - "$gk"
awk -v a="$km" -v b="$gm" -v c="$kr" -v d="$kk" -v e="$gk" 'BEGIN {
  printf "keldra/geany: mapped window %.2fx, coloured+indexed against geany mapped %.2fx, peak memory %.2fx\n", a / b, c / b, d / e }'
