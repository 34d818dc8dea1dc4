# The transition effects as a user meets them: a full-screen show whose
# "Effects" value holds only the pairs of the mosaic, wipe, lines, veil,
# interlace and gray scale effects changes its pictures again and again and
# ends cleanly, with no crash report; with only the gray scale pairs, pictures
# caught during a long transition are neither the colour picture nor its gray
# version but lie between them.
#   effects.sh ENGINE    gdi, or d3d (the "D3D" setting on)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
engine=${1:?effects.sh: gdi or d3d}
d3d=0
[ "$engine" = d3d ] && d3d=1
install_program Screens=1 D3D=$d3d
trap kill_scr EXIT

no_report() {
  local found
  found=$(find "$WINEPREFIX/drive_c/users" -name 'BugReport*.html' 2>/dev/null | head -1)
  [ -z "$found" ] || soft_fail "$1: a crash report was written: $found"
}
shot() { screenshot "$1"; echo "$VANTOLUX_E2E_OUT/$1.png"; }

screen_size
whole="${screen_w}x${screen_h}+0+0"

# Mosaic, wipe, lines, veil, interlace and gray scale: quick changes for a while.
set_values Delay=300 Convert=900
set_effects 1 2 3 5 6 7
# Wine's Direct3D 8 trace tells whether a device drew the show.
if [ "$engine" = d3d ]; then WINEDEBUG=+d3d8 start_scr /s; else start_scr /s; fi
wait_show
distinct=()
for i in $(seq 1 24); do
  sleep 0.5
  f=$(shot "mixed-$i")
  new=1
  for g in "${distinct[@]}"; do
    [ "$(same_picture "$f" "$g")" = same ] && new= && break
  done
  [ -n "$new" ] && distinct+=("$f")
done
[ "${#distinct[@]}" -ge 6 ] || soft_fail "$engine: only ${#distinct[@]} different screens in 12 s of changes"
[ "$(region_spread "${distinct[-1]}" "$whole")" -gt 20 ] || soft_fail "$engine: the show shows a flat screen"
send_keys "$show_xid" q
wait_scr 15
[ "$rc" = 0 ] || soft_fail "$engine: exit code $rc after the mixed effects"
no_report "$engine, mixed effects"
if [ "$engine" = d3d ]; then
  grep -q 'd3d8_CreateDevice.*Created device' "$VANTOLUX_E2E_OUT/scr-$scr_runs.txt" ||
    soft_fail "d3d: no Direct3D 8 device drew the show"
fi

# Only the gray scale pairs, one long transition after another: the colour
# saturation of the screen runs through values between colour and gray.
set_values Delay=200 Convert=3000
set_effects 7
start_scr /s
wait_show
sats=()
for i in $(seq 1 30); do
  sleep 0.25
  f=$(shot "gray-$i")
  sats+=("$(convert "$f" -colorspace HSL -channel G -separate -format '%[fx:int(1000*mean)]' info:)")
done
send_keys "$show_xid" q
wait_scr 15
[ "$rc" = 0 ] || soft_fail "$engine: exit code $rc after the gray scale pairs"
no_report "$engine, gray scale"
read -r low high between < <(printf '%s\n' "${sats[@]}" | python3 -c '
import sys
s = [int(x) for x in sys.stdin.read().split()]
lo, hi = min(s), max(s)
print(lo, hi, sum(1 for x in s if lo + (hi - lo) * 0.2 < x < hi - (hi - lo) * 0.2))')
echo "$engine saturation per mille: lowest $low, highest $high, $between screenshots between"
[ "$low" -le 20 ] || soft_fail "$engine: no gray screen seen (lowest saturation $low)"
[ "$high" -ge 100 ] || soft_fail "$engine: no colour screen seen (highest saturation $high)"
[ "$between" -ge 2 ] || soft_fail "$engine: no screenshot between colour and gray (${sats[*]})"
finish_checks
