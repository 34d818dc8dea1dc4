# The "Photos" and "Effects" pages of the settings dialog ("/c") as a user meets
# them: a folder of 200 pictures and a single photo added, one picture
# removed, OK: the picture list file and the registry hold exactly that change;
# Cancel after edits leaves both byte for byte as they were; the effect
# preview plays inside its page while Tab still moves the focus; "Preview"
# runs the show full screen and a key brings the dialog back.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
export LC_ALL=C
out=$VANTOLUX_E2E_OUT
trap kill_scr EXIT

install_program
find_user_dir
piclist="$user_dir/AppData/Roaming/Vantolux/piclist.dat"
pics="$WINEPREFIX/drive_c/pics200"
photos="$WINEPREFIX/drive_c/Program Files/Vantolux/Photos"
mkdir -p "$pics" "$WINEPREFIX/drive_c/single"
sample=$(ls "$photos"/*.jpg | head -1)
for i in $(seq -w 1 200); do cp "$sample" "$pics/p$i.jpg"; done
cp "$sample" "$WINEPREFIX/drive_c/single/one.jpg"

source "$here/dialog-common.sh"
TVM_GETNEXTITEM=$((0x110A)); TVM_SELECTITEM=$((0x110B)); TVM_EXPAND=$((0x1102))

# Waits for the system dialog (class #32770) titled $1; sets sys_xid.
wait_system_dialog() {
  local line
  for _ in $(seq 1 100); do
    line=$(probe find '#32770' | grep -F "caption=$1" | head -1) || true
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "no '$1' dialog appeared"
  sys_xid=$(field xid "$line")
  sleep 0.5
}
tree_send() { probe send "$(ctl 54 hwnd)" "$@"; }
# The settings values of the program's key (the run statistics left out).
settings_values() {
  wine reg query "$program_key" </dev/null 2>/dev/null | tr -d '\r' |
    awk '$2 ~ /^REG_/ { v = $3; for (i = 4; i <= NF; i++) v = v " " $i; print $1 "=" v }' |
    grep -Ev '^(ser|pathind|pathdata|Path|Prev|count|er|prever|uer|uwer|ver|win)=' | sort
}
records() { python3 "$here/piclist.py" read "$piclist"; }

# --- A first OK stores the default list: the baseline -----------------------------
open_dialog
click_control 16
wait_scr 20
[ "$rc" = 0 ] || fail "OK: exit code $rc"
[ -s "$piclist" ] || fail "OK wrote no piclist.dat"
records >"$out/before.txt"
settings_values >"$out/values-before.txt"

# --- Add a folder, add a photo, remove a picture, OK --------------------------------
set_values 'DialogPath=C:\pics200'
settings_values >"$out/values-before.txt"
open_dialog
show_page 1
tree_items=$(ctl 54 count)
click_control 4   # "Add folder": the picker opens on the folder chosen last
wait_system_dialog "Browse"
xdotool windowfocus --sync "$sys_xid" key Return
sleep 2
read_controls
[ "$(ctl 54 count)" = $((tree_items + 201)) ] || soft_fail "the tree holds $(ctl 54 count) nodes, not $((tree_items + 201))"
click_control 63  # "Add photo"
wait_system_dialog "Open"
xdotool windowfocus --sync "$sys_xid"
xdotool type --delay 20 'C:\single\one.jpg'
xdotool key Return
sleep 2
read_controls
[ "$(ctl 54 count)" = $((tree_items + 202)) ] || soft_fail "after Add photo the tree holds $(ctl 54 count) nodes"
# The same photo again is not added twice.
click_control 63
wait_system_dialog "Open"
xdotool windowfocus --sync "$sys_xid"
xdotool type --delay 20 'C:\single\one.jpg'
xdotool key Return
sleep 2
read_controls
[ "$(ctl 54 count)" = $((tree_items + 202)) ] || soft_fail "the same photo added twice: $(ctl 54 count) nodes"
grep -m1 '^id=0 .*text=Width : ' "$out/controls.txt" >/dev/null || soft_fail "no picture properties shown"
screenshot photos-added
# Remove the first picture of the new folder: its node is the first child of
# the folder node after the sample folders.
folder=$(tree_send "$TVM_GETNEXTITEM" 0 0)
while :; do
  next=$(tree_send "$TVM_GETNEXTITEM" 1 "$folder")
  child=$(tree_send "$TVM_GETNEXTITEM" 4 "$next")
  [ "$next" != 0 ] || fail "no folder node for the new folder"
  folder=$next
  [ "$(tree_send "$TVM_GETNEXTITEM" 1 "$folder")" != 0 ] || break
  [ "$child" = 0 ] || { nn=$(tree_send "$TVM_GETNEXTITEM" 1 "$folder"); [ "$(tree_send "$TVM_GETNEXTITEM" 4 "$nn")" != 0 ] || break; }
done
child=$(tree_send "$TVM_GETNEXTITEM" 4 "$folder")
[ "$child" != 0 ] || fail "the new folder has no picture nodes"
tree_send "$TVM_SELECTITEM" 9 "$child" >/dev/null
sleep 0.5
click_control 5   # "Remove"
read_controls
[ "$(ctl 54 count)" = $((tree_items + 201)) ] || soft_fail "after Remove the tree holds $(ctl 54 count) nodes"
click_control 16
wait_scr 20
[ "$rc" = 0 ] || soft_fail "OK after the changes: exit code $rc"
records >"$out/after.txt"
expected=$( (cat "$out/before.txt"; printf 'C:\\pics200'; for i in $(seq -w 2 200); do printf '\tC:\\pics200\\p%s.jpg' "$i"; done; echo) )
root_line=$(grep -n '^Root' "$out/after.txt" | cut -d: -f1)
python3 - "$out/before.txt" "$out/after.txt" <<'PY' || soft_fail "piclist.dat does not hold exactly the change"
import sys
before = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
after = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
want = [list(r) for r in before]
for r in want:
    if r[0] == "Root":
        r.append("C:\\single\\one.jpg")
want.append(["C:\\pics200"] + ["C:\\pics200\\p%03d.jpg" % i for i in range(2, 201)])
if after != want:
    print("before:", before, "\nafter:", after, file=sys.stderr)
    sys.exit(1)
PY
settings_values >"$out/values-after.txt"
diff "$out/values-before.txt" "$out/values-after.txt" >"$out/values.diff" ||
  soft_fail "OK changed the settings: $(tr '\n' ' ' <"$out/values.diff")"

# --- Cancel after edits changes nothing -------------------------------------------------
cp "$piclist" "$out/piclist-before-cancel.dat"
settings_values >"$out/values-before-cancel.txt"
open_dialog
click_control 21  # "Enlarge to screen size"
show_page 1
tree_send "$TVM_SELECTITEM" 9 "$(tree_send "$TVM_GETNEXTITEM" 0 0)" >/dev/null
click_control 5   # removes the first folder
click_control 17
wait_scr 20
[ "$rc" = 0 ] || soft_fail "Cancel: exit code $rc"
cmp -s "$piclist" "$out/piclist-before-cancel.dat" || soft_fail "Cancel changed piclist.dat"
settings_values >"$out/values-after-cancel.txt"
cmp -s "$out/values-before-cancel.txt" "$out/values-after-cancel.txt" || soft_fail "Cancel changed the settings"

# --- The effect preview plays inside its page; Tab still moves the focus ------------------
# Through GDI: the preview's show window is a child of the panel, and Wine 8
# never puts a child window's Direct3D 8 frames on the X screen (the device
# draws them; child_window_d3d.sh shows it with the smallest such program). The
# Direct3D 8 show in a child window is checked in-process (the engine and run
# tests read its frames and size back).
set_values Convert=1000 D3D=0
open_dialog
show_page 2
# "Fade", the fifth effect, plays again and again.
item=$(probe send "$(ctl 50 hwnd)" "$TVM_GETNEXTITEM" 0 0)
for _ in 1 2 3 4; do item=$(probe send "$(ctl 50 hwnd)" "$TVM_GETNEXTITEM" 1 "$item"); done
probe send "$(ctl 50 hwnd)" "$TVM_SELECTITEM" 9 "$item" >/dev/null
sleep 2
IFS=, read -r l t r b <<<"$(ctl 39 rect)"
panel="$((r - l))x$((b - t))+$((origin_x + l))+$((origin_y + t))"
screenshot effects-1
convert "$out/effects-1.png" -crop "$panel" +repage "PNG24:$out/panel-1.png"
# A loaded machine draws fewer frames: up to 5 s for the panel to change.
changed=
for _ in $(seq 1 12); do
  sleep 0.4
  screenshot effects-2
  convert "$out/effects-2.png" -crop "$panel" +repage "PNG24:$out/panel-2.png"
  if [ "$(same_picture "$out/panel-1.png" "$out/panel-2.png")" = different ]; then changed=1; break; fi
done
[ -n "$changed" ] || soft_fail "the effect panel does not change"
[ "$(region_spread "$out/effects-2.png" "$panel")" -gt 0 ] || soft_fail "the effect panel is one flat colour"
probe find Tandel_Vantolux >/dev/null || soft_fail "no preview show window in the panel"
focus1=$(probe focus "$dialog_class")
xdotool windowfocus --sync "$dlg_xid" key Tab
sleep 0.5
focus2=$(probe focus "$dialog_class")
[ "$(field focus " $focus1")" != "$(field focus " $focus2")" ] || soft_fail "Tab did not move the focus ($focus1)"
probe find Tandel_Vantolux >/dev/null || soft_fail "the preview stopped on Tab"

# --- "Preview": full screen, a key ends it and the dialog comes back ------------------------
probe post "$(ctl 26 hwnd)" $((0xF5)) 0 0 >/dev/null   # BM_CLICK on "Preview"
full=
for _ in $(seq 1 100); do
  full=$(probe find Tandel_Vantolux | awk '$2 == "parent=0x0"' | head -1) || true
  [ -n "$full" ] && break
  sleep 0.1
done
[ -n "$full" ] || fail "the full-screen preview did not start"
sleep 2
screenshot full-preview
send_keys "$(field xid "$full")" Escape
for _ in $(seq 1 100); do
  probe find Tandel_Vantolux | grep -q 'parent=0x0' || break
  sleep 0.1
done
! probe find Tandel_Vantolux | grep -q 'parent=0x0' || soft_fail "the full-screen preview did not end"
sleep 1
read_controls
[ "$(ctl 27 sel)" = 2 ] || soft_fail "the dialog is not back on its page"
probe find Tandel_Vantolux >/dev/null || soft_fail "the effect preview did not start again"
probe post "$dlg_hwnd" 16 0 0 >/dev/null   # WM_CLOSE
wait_scr 20
[ "$rc" = 0 ] || soft_fail "closing during the effect preview: exit code $rc"

finish_checks
