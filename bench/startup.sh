#!/usr/bin/env bash
# Times start-up as a user meets it: the real program against a bare Qt window, under Xvfb.
# Usage: bench/startup.sh [BUILD_DIR] [PAIRS] [--label]
#
# Each run goes from exec until the program's window is mapped and every pixel
# of it painted, seen from outside on the X server (tallymere_bench_startup_watch),
# then the program is stopped and its peak memory read. The two programs run in
# interleaved pairs, in alternating order, so a load that comes and goes (other
# builds on the machine) falls on both alike; medians over PAIRS pairs (21).
# --label adds the bare window with one line of text, which pays for the fonts.
set -euo pipefail
build=${1:-build}
pairs=${2:-21}
label=${3:-}
for f in tallymere tallymere_bench_startup_bare tallymere_bench_startup_watch; do
  if [[ ! -x "$build/bin/$f" ]]; then
    echo "No $build/bin/$f: build it first (cmake --build $build)." >&2
    exit 1
  fi
done
if ! command -v xvfb-run >/dev/null; then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
  else
    echo "xvfb-run is missing: apt-get install xvfb xauth" >&2
    exit 1
  fi
fi
# A desktop session has its own message bus, which Qt's accessibility bridge
# asks whether a screen reader runs; without one, each program would start a
# bus of its own. One bus for the whole run, as in a session.
session=()
if command -v dbus-run-session >/dev/null; then
  session=(dbus-run-session --)
else
  echo "dbus-run-session is missing (package dbus-daemon): each program starts its own bus." >&2
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${session[@]}" \
  python3 - "$build/bin" "$pairs" "$label" <<'PY'
import os, statistics, subprocess, sys
bindir, pairs, label = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "--label"
watch = os.path.join(bindir, "tallymere_bench_startup_watch")
programs = {"tallymere": [os.path.join(bindir, "tallymere")],
            "bare window": [os.path.join(bindir, "tallymere_bench_startup_bare")]}
if label:
    programs["bare window, one label"] = programs["bare window"] + ["--label"]

def once(cmd):
    for _ in range(3):  # a run that shows no painted window is tried again
        out = subprocess.run([watch] + cmd, capture_output=True, text=True)
        if out.returncode == 0:
            mapped, painted, rss, cpu = out.stdout.split()
            return float(mapped), float(painted), int(rss) / 1024, float(cpu)
    sys.exit(f"{cmd[0]}: {out.stderr.strip()}")

def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])

print(f"load average before: {load()}  ({os.cpu_count()} cores)")
for cmd in programs.values():  # warm the file caches
    once(cmd)
runs = {name: [] for name in programs}
names = list(programs)
for i in range(pairs):
    for name in (names if i % 2 == 0 else reversed(names)):
        runs[name].append(once(programs[name]))
print(f"load average after:  {load()}")

def med(name, k):
    return statistics.median(r[k] for r in runs[name])

print(f"{'':24} {'mapped ms':>10} {'painted ms':>11} {'CPU ms':>8} {'peak MiB':>9}")
for name in names:
    print(f"{name:24} {med(name, 0):10.1f} {med(name, 1):11.1f} {med(name, 3):8.1f} "
          f"{med(name, 2):9.1f}")
base = "bare window"
print(f"medians over {pairs} pairs; ratio of tallymere to the bare window: "
      f"painted {med('tallymere', 1) / med(base, 1):.2f}, CPU {med('tallymere', 3) / med(base, 3):.2f}, "
      f"peak memory {med('tallymere', 2) / med(base, 2):.2f} (goal: at most 1.25 for time and memory)")
PY
