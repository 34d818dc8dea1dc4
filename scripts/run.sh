#!/usr/bin/env bash
# Installs what is needed, builds the screensaver and runs it full screen
# ("Vantolux.scr /s") under Wine, in a Wine prefix of its own outside the work
# tree (~/.cache/vantolux/run-prefix), with a folder of sample pictures.
#
#   scripts/run.sh              on $DISPLAY when it is set; end the show with a
#                               key or a mouse click, as on Windows
#   scripts/run.sh --headless   (also without $DISPLAY) under a private Xvfb: saves
#                               screenshots at 2, 6 and 12 s into a folder it
#                               prints, then ends the show with a key
#   scripts/run.sh --settings   the settings dialog ("Vantolux.scr /c") instead
#                               of the show; headless: one screenshot, then the
#                               dialog is closed (which stores nothing)
#
# Further arguments NAME=VALUE set the program's registry values before the run
# (for instance Delay=10000 Convert=2000; times in milliseconds).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"
# shellcheck source=tests/harness/wine-common.sh
source "$repo_root/tests/harness/wine-common.sh"

headless=
[ -z "${DISPLAY:-}" ] && headless=1
mode=/s
values=(Delay=4000 Convert=1500)
for a in "$@"; do
  case $a in
    --headless) headless=1 ;;
    --settings) mode=/c ;;
    *=*) values+=("$a") ;;
    *) echo "run.sh: unknown argument '$a'" >&2; exit 2 ;;
  esac
done

"$here/setup.sh"
"$here/build.sh" > "$VANTOLUX_BUILD/run-build.log" 2>&1 ||
  { tail -30 "$VANTOLUX_BUILD/run-build.log" >&2; exit 1; }

export WINEPREFIX=$VANTOLUX_CACHE/run-prefix
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/vantolux-run.XXXXXX")
pids=()
cleanup() {
  local rc=$?
  wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "$headless" ]; then
  Xvfb -displayfd 3 -screen 0 "${VANTOLUX_SCREEN:-1280x800x24}" -nolisten tcp -noreset \
    3>"$run_dir/display" >"$run_dir/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$run_dir/display" ] && break
    sleep 0.05
  done
  [ -s "$run_dir/display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$run_dir/display")"
fi

if [ ! -f "$WINEPREFIX/.vantolux-prefix" ]; then
  echo "Making the Wine prefix $WINEPREFIX (once)..."
  rm -rf "$WINEPREFIX"
  make_prefix_template "$WINEPREFIX"
  touch "$WINEPREFIX/.vantolux-prefix"
fi
start_wineserver
pids+=("$wineserver_pid")
scr=$("$here/install-prefix.sh" "${values[@]}")
echo "Installed $scr into $WINEPREFIX; pictures in its Photos folder."

if [ -z "$headless" ]; then
  if [ "$mode" = /c ]; then
    echo "Opening the settings dialog on $DISPLAY: OK stores the settings, Cancel does not."
  else
    echo "Running the show on $DISPLAY: press a key or click to end it."
  fi
  set +e
  wine "$scr" "$mode" </dev/null
  rc=$?
  set -e
  echo "The screensaver ended with exit code $rc."
  exit "$rc"
fi

shots=$VANTOLUX_BUILD/run-screenshots
rm -rf "$shots"
mkdir -p "$shots"
if [ "$mode" = /c ]; then
  wine "$scr" /c </dev/null >"$shots/wine.log" 2>&1 &
  scr_pid=$!
  wnd=
  for _ in $(seq 1 200); do
    wnd=$(xdotool search --name '^Vantolux$' 2>/dev/null | head -1 || true)
    [ -n "$wnd" ] && break
    sleep 0.1
  done
  sleep 2
  import -window root "PNG24:$shots/settings.png"
  echo "Screenshot $shots/settings.png"
  # Closing the window (Alt+F4) stores nothing.
  [ -z "$wnd" ] || xdotool windowfocus --sync "$wnd" key alt+F4 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$scr_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$scr_pid" 2>/dev/null || true
  set +e
  wait "$scr_pid"
  rc=$?
  set -e
  echo "The settings dialog ended with exit code $rc; screenshot in $shots."
  exit "$rc"
fi
wine "$scr" /s </dev/null >"$shots/wine.log" 2>&1 &
scr_pid=$!
start=$(date +%s.%N)
for at in 2 6 12; do
  sleep "$(awk -v s="$start" -v a="$at" -v n="$(date +%s.%N)" 'BEGIN { d = s + a - n; print (d > 0 ? d : 0) }')"
  import -window root "PNG24:$shots/at-${at}s.png"
  echo "Screenshot $shots/at-${at}s.png"
done
# A letter key ends the show, as on Windows.
wnd=$(xdotool search --name '^Quillmere Vantolux$' 2>/dev/null | head -1 || true)
if [ -n "$wnd" ]; then
  xdotool windowfocus --sync "$wnd" key q 2>/dev/null || true
fi
for _ in $(seq 1 100); do
  kill -0 "$scr_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$scr_pid" 2>/dev/null; then
  echo "The show did not end on a key press; ending it." >&2
  kill "$scr_pid" 2>/dev/null || true
fi
set +e
wait "$scr_pid"
rc=$?
set -e
echo "The screensaver ended with exit code $rc; screenshots in $shots."
