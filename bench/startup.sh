#!/usr/bin/env bash
# Times process start to window shown for the calculator and a bare Qt window, side by side.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
build=${1:-build}
runs=${2:-30}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
python3 - "$build/bin/tallymere_bench_startup_window" "$build/bin/tallymere_bench_startup_bare" "$runs" <<'PY'
import statistics, subprocess, sys, time
window, bare, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def once(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t
programs = {"calculator window": [window], "bare Qt window": [bare],
            "bare window, one label": [bare, "--label"]}
for cmd in programs.values():  # warm the caches
    once(cmd)
times = {name: [] for name in programs}
for _ in range(runs):  # interleaved, so drift hits all alike
    for name, cmd in programs.items():
        times[name].append(once(cmd))
median = {name: statistics.median(t) * 1000 for name, t in times.items()}
for name, m in median.items():
    print(f"{name + ':':24} median {m:.1f} ms over {runs} runs")
w = median["calculator window"]
print(f"ratio to the bare window: {w / median['bare Qt window']:.2f} (goal: at most 1.25)")
print(f"ratio to the bare window with a label: {w / median['bare window, one label']:.2f}")
PY
