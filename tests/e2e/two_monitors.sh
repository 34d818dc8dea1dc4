# A show on two monitors (800x600 at 0,0 and 640x480 at 800,0): "mon" 0 shows
# pictures on both, "mon" 2 only on the second with a black cover window over
# the first; "allmon" on changes both pictures together, off one after the other.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
# With the argument gdi the shows draw through GDI ("D3D" off), else through
# Direct3D 8 as by default. How far apart the two monitors' changes may become visible with "allmon" on:
# a Direct3D 8 fade's first frame still shows the old picture, and a frame of
# the larger monitor takes longer on llvmpipe, up to a few tenths of a second on
# a busy machine, so its change shows later.
if [ "${1:-}" = gdi ]; then
  install_program Delay=1500 Convert=800 Screens=1 D3D=0
  together=0.4
else
  install_program Delay=1500 Convert=800 Screens=1
  together=0.6
fi
# Fade only: the change times are read from the screenshots, and the effects
# that start from a random point or a small shape change too few pixels at
# first for a change to be seen at its start.
set_effects 4
trap kill_scr EXIT
left=800x600+0+0
right=640x480+800+0

[ "$(probe monitors | tr '\n' ' ')" = "0,0,800,600 800,0,1440,480 " ] ||
  fail "the display does not have the two monitors: $(probe monitors | tr '\n' ' ')"

# "mon" 0: a show window on each monitor, pictures on both.
start_scr /s
wait_show
sleep 1
rects=$(probe find "$show_class" | while read -r l; do field rect "$l"; done | sort | tr '\n' ' ')
[ "$rects" = "0,0,800,600 800,0,1440,480 " ] || soft_fail "mon 0: show windows at '$rects'"
sleep 2.5
screenshot mon0
[ "$(region_spread "$VANTOLUX_E2E_OUT/mon0.png" $left)" -gt 20 ] || soft_fail "mon 0: no picture on the first monitor"
[ "$(region_spread "$VANTOLUX_E2E_OUT/mon0.png" $right)" -gt 20 ] || soft_fail "mon 0: no picture on the second monitor"
send_keys "$show_xid" q
wait_scr 10
[ "$rc" = 0 ] || soft_fail "mon 0: exit code $rc"

# "mon" 2: pictures on the second monitor only; a key on the cover window ends the show.
set_values mon=2
start_scr /s
wait_show
sleep 1
rects=$(probe find "$show_class" | while read -r l; do field rect "$l"; done | tr '\n' ' ')
[ "$rects" = "800,0,1440,480 " ] || soft_fail "mon 2: show windows at '$rects'"
cover=$(probe find "$cover_class" | head -1)
[ "$(field rect "$cover")" = "0,0,800,600" ] || soft_fail "mon 2: cover window '$cover'"
sleep 2.5
screenshot mon2
[ "$(region_spread "$VANTOLUX_E2E_OUT/mon2.png" $left)" -eq 0 ] || soft_fail "mon 2: the first monitor is not plain black"
[ "$(convert "$VANTOLUX_E2E_OUT/mon2.png" -crop $left +repage -format '%[fx:int(255*maxima)]' info:)" -eq 0 ] ||
  soft_fail "mon 2: the first monitor is not black"
[ "$(region_spread "$VANTOLUX_E2E_OUT/mon2.png" $right)" -gt 20 ] || soft_fail "mon 2: no picture on the second monitor"
if [ -n "$cover" ]; then
  send_keys "$(field xid "$cover")" q
else
  send_keys "$show_xid" q
fi
wait_scr 10
[ "$rc" = 0 ] || soft_fail "mon 2: a key on the cover window did not end the show (exit code '$rc')"
kill_scr
unset_values mon

# When the pictures change: screenshots as fast as they come for 10.5 s (in
# turn, each monitor changes about every 4.5 s: the film holds two changes of
# each with time to spare).
change_starts() {
  set_values allmon="$1"
  local dir=$VANTOLUX_E2E_OUT/allmon-$1 t0 i=0
  mkdir -p "$dir"
  start_scr /s
  wait_show
  # The film starts once both monitors show a picture: starting the engines
  # takes a while on a busy machine.
  wait_picture 20 $left $right || soft_fail "allmon $1: the monitors showed no pictures"
  t0=$(date +%s.%N)
  : >"$dir/list"
  while awk -v a="$(date +%s.%N)" -v b="$t0" 'BEGIN { exit !(a - b < 10.5) }'; do
    i=$((i + 1))
    import -window root -depth 8 "RGB:$dir/$i.rgb"
    echo "$dir/$i.rgb $(awk -v a="$(date +%s.%N)" -v b="$t0" 'BEGIN { print a - b }')" >>"$dir/list"
  done
  send_keys "$show_xid" q
  wait_scr 10
  python3 "$here/change_times.py" 1440 0,0,800,600 800,0,640,480 <"$dir/list" >"$dir/starts"
  rm -f "$dir"/*.rgb
  echo "allmon $1 ($i screenshots): first monitor changes at $(sed -n 1p "$dir/starts"); second at $(sed -n 2p "$dir/starts")" >&2
}
# Prints the largest distance from a time of list 1 to the nearest of list 2, and the smallest.
# A change in the film's last second may not have the screenshots to count on
# the other monitor yet: changes from 9.5 s on are measured from, not to.
distances() {
  python3 - "$1" <<'EOT'
import sys
a, b = [[float(t) for t in l.split()] for l in open(sys.argv[1]).read().split("\n")[:2]]
if len(a) < 2 or len(b) < 2:
    print("none none")
else:
    d = [min(abs(x - y) for y in b) for x in a if x < 9.5] + [min(abs(x - y) for y in a) for x in b if x < 9.5]
    print(f"{max(d):.2f} {min(d):.2f}")
EOT
}
change_starts 1
read -r far near < <(distances "$VANTOLUX_E2E_OUT/allmon-1/starts")
[ "$far" != none ] || soft_fail "allmon 1: too few picture changes"
[ "$far" = none ] || awk -v f="$far" -v t="$together" 'BEGIN { exit !(f <= t) }' ||
  soft_fail "allmon 1: the monitors did not change together (a change $far s from the other monitor's nearest)"
change_starts 0
read -r far near < <(distances "$VANTOLUX_E2E_OUT/allmon-0/starts")
[ "$near" != none ] || soft_fail "allmon 0: too few picture changes"
[ "$near" = none ] || awk -v n="$near" 'BEGIN { exit !(n >= 0.4) }' ||
  soft_fail "allmon 0: the monitors changed together (changes $near s apart)"
finish_checks
