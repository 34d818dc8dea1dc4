# What Wine puts on the X screen of a child window's frames, measured with the
# smallest program that draws one (ChildPresentProbe.cpp): a red child window
# inside a grey one. Through GDI the red reaches the screen. Through Direct3D 8
# the device draws it (the back buffer reads red) but Wine 8 never shows a child
# window's presented frames: the child's place stays the parent's grey. This is
# why the settings dialog's effect preview, a show window inside a panel, is
# checked on the screen through GDI (photos_page.sh). Once this test fails
# because the red does show, that check can play the preview through Direct3D 8,
# the default.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
: "${VANTOLUX_CHILD_PRESENT_PROBE:?}"
out=$VANTOLUX_E2E_OUT
probe_pid=
trap '[ -z "$probe_pid" ] || kill "$probe_pid" 2>/dev/null || true' EXIT

# The mean colour "r,g,b" of a region: mean_colour FILE WxH+X+Y.
mean_colour() {
  convert "$1" -crop "$2" +repage -scale '1x1!' \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# Runs the probe in mode $1 for 6 s; after 2 s of drawing, sets child (its
# rectangle on screen), backbuffer (d3d) and shown (the child's mean colour on
# the screen).
run_probe() {
  local log=$out/probe-$1.txt i
  wine "$VANTOLUX_CHILD_PRESENT_PROBE" "$1" 6000 </dev/null >"$log" 2>"$out/probe-$1.err" &
  probe_pid=$!
  for i in $(seq 1 100); do
    grep -q '^child=' "$log" && break
    sleep 0.1
  done
  child=$(tr -d '\r' <"$log" | sed -n 's/^child=//p')
  [ -n "$child" ] || fail "the probe ($1) did not start: $(tr -d '\r' <"$log")"
  sleep 2
  screenshot "child-$1"
  shown=$(mean_colour "$out/child-$1.png" "$child")
  wait "$probe_pid" || fail "the probe ($1) failed: $(tr -d '\r' <"$log")"
  probe_pid=
  backbuffer=$(tr -d '\r' <"$log" | sed -n 's/^backbuffer=//p')
}

run_probe gdi
[ "$child" = "300x225+160+130" ] || fail "the child window is at $child"
[ "$shown" = "255,0,0" ] || fail "a child window drawn red through GDI shows $shown on the screen"

run_probe d3d
[ "$backbuffer" = ff0000 ] || fail "the Direct3D 8 back buffer of the child window reads '$backbuffer'"
if [ "$shown" = "255,0,0" ]; then
  fail "Wine now shows a child window's Direct3D 8 frames: photos_page.sh can play the effect preview" \
    "through Direct3D 8 again"
fi
[ "$shown" = "128,128,128" ] || fail "the child window drawn through Direct3D 8 shows $shown on the screen"
echo "PASS: GDI red on the screen; Direct3D 8 red in the back buffer, the parent's grey on the screen"
