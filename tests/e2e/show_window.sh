# The show's windows as the system sees them: the full-screen window covers the
# screen above every other window; the preview is a child filling its host, and
# it ends with exit code 0 when the host window is destroyed.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=3000 Convert=500
trap kill_scr EXIT

screen_size

start_scr /s
wait_show
echo "$show_line"
[ "$(field style "$show_line")" = "0x96000000" ] || soft_fail "full-screen style: $show_line"
[ $(($(field exstyle "$show_line") & 0x8)) -ne 0 ] || soft_fail "full-screen window not topmost: $show_line"
[ "$(field rect "$show_line")" = "0,0,$screen_w,$screen_h" ] || soft_fail "full-screen rectangle: $show_line"
[[ $show_line == *" caption=Quillmere Vantolux" ]] || soft_fail "caption: $show_line"
# The show draws pictures, not a black screen.
wait_picture 15 || true
sleep 1
screenshot fullscreen
[ "$(region_spread "$VANTOLUX_E2E_OUT/fullscreen.png" "${screen_w}x${screen_h}+0+0")" -gt 20 ] ||
  fail "the full-screen show shows no picture"
send_keys "$show_xid" q
wait_scr 10
[ "$rc" = "0" ] || fail "full screen: exit code $rc"

# The preview, in a host window that lives for 6 s.
start_host 60 40 400 300 6000
client=$host_client
start_scr /p "$host_hwnd"
line=$(probe wait-class "$show_class" 10000 | head -1) || fail "no preview window"
echo "$line"
[ "$(field style "$line")" = "0x53000000" ] || soft_fail "preview style: $line"
[ "$(field exstyle "$line")" = "0x00000000" ] || soft_fail "preview extended style: $line"
[ $(($(field parent "$line"))) -eq "$host_hwnd" ] || soft_fail "preview parent: $line"
[ "$(field rect "$line")" = "$client" ] || soft_fail "the preview does not fill the host's client area $client: $line"
# Keys and clicks do nothing in a preview.
xdotool mousemove 200 200 click 1
sleep 1
[ "$(probe find "$show_class" | head -1)" != "" ] || soft_fail "a click ended the preview"
wait "$host_pid"
wait_scr 10
[ "$rc" = "0" ] || fail "preview: exit code $rc after the host was destroyed"
finish_checks
