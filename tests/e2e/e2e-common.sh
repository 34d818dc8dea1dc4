# Helpers for the end-to-end scripts (sourced). Runs inside tests/harness/with-wine.
set -euo pipefail
: "${VANTOLUX_SCR:?}" "${VANTOLUX_E2E_OUT:?}"
rm -rf "$VANTOLUX_E2E_OUT"
mkdir -p "$VANTOLUX_E2E_OUT"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program with the given arguments; sets rc to its exit code.
run_scr() {
  set +e
  wine "$VANTOLUX_SCR" "$@" </dev/null >"$VANTOLUX_E2E_OUT/stdout.txt" 2>"$VANTOLUX_E2E_OUT/stderr.txt"
  rc=$?
  set -e
}

# Saves a screenshot of the whole display as $VANTOLUX_E2E_OUT/$1.png.
screenshot() { import -window root "PNG24:$VANTOLUX_E2E_OUT/$1.png"; }

# The display's size in pixels; sets screen_w and screen_h.
screen_size() {
  read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
}

# The program's registry key.
program_key='HKCU\Software\Quillmere\Vantolux'

# A value under KEY (the program's key when not given), empty when missing.
reg_value() {
  wine reg query "${2:-$program_key}" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

# Sends keys to a window (no window manager: focus it first).
send_keys() {
  local wnd=$1; shift
  xdotool windowfocus --sync "$wnd" key "$@"
}

# --- The running screensaver -------------------------------------------------
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
show_class=Tandel_Vantolux
cover_class=Black_Vantolux

# Installs the program under test into this test's prefix, as its installer
# would, with the sample pictures; NAME=VALUE pairs become registry values.
# Sets scr_win, the installed program's Windows path.
install_program() {
  scr_win=$("$repo_root/scripts/install-prefix.sh" --scr "$VANTOLUX_SCR" "$@")
}

# Text values under the program's key.
set_values() {
  local v
  for v in "$@"; do
    wine reg add "$program_key" /v "${v%%=*}" /t REG_SZ /d "${v#*=}" /f </dev/null >/dev/null 2>&1
  done
}

# The window probe (tests/e2e/ShowProbe.cpp); its output without carriage returns.
probe() {
  : "${VANTOLUX_SHOW_PROBE:?}"
  wine "$VANTOLUX_SHOW_PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# One field of a probe line: field NAME LINE.
field() { printf ' %s\n' "$2" | sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }

# Starts the installed program in the background with the given arguments;
# sets scr_pid. Its output goes to $VANTOLUX_E2E_OUT/scr-N.txt.
scr_runs=0
start_scr() {
  scr_runs=$((scr_runs + 1))
  wine "$scr_win" "$@" </dev/null >"$VANTOLUX_E2E_OUT/scr-$scr_runs.txt" 2>&1 &
  scr_pid=$!
}

# Waits up to $1 seconds for the program started last to end; sets rc to its
# exit code, or to "running" when it is still running then.
wait_scr() {
  local tenths=$(($1 * 10)) i
  for ((i = 0; i < tenths; i++)); do
    kill -0 "$scr_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$scr_pid" 2>/dev/null; then
    rc=running
    return
  fi
  set +e
  wait "$scr_pid"
  rc=$?
  set -e
}

# Ends the program started last if it still runs (a test's clean-up).
kill_scr() {
  if [ -n "${scr_pid:-}" ] && kill -0 "$scr_pid" 2>/dev/null; then
    kill "$scr_pid" 2>/dev/null || true
    wait "$scr_pid" 2>/dev/null || true
  fi
}

# Waits for the full-screen show window; sets show_line, show_hwnd and show_xid.
wait_show() {
  show_line=$(probe wait-class "$show_class" "${1:-15000}" | head -1) || fail "no $show_class window appeared"
  show_hwnd=$(field hwnd "$show_line")
  show_xid=$(field xid "$show_line")
}

# Mouse moves to N positions, each different from the pointer's place and from
# each other, with a pause between them so that each arrives as its own move.
mouse_moves() {
  local n=$1 i x y
  eval "$(xdotool getmouselocation --shell)"
  for ((i = 1; i <= n; i++)); do
    x=$(((X + 37 * i) % 500 + 20))
    y=$(((Y + 29 * i) % 400 + 20))
    xdotool mousemove "$x" "$y"
    sleep 0.2
  done
}

# Compares two screenshots (or regions of them): "same" or "different".
same_picture() {
  local ae
  ae=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  if [ "${ae%% *}" = "0" ]; then echo same; else echo different; fi
}

# Waits up to $1 seconds for the show's first picture (a screen that is not one
# flat colour) in each region WxH+X+Y given after it (none: the whole screen,
# which needs screen_size); false when it did not come.
wait_picture() {
  local i r seconds=$1 shown
  shift
  [ $# -gt 0 ] || set -- "${screen_w}x${screen_h}+0+0"
  for ((i = 0; i < seconds * 4; i++)); do
    import -window root "PNG24:$VANTOLUX_E2E_OUT/waiting.png"
    shown=1
    for r in "$@"; do
      [ "$(region_spread "$VANTOLUX_E2E_OUT/waiting.png" "$r")" -gt 20 ] || shown=
    done
    [ -n "$shown" ] && return 0
    sleep 0.25
  done
  return 1
}

# Waits up to $2 seconds for the screen to differ from the screenshot $1; the
# screen that differed is $VANTOLUX_E2E_OUT/changed.png. False when it stayed.
wait_change() {
  local i
  for ((i = 0; i < $2 * 4; i++)); do
    import -window root "PNG24:$VANTOLUX_E2E_OUT/changed.png"
    [ "$(same_picture "$1" "$VANTOLUX_E2E_OUT/changed.png")" = different ] && return 0
    sleep 0.25
  done
  return 1
}

# The standard deviation of a region (0 for one flat colour): region FILE WxH+X+Y.
region_spread() {
  convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info:
}

# Starts the probe's host window at X Y W H for MS ms (see ShowProbe.cpp); sets
# host_pid, host_hwnd (decimal) and host_client (its client rectangle on screen).
start_host() {
  local out=$VANTOLUX_E2E_OUT/host.txt
  rm -f "$out"
  # Straight into the file: a pipe would hold the lines back until the host ends.
  wine "$VANTOLUX_SHOW_PROBE" host "$@" </dev/null >"$out" 2>/dev/null &
  host_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^client=' "$out" 2>/dev/null && break
    sleep 0.05
  done
  host_hwnd=$(($(field hwnd "$(head -1 "$out" | tr -d '\r')")))
  host_client=$(sed -n 's/^client=//p' "$out" | tr -d '\r')
  [ "$host_hwnd" -gt 0 ] || fail "the probe's host window did not appear"
}

# Checks that do not stop the script: each failed one is printed, and
# finish_checks ends the script with exit code 1 when any failed.
failures=0
soft_fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish_checks() {
  [ "$failures" -eq 0 ] || exit 1
  echo "ok"
}

# The "Effects" bit string enabling every sub-effect of the effects named by
# their collection index; every other effect off. Effects by index:
# 0 Radar, 1 Mosaic, 2 Wipe, 3 Lines, 4 Fade, 5 Veil, 6 Interlace, 7 Gray scale,
# 8 Chess, 9 Rhomb, 10 Stamp, 11 Diving.
effects_value() {
  python3 - "$@" <<'EOT'
import sys
counts = [2, 4, 4, 4, 2, 2, 2, 2, 4, 4, 9, 8]
on = {int(a) for a in sys.argv[1:]}
bits = []
for i, n in enumerate(counts):
    k = n if i in on else 0
    bits += [(k >> b) & 1 for b in range(4)] + [1] * k
data = bytearray((len(bits) + 7) // 8)
for i, b in enumerate(bits):
    data[i // 8] |= b << (i % 8)
print(data.hex())
EOT
}
set_effects() {
  wine reg add "$program_key" /v Effects /t REG_BINARY /d "$(effects_value "$@")" /f </dev/null >/dev/null 2>&1
}
# Removes values under the program's key (their defaults apply again).
unset_values() {
  local v
  for v in "$@"; do
    wine reg delete "$program_key" /v "$v" /f </dev/null >/dev/null 2>&1 || true
  done
}

# The user's folder in the prefix (C:\users\NAME) as a Linux path; sets user_dir.
find_user_dir() {
  local d
  user_dir=
  for d in "$WINEPREFIX"/drive_c/users/*/; do
    [ "$(basename "$d")" = "Public" ] || user_dir=${d%/}
  done
  [ -n "$user_dir" ] || fail "no user folder in the prefix"
}
