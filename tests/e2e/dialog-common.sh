# Helpers of the end-to-end tests that drive the settings dialog ("/c"): its
# window, its controls as the probe lists them, clicks and the tab pages.
# Sourced after e2e-common.sh; needs out (the test's output folder) and, for a
# display not at 96 pixels per inch, dpi.
dialog_class=Orvik_Vantolux
: "${dpi:=96}"
# DpiScale: to the nearest pixel, halves to even (as printf rounds).
scale() { awk -v v="$1" -v d="$dpi" 'BEGIN { printf "%.0f\n", v * d / 96 }'; }

# Starts "/c" and waits for the dialog; sets dlg_line, dlg_xid and dlg_hwnd.
open_dialog() {
  start_scr /c
  dlg_line=$(probe wait-class "$dialog_class" 20000 | head -1) || fail "no $dialog_class window appeared"
  dlg_xid=$(field xid "$dlg_line")
  dlg_hwnd=$(field hwnd "$dlg_line")
  sleep 1
  read_controls
}

# The dialog's controls into $out/controls.txt; sets origin_x and origin_y.
read_controls() {
  probe controls "$dialog_class" >"$out/controls.txt" || fail "the dialog has gone"
  IFS=, read -r origin_x origin_y < <(sed -n 's/^origin=//p' "$out/controls.txt")
}

# A field of the control with id ID (the first one): ctl ID FIELD.
ctl() { field "$2" "$(grep -m1 "^id=$1 " "$out/controls.txt")"; }

# The control's text (everything after "text=").
ctl_text() { grep -m1 "^id=$1 " "$out/controls.txt" | sed 's/.* text=//'; }

# Clicks the middle of control ID.
click_control() {
  local l t r b
  IFS=, read -r l t r b <<<"$(ctl "$1" rect)"
  [ -n "$b" ] || fail "no control $1"
  xdotool windowfocus --sync "$dlg_xid"
  xdotool mousemove $((origin_x + (l + r) / 2)) $((origin_y + (t + b) / 2)) click 1
  sleep 0.5
}

# Clicks the tab control's header and moves to page N (0 General ... 3 About).
show_page() {
  local l t r b i
  IFS=, read -r l t r b <<<"$(ctl 27 rect)"
  xdotool windowfocus --sync "$dlg_xid"
  xdotool mousemove $((origin_x + l + $(scale 20))) $((origin_y + t + $(scale 10))) click 1
  sleep 0.3
  xdotool key Home
  for ((i = 0; i < $1; i++)); do xdotool key Right; sleep 0.2; done
  sleep 0.5
  read_controls
  [ "$(ctl 27 sel)" = "$1" ] || fail "page $1 is not shown: $(grep -m1 '^id=27 ' "$out/controls.txt")"
}
