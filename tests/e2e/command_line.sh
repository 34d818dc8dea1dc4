# The screensaver's command line as Windows passes it: which window each form
# opens and how the program ends. A show is ended with a letter key; a preview
# by destroying its host window.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=3000 Convert=500
trap kill_scr EXIT

# A handle that names no window any more.
start_host 50 50 320 240 200
wait "$host_pid"
dead_hwnd=$host_hwnd

# arguments | what appears: show (full screen), preview (child of the host),
# dialog (the settings dialog, closed again) or none
while IFS='|' read -r args expect; do
  args=$(echo $args)
  expect=$(echo $expect)
  [ -n "$expect" ] || continue
  args=${args//DEAD/$dead_hwnd}
  host_pid=
  if [[ $args == *HOST* ]]; then
    start_host 50 50 320 240 6000
    args=${args//HOST/$host_hwnd}
  fi
  # shellcheck disable=SC2086
  start_scr $args
  case $expect in
  show)
    wait_show
    [ "$(field parent "$show_line")" = "0x0" ] || fail "'$args': the show window has a parent: $show_line"
    sleep 1
    send_keys "$show_xid" q
    wait_scr 10
    ;;
  preview)
    line=$(probe wait-class "$show_class" 10000 | head -1) || fail "'$args': no preview window"
    [ $(($(field parent "$line"))) -eq "$host_hwnd" ] || fail "'$args': the preview's parent is not the host: $line"
    wait "$host_pid"
    wait_scr 10
    ;;
  dialog)
    line=$(probe wait-class Orvik_Vantolux 15000 | head -1) || fail "'$args': no settings dialog"
    [ "$(field parent "$line")" = "0x0" ] || fail "'$args': the dialog has a parent: $line"
    if probe find "$show_class" >/dev/null; then fail "'$args': a show window is open"; fi
    probe post "$(field hwnd "$line")" 16 0 0 >/dev/null   # WM_CLOSE
    wait_scr 15
    ;;
  none)
    wait_scr 20
    if probe find "$show_class" >/dev/null; then fail "'$args': a show window is open"; fi
    ;;
  esac
  [ "$rc" = "0" ] || fail "'$args' ($expect): exit code $rc"
  [ -z "$host_pid" ] || wait "$host_pid" 2>/dev/null || true
  echo "ok: '$args' -> $expect"
done <<'TABLE'
/s               | show
-s               | show
/S               | show
xs               | show
s                | dialog
                 | dialog
/c               | dialog
/c:1234          | dialog
/p               | none
/p junk          | none
/p DEAD          | none
/p:HOST junk     | preview
/p HOST          | preview
/x               | none
TABLE
echo "ok"
