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
def times(cmd):
    out = []
    for _ in range(runs):
        t = time.perf_counter(); subprocess.run([cmd], check=True, stderr=subprocess.DEVNULL); out.append(time.perf_counter() - t)
    return out
for cmd in (window, bare):  # warm the caches
    subprocess.run([cmd], check=True, stderr=subprocess.DEVNULL)
w, b = [], []
for _ in range(runs):  # interleaved, so drift hits both alike
    w += times(window)[:1]; b += times(bare)[:1]
mw, mb = statistics.median(w) * 1000, statistics.median(b) * 1000
print(f"calculator window: median {mw:.1f} ms over {runs} runs")
print(f"bare Qt window:    median {mb:.1f} ms over {runs} runs")
print(f"ratio: {mw / mb:.2f} (goal: at most 1.25)")
PY
