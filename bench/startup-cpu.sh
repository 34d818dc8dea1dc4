#!/usr/bin/env bash
# The screensaver as a user waits for it, on a 1920x1080 screen under Wine:
#  - start-up: time from the process start to the first screenshot that differs
#    from the desktop, and to the first one that shows the finished first picture
#    (from which the screen stays the same), for Vantolux.scr /s and for a plain
#    full-screen picture program (bench/BaselineShow.cpp) showing the same BMP;
#  - CPU: the share of one core that the .scr and the wineserver use over 60 s
#    while one picture stands (Delay 600000).
# Screenshots are taken as fast as ImageMagick's import manages (printed), which
# bounds the times' resolution. Not a test: run it by hand (scripts/bench.sh --show).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/common.sh
source "$repo/scripts/common.sh"
if [ -z "${VANTOLUX_WINE_RUN:-}" ]; then
  VANTOLUX_SCREEN=${VANTOLUX_SCREEN:-1920x1080x24} exec "$repo/tests/harness/with-wine" bash "$0" "$@"
fi
runs=${BENCH_RUNS:-3}
cpu_seconds=${BENCH_CPU_SECONDS:-60}
baseline=$VANTOLUX_BUILD/win/bench/bench_baseline_show.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/vantolux-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One BMP larger than the screen is the whole picture list.
"$repo/scripts/sample-pictures.sh" "$work/all"
photos="$WINEPREFIX/drive_c/Program Files/Vantolux/Photos"
mkdir -p "$photos"
convert "$work/all/01 sunset hills.jpg" -type TrueColor "BMP3:$photos/picture.bmp"
cp "$photos/picture.bmp" "$WINEPREFIX/drive_c/picture.bmp"
scr=$("$repo/scripts/install-prefix.sh" --no-pictures Delay=600000 Convert=1000 Screens=1)
read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

now() { date +%s.%N; }
shot_hash() { import -window root -depth 8 RGB:- | md5sum | cut -c1-32; }
desktop=$(shot_hash)

# Ends the show of process $1 with a key on its window, as a user would; ends
# the process when it still runs 5 s later.
end_show() {
  local wnd
  wnd=$(xdotool search --onlyvisible --name '^(Quillmere Vantolux|Baseline show)$' 2>/dev/null | head -1 || true)
  [ -z "$wnd" ] || xdotool windowfocus --sync "$wnd" key q 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Runs one program for 7 s taking screenshots; prints "first-change full-picture shots".
measure() {
  local log=$work/shots t0 pid
  : >"$log"
  t0=$(now)
  wine "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  while awk -v a="$(now)" -v b="$t0" 'BEGIN { exit !(a - b < 7) }'; do
    h=$(shot_hash)
    echo "$(awk -v a="$(now)" -v b="$t0" 'BEGIN { print a - b }') $h" >>"$log"
  done
  end_show "$pid"
  awk -v d="$desktop" '
    { t[NR] = $1; h[NR] = $2 }
    END {
      first = "none"; for (i = 1; i <= NR; i++) if (h[i] != d) { first = t[i]; break }
      full = NR; while (full > 1 && h[full - 1] == h[NR]) full--
      if (h[NR] == d) full = "none"; else full = t[full]
      print first, full, NR
    }' "$log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "none") }'; }
report() {
  local name=$1 file=$2
  printf '%-28s first change %6.2f s   full picture %6.2f s   (median of %d runs, %s screenshots a run)\n' "$name" \
    "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f2 "$file" | median)" "$runs" "$(cut -d' ' -f3 "$file" | median)"
}

echo "Screen ${W}x${H}; the show with Delay 600000, Convert 1000, one picture per screen"
: >"$work/scr.txt"
: >"$work/base.txt"
for ((r = 0; r < runs; r++)); do
  measure "$baseline" 'C:\picture.bmp' >>"$work/base.txt"
  measure "$scr" /s >>"$work/scr.txt"
done
report "baseline (BaselineShow)" "$work/base.txt"
report "Vantolux.scr /s" "$work/scr.txt"

# CPU while a picture stands.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wine "$scr" /s </dev/null >/dev/null 2>&1 &
pid=$!
sleep 8
server=$(pgrep -P "$PPID" wineserver | head -1 || true)
[ -n "$server" ] || { echo "no wineserver of this run found" >&2; exit 1; }
s0=$(ticks "$pid"); w0=$(ticks "$server"); t0=$(now)
sleep "$cpu_seconds"
s1=$(ticks "$pid"); w1=$(ticks "$server"); t1=$(now)
hz=$(getconf CLK_TCK)
awk -v s="$((s1 - s0))" -v w="$((w1 - w0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v name="$(cat /proc/$pid/comm)" 'BEGIN {
  d = t1 - t0
  printf "CPU over %.0f s while a picture stands: %s %.2f%% of one core, wineserver %.2f%%\n", d, name, 100 * s / hz / d, 100 * w / hz / d
}'
end_show "$pid"
