# Every transition a user can enable, one after another: a full-screen show
# with all 47 (effect, sub-effect) pairs enabled, a picture change every
# second (Delay 500, Convert 500), runs for the given time without a crash
# report, a watchdog report or an early end, keeps changing what it shows and
# ends cleanly on a key.
# A frozen show thread or a show that does not quit is the watchdog's report
# page, the same file as a crash report.
#   effects_soak.sh ENGINE [SECONDS]   ENGINE gdi, or d3d (the "D3D" setting on);
#   VANTOLUX_SOAK_SECONDS, when set, overrides SECONDS (scripts/soak.sh)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
engine=${1:?effects_soak.sh: gdi or d3d}
seconds=${VANTOLUX_SOAK_SECONDS:-${2:-20}}
d3d=0
[ "$engine" = d3d ] && d3d=1
install_program Screens=1 D3D=$d3d Delay=500 Convert=500
set_effects 0 1 2 3 4 5 6 7 8 9 10 11
trap kill_scr EXIT

report() { find "$WINEPREFIX/drive_c/users" -name 'BugReport*.html' 2>/dev/null | head -1; }

start_scr /s
wait_show
screen_size
start=$(date +%s)
shots=0
changes=0
prev=
while [ $(($(date +%s) - start)) -lt "$seconds" ]; do
  sleep 2
  kill -0 "$scr_pid" 2>/dev/null || fail "$engine: the show ended by itself after $(($(date +%s) - start)) s"
  [ -z "$(report)" ] || fail "$engine: a report was written: $(report)"
  shots=$((shots + 1))
  f=$VANTOLUX_E2E_OUT/shot-$((shots % 2)).png
  screenshot "shot-$((shots % 2))"
  if [ -n "$prev" ] && [ "$(same_picture "$f" "$prev")" = different ]; then
    changes=$((changes + 1))
  fi
  cp "$f" "$VANTOLUX_E2E_OUT/prev.png"
  prev=$VANTOLUX_E2E_OUT/prev.png
done
echo "$engine: $shots screenshots over $seconds s, $changes changed from the one before"
[ "$changes" -ge $((shots / 2)) ] || soft_fail "$engine: the screen changed only $changes times in $shots screenshots"
send_keys "$show_xid" q
wait_scr 15
[ "$rc" = 0 ] || soft_fail "$engine: exit code $rc at the end"
[ -z "$(report)" ] || soft_fail "$engine: a report was written: $(report)"
finish_checks
