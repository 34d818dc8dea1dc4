#!/usr/bin/env bash
# Runs the benchmarks of an optimised native build and prints each one's time as
# a ratio against the baseline measured in the same run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

out=$VANTOLUX_BUILD/bench
cmake -S "$repo_root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOLUX_SANITIZE=OFF -DBUILD_TESTING=OFF \
  > "$VANTOLUX_BUILD/bench-configure.log"
cmake --build "$out" -j "$(nproc)" > /dev/null
for b in "$out"/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true > "$b.json"
  python3 - "$b.json" <<'EOT'
import json, sys
rows = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("aggregate_name") == "median"]
base = next((r for r in rows if "Baseline" in r["run_name"]), None)
for r in rows:
    ratio = r["real_time"] / base["real_time"] if base else float("nan")
    print(f'{r["run_name"]:40s} {r["real_time"]:10.2f} {r["time_unit"]}  x{ratio:.2f} of baseline')
EOT
done
