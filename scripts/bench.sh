#!/usr/bin/env bash
# Runs the benchmarks of an optimised native build and prints each one's time as
# a ratio against the baseline measured in the same run.
#   scripts/bench.sh          the native benchmarks
#   scripts/bench.sh --wine   the Windows benchmarks, under a private Wine and Xvfb
#                             (a 1920x1080 screen unless VANTOLUX_SCREEN says otherwise)
#   scripts/bench.sh --show   the screensaver's start-up and idle CPU (bench/startup-cpu.sh)
#   scripts/bench.sh --pacing every drawn effect pair at 1920x1080 under the real
#                             pacing with Convert 5000: presents and steps behind
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

# Prints the medians of one benchmark's JSON report, each against its baseline.
report() {
  python3 - "$1" <<'EOT'
import json, sys
rows = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("aggregate_name") == "median"]
# A baseline is the baseline of the benchmarks after it, up to the next one.
base = next((r for r in rows if "Baseline" in r["run_name"]), None)
for r in rows:
    if "Baseline" in r["run_name"]:
        base = r
    ratio = r["real_time"] / base["real_time"] if base else float("nan")
    paired = f'  x{r["paired"]:.2f} paired' if "paired" in r else ""
    print(f'{r["run_name"]:40s} {r["real_time"]:10.2f} {r["time_unit"]}  x{ratio:.2f} of baseline{paired}')
EOT
}
bench_args=(--benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)

if [ "${1:-}" = "--show" ]; then
  "$here/build.sh" > /dev/null
  exec "$repo_root/bench/startup-cpu.sh"
fi

if [ "${1:-}" = "--wine" ]; then
  # Run inside with-wine: every Windows benchmark under the private prefix.
  if [ -n "${VANTOLUX_WINE_RUN:-}" ] && [ "${2:-}" = "--inside" ]; then
    for b in "$VANTOLUX_BUILD"/bench-win/bench/bench_*.exe; do
      [ -f "$b" ] || continue
      # Programs that are not Google Benchmark ones (run by their own scripts) are skipped.
      wine "$b" --benchmark_list_tests </dev/null 2>/dev/null | grep -q '^BM_' || continue
      wine "$b" "${bench_args[@]}" > "$b.json" 2>/dev/null </dev/null
      echo "== $(basename "$b")"
      report "$b.json"
    done
    exit 0
  fi
  out=$VANTOLUX_BUILD/bench-win
  cmake -S "$repo_root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/mingw-i686-posix.cmake" -DVANTOLUX_DEPS="$VANTOLUX_DEPS" \
    > "$VANTOLUX_BUILD/bench-win-configure.log"
  cmake --build "$out" -j "$(nproc)" > /dev/null
  # Direct3D 8 on llvmpipe draws with a thread per core, as on a user's machine.
  LP_NUM_THREADS=${LP_NUM_THREADS:-$(nproc)} VANTOLUX_SCREEN=${VANTOLUX_SCREEN:-1920x1080x24} exec "$repo_root/tests/harness/with-wine" "$0" --wine --inside
fi

out=$VANTOLUX_BUILD/bench
cmake -S "$repo_root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOLUX_SANITIZE=OFF -DBUILD_TESTING=OFF \
  > "$VANTOLUX_BUILD/bench-configure.log"
cmake --build "$out" -j "$(nproc)" > /dev/null
if [ "${1:-}" = "--pacing" ]; then
  exec "$out/bench/effect_pacing"
fi
for b in "$out"/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" "${bench_args[@]}" > "$b.json"
  report "$b.json"
done
