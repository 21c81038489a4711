#!/usr/bin/env bash
# Wall time and peak memory of `tallymere-cli --batch` for 100,000 and 1,000,000 generated rows.
# Usage: bench/cli_bench_rss.sh [path to tallymere-cli]   (default: build/bin/tallymere-cli)
set -euo pipefail
cli=${1:-build/bin/tallymere-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for rows in 100000 1000000; do
  awk -v rows="$rows" 'BEGIN {
    split("single-mean mean-difference single-proportion proportion-difference", kind, " ")
    srand(1)
    print "analysis,alpha,beta,tolerance,sd,proportion,population,response,non-response,one-tailed"
    for (i = 0; i < rows; i++)
      printf "%s,0.%03d,0.%02d,0.%02d,%d.%03d,0.%02d,%d,%d,%s,%s\n", kind[i % 4 + 1],
        int(rand() * 999) + 1, int(rand() * 99) + 1, int(rand() * 30) + 1,
        int(rand() * 100), int(rand() * 999) + 1, int(rand() * 69) + 31,
        int(rand() * 1000000) + 1, int(rand() * 100) + 1,
        (i % 3 ? "on" : "off"), (i % 5 ? "off" : "on")
  }' > "$dir/rows.csv"
  /usr/bin/time -f "$rows rows from a file:  %e s wall, %U s user, max RSS %M KiB" \
    "$cli" --batch "$dir/rows.csv" > /dev/null
  /usr/bin/time -f "$rows rows from stdin: %e s wall, %U s user, max RSS %M KiB" \
    "$cli" --batch - < "$dir/rows.csv" > /dev/null
done
