# The settings dialog ("/c") as a user meets it: its window, its four pages and
# buttons; "OK" on an empty key stores exactly the settings values and the
# picture list; "Cancel" and closing the window store nothing; the seconds
# edits keep to their rules and the stored times are rounded to seconds.
#
#   settings_dialog.sh themed|classic [DPI]
# themed: the prefix's visual style on (Wine's default); classic: ThemeActive
# "0". DPI: the display's logical pixels per inch (96 when not given).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
# Value names sort and compare byte by byte.
export LC_ALL=C
style=${1:?themed or classic}
dpi=${2:-96}
out=$VANTOLUX_E2E_OUT
trap kill_scr EXIT

if [ "$style" = classic ]; then
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ /d 0 /f \
    </dev/null >/dev/null 2>&1
fi
if [ "$dpi" != 96 ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
fi
install_program

find_user_dir
piclist="$user_dir/AppData/Roaming/Vantolux/piclist.dat"

source "$here/dialog-common.sh"

# Types into edit ID after clearing it, then leaves it with Tab.
type_into() {
  xdotool windowfocus --sync "$dlg_xid"
  click_control "$1"
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  [ -z "$2" ] || xdotool type --delay 80 "$2"
  sleep 0.3
}
leave_edit() { xdotool key Tab; sleep 0.3; read_controls; }

# The settings values of the program's key as NAME=VALUE lines, sorted.
settings_values() {
  wine reg query "$program_key" </dev/null 2>/dev/null | tr -d '\r' |
    awk '$2 ~ /^REG_/ { v = $3; for (i = 4; i <= NF; i++) v = v " " $i; print $1 "=" v }' | sort
}

# The values "OK" writes, sorted as the registry listing is.
expected_names="ArrowKeys Convert D3D DDraw Delay Effects Enlarge Font FontColor MouseMove Order Random1often \
RandomScreens Resize Screens StopKey TextFileName TextPos Textbg Wallpaper allmon crop filterres filterx filtery \
ignoreexif mon "

# --- The window, its pages and buttons -----------------------------------------
before=$(settings_values)
open_dialog
dlg_rect=$(field rect "$dlg_line")
IFS=, read -r l t r b <<<"$dlg_rect"
expect_w=$(scale 609)
[ $((r - l)) -eq "$expect_w" ] || soft_fail "the dialog is $((r - l)) wide, not $expect_w"
[ "$dpi" != 96 ] || [ $((b - t)) -eq 466 ] || soft_fail "the dialog is $((b - t)) high, not 466"
[ "$(field caption "$dlg_line")" = "Vantolux" ] || soft_fail "caption: $dlg_line"
[ "$(ctl 27 count)" = 4 ] || soft_fail "the tab control has $(ctl 27 count) tabs"
[ "$(ctl 27 sel)" = 0 ] || soft_fail "the first page shown is $(ctl 27 sel)"
for button in "13 Help 10" "16 OK 347" "17 Cancel 432" "26 Preview 517"; do
  read -r id text x <<<"$button"
  want="$(scale "$x"),$(scale 412),$(( $(scale "$x") + $(scale 75) )),$(( $(scale 412) + $(scale 23) ))"
  [ "$(ctl "$id" rect)" = "$want" ] || soft_fail "button $text at $(ctl "$id" rect), not $want"
  [ "$(ctl_text "$id")" = "$text" ] || soft_fail "button $id says '$(ctl_text "$id")'"
done
if [ "$dpi" = 144 ]; then
  rect=$(ctl 9 rect)
  IFS=, read -r l t r b <<<"$rect"
  [ "$((r - l))x$((b - t))" = "479x359" ] || soft_fail "the picture panel is $((r - l))x$((b - t)) at 144 dpi"
fi
# Resting the mouse on "OK" shows its tooltip.
if [ "$dpi" = 96 ]; then
  xdotool windowfocus --sync "$dlg_xid"
  xdotool mousemove $((origin_x + $(ctl 16 rect | cut -d, -f1) + 20)) $((origin_y + $(ctl 16 rect | cut -d, -f2) + 10))
  sleep 0.2
  xdotool mousemove_relative 2 1
  tip=
  for _ in $(seq 1 30); do
    tip=$(probe find tooltips_class32 | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^style=/) print $i }' |
      while read -r s; do if (( ${s#style=} & 0x10000000 )); then echo visible; fi; done | head -1) || true
    [ -n "$tip" ] && break
    sleep 0.2
  done
  [ -n "$tip" ] || soft_fail "no tooltip appeared over OK"
  screenshot "$style-tooltip"
  xdotool mousemove_relative 0 200
fi
# The delay trackbar and its edit show the default picture time.
[ "$(ctl_text 15)" = 5 ] || soft_fail "delay edit shows '$(ctl_text 15)'"
[ "$(ctl 28 pos)" = 5 ] || soft_fail "delay trackbar at $(ctl 28 pos)"
screenshot "$style-$dpi-general"
for page in 1 2 3; do
  show_page "$page"
  screenshot "$style-$dpi-page$page"
done

# Closing the window stores nothing.
probe post "$(field hwnd "$dlg_line")" 16 0 0 >/dev/null   # WM_CLOSE
wait_scr 15
[ "$rc" = 0 ] || soft_fail "closing the dialog: exit code $rc"
after_close=$(settings_values)
[ "$(comm -13 <(echo "$before" | cut -d= -f1) <(echo "$after_close" | cut -d= -f1) | grep -c -x -F -f <(echo "$expected_names" | tr ' ' '\n' | grep .))" = 0 ] ||
  soft_fail "closing the dialog stored settings: $(comm -13 <(echo "$before") <(echo "$after_close") | tr '\n' ' ')"
[ ! -e "$piclist" ] || soft_fail "closing the dialog wrote piclist.dat"

if [ "$dpi" != 96 ]; then
  finish_checks
  exit 0
fi

# "Cancel" stores nothing either, even after a font was chosen (the values OK
# adds below are counted against what the key holds after this run).
open_dialog
xdotool windowfocus --sync "$dlg_xid"
click_control 21   # "Enlarge to screen size"
click_control 56   # "Show file name (F)"
click_control 55   # "Font"
font_line=$(probe wait-class '#32770' 10000 | head -1) || soft_fail "Font opened no font dialog"
if [ -n "${font_line:-}" ]; then
  xdotool windowfocus --sync "$(field xid "$font_line")" key Return
  sleep 1
  ! probe find '#32770' >/dev/null || soft_fail "the font dialog did not take Return"
fi
xdotool windowfocus --sync "$dlg_xid"
click_control 17
wait_scr 15
[ "$rc" = 0 ] || soft_fail "Cancel: exit code $rc"
after_cancel=$(settings_values)
[ ! -e "$piclist" ] || soft_fail "Cancel wrote piclist.dat"

# --- "OK" on an empty key stores exactly the settings values ------------------------
open_dialog
xdotool windowfocus --sync "$dlg_xid"
click_control 16
wait_scr 20
[ "$rc" = 0 ] || soft_fail "OK: exit code $rc"
after_ok=$(settings_values)
# What OK added to the key (the run statistics change on every run and are
# left out by comparing names only where both runs have them).
added=$(comm -13 <(echo "$after_cancel" | cut -d= -f1) <(echo "$after_ok" | cut -d= -f1) | tr '\n' ' ')
[ "$added" = "$expected_names" ] || soft_fail "OK added the values '$added', not '$expected_names'"
expected_values="ArrowKeys=1 Convert=5000 D3D=1 DDraw=1 Delay=5000 Enlarge=0 FontColor=00FF0000 MouseMove=1 \
Order=2 Random1often=1 RandomScreens=0104091019 Resize=1 Screens=0 StopKey=1 TextFileName=0 TextPos=3 Textbg=0 \
Wallpaper=0 allmon=1 crop=0 filterres=0 filterx=100 filtery=100 ignoreexif=0 mon=0"
for v in $expected_values; do
  # (grep -q in a pipe could end it early: with pipefail the writer's SIGPIPE
  # would count as no match.)
  grep -x -- "$v" <<<"$after_ok" >/dev/null || soft_fail "after OK: $v expected, found $(echo "$after_ok" | grep "^${v%%=*}=")"
done
font=$(echo "$after_ok" | sed -n 's/^Font=//p')
[ "${#font}" = 120 ] || soft_fail "Font is not 60 bytes: $font"
[ "${font:0:8}" = F3FFFFFF ] || soft_fail "Font's height is not -13: $font"
[ -s "$piclist" ] || soft_fail "OK wrote no piclist.dat"
[ "$(head -c 2 "$piclist" 2>/dev/null)" = PR ] || soft_fail "piclist.dat does not start with PR"
for type in "Delay REG_SZ" "Font REG_BINARY" "Effects REG_BINARY"; do
  read -r name want <<<"$type"
  wine reg query "$program_key" /v "$name" </dev/null 2>/dev/null | grep "$want" >/dev/null ||
    soft_fail "$name is not stored as $want"
done

# --- Rounding to whole seconds --------------------------------------------------
set_values Delay=7500 Convert=700
open_dialog
[ "$(ctl_text 15)" = 7 ] || soft_fail "a Delay of 7500 shows '$(ctl_text 15)'"
[ "$(ctl_text 20)" = 0 ] || soft_fail "a Convert of 700 shows '$(ctl_text 20)'"
xdotool windowfocus --sync "$dlg_xid"
click_control 16
wait_scr 20
[ "$(reg_value Delay)" = 7000 ] || soft_fail "Delay 7500 is stored as $(reg_value Delay)"
[ "$(reg_value Convert)" = 0 ] || soft_fail "Convert 700 is stored as $(reg_value Convert)"

# --- The seconds edits' rules ---------------------------------------------------------
open_dialog
type_into 15 12a3
read_controls
[ "$(ctl_text 15)" = 123 ] || soft_fail "typing 12a3 leaves '$(ctl_text 15)'"
[ "$(ctl 28 pos)" = 60 ] || soft_fail "the delay trackbar is at $(ctl 28 pos) for 123"
leave_edit
[ "$(ctl_text 15)" = 123 ] || soft_fail "leaving 123 gives '$(ctl_text 15)'"
type_into 15 90000
leave_edit
[ "$(ctl_text 15)" = 86400 ] || soft_fail "leaving 90000 gives '$(ctl_text 15)'"
[ "$(ctl 28 pos)" = 60 ] || soft_fail "the delay trackbar is at $(ctl 28 pos) for 86400"
show_page 2
for rule in "0 1" "5000 1000" " 5" "12 12"; do
  read -r typed want <<<"$rule"
  [ -n "$want" ] || { want=$typed; typed=; }
  type_into 20 "$typed"
  leave_edit
  [ "$(ctl_text 20)" = "$want" ] || soft_fail "leaving '$typed' in the duration edit gives '$(ctl_text 20)', not $want"
done
[ "$(ctl 29 pos)" = 12 ] || soft_fail "the duration trackbar is at $(ctl 29 pos) for 12"
# The trackbar writes its position into the edit.
xdotool windowfocus --sync "$dlg_xid"
click_control 29
xdotool key Home
sleep 0.3
read_controls
[ "$(ctl_text 20)" = 1 ] || soft_fail "the duration trackbar at its start shows '$(ctl_text 20)'"
xdotool key End
sleep 0.3
read_controls
[ "$(ctl_text 20)" = 30 ] || soft_fail "the duration trackbar at its end shows '$(ctl_text 20)'"
# "Show file name (F)" enables "Font", which opens the system's font dialog;
# closing that dialog changes no font.
show_page 0
xdotool windowfocus --sync "$dlg_xid"
click_control 56
read_controls
[ "$(ctl 55 enabled)" = 1 ] || soft_fail "Font stays disabled with Show file name checked"
click_control 55
font_line=$(probe wait-class '#32770' 10000 | head -1) || soft_fail "Font opened no font dialog"
if [ -n "${font_line:-}" ]; then
  screenshot "$style-font-dialog"
  probe post "$(field hwnd "$font_line")" 16 0 0 >/dev/null   # WM_CLOSE
  sleep 1
fi
read_controls
click_control 16
wait_scr 20
[ "$(reg_value TextFileName)" = 1 ] || soft_fail "TextFileName stored as $(reg_value TextFileName)"
[ "$(reg_value Font | cut -c1-8)" = F3FFFFFF ] || soft_fail "closing the font dialog changed Font"
[ "$(reg_value Delay)" = 86400000 ] || soft_fail "Delay stored as $(reg_value Delay)"
[ "$(reg_value Convert)" = 30000 ] || soft_fail "Convert stored as $(reg_value Convert)"

finish_checks
