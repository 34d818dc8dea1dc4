# What ends a full-screen show, as the user meets it: keys, clicks and mouse
# moves, with the default settings and with "StopKey", "ArrowKeys" or
# "MouseMove" off. Wine itself sends one mouse move when the window appears,
# so the table keeps clear of the boundary of five moves.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=3000 Convert=500
trap kill_scr EXIT
group=${1:-all}

# group | settings (NAME=VALUE,...) | input | expected: runs or ends
while IFS='|' read -r row_group settings input expect; do
  row_group=$(echo $row_group); settings=$(echo $settings); input=$(echo $input); expect=$(echo $expect)
  [ -n "$expect" ] || continue
  [ "$group" = all ] || [ "$group" = "$row_group" ] || continue
  unset_values StopKey ArrowKeys MouseMove
  [ "$settings" = "-" ] || set_values ${settings//,/ }
  start_scr /s
  wait_show
  sleep 1.5
  case $input in
  key:*) send_keys "$show_xid" "${input#key:}" ;;
  click) xdotool mousemove 300 300 click 1 ;;
  moves:*) mouse_moves "${input#moves:}" ;;
  esac
  sleep 2
  wait_scr 3
  case $expect in
  runs)
    [ "$rc" = running ] || soft_fail "[$settings] $input ended the show (exit code $rc)"
    # Ends it for the next row; a letter key ends every show.
    send_keys "$show_xid" q
    wait_scr 10
    [ "$rc" = 0 ] || soft_fail "[$settings] $input, then q: exit code $rc"
    ;;
  ends)
    [ "$rc" = 0 ] || soft_fail "[$settings] $input: expected the show to end with exit code 0, got '$rc'"
    ;;
  esac
  kill_scr
  echo "done: [$settings] $input -> $expect"
done <<'TABLE'
keys  | -            | key:space  | runs
keys  | -            | key:Right  | runs
keys  | -            | key:f      | runs
keys  | -            | key:q      | ends
keys  | StopKey=0    | key:space  | ends
keys  | ArrowKeys=0  | key:Right  | ends
mouse | -            | moves:3    | runs
mouse | -            | moves:6    | ends
mouse | -            | click      | ends
mouse | MouseMove=0  | moves:8    | runs
mouse | MouseMove=0  | click      | ends
TABLE
# F toggles the caption for this run only: the stored setting is unchanged.
[ -z "$(reg_value TextFileName)" ] || [ "$group" = mouse ] ||
  soft_fail "F changed the stored TextFileName to '$(reg_value TextFileName)'"
finish_checks
