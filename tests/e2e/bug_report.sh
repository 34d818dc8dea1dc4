# The crash report as a user meets it: a program that fails in one of several
# ways ends with exit code 217 and leaves BugReport.html in the data folder,
# opened through the Windows folder's explorer.exe; the page reads back in a
# browser as a form with the report's texts. A failure inside the report opens
# the error page 121 instead and ends with exit code 0.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
: "${VANTOLUX_CRASH_PROBE:?}"

out=$VANTOLUX_E2E_OUT
user_dir=
for d in "$WINEPREFIX"/drive_c/users/*/; do
  [ "$(basename "$d")" = "Public" ] || user_dir=${d%/}
done
[ -n "$user_dir" ] || fail "no user folder in the prefix"
data="$user_dir/AppData/Roaming/Vantolux"
win_data="C:\\users\\$(basename "$user_dir")\\AppData\\Roaming\\Vantolux"

# The browser that Wine would start is a stub that notes what it was asked to open.
cat >"$out/browser-stub.sh" <<EOF
#!/bin/sh
echo "\$*" >>"$out/browser.log"
EOF
chmod +x "$out/browser-stub.sh"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$out/browser-stub.sh" /f </dev/null >/dev/null 2>&1

reset_user_state() {
  wine reg delete "$program_key" /f </dev/null >/dev/null 2>&1 || true
  rm -rf "$data"
  rm -f "$out/browser.log"
}

run_probe() {
  local mode=$1
  set +e
  wine "$VANTOLUX_CRASH_PROBE" "$mode" </dev/null >"$out/probe-$mode.out" 2>&1
  rc=$?
  set -e
}

# The process id and command line of the explorer.exe of this prefix that
# shows the file $1 (Windows path); waits up to $2 tenths of a second (100).
explorer_pid_for() {
  local file=$1 tries=${2:-100} pid cmd
  for _ in $(seq 1 "$tries"); do
    while read -r pid cmd; do
      case "$cmd" in
        *explorer.exe*"$file"*)
          if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid $cmd"
            return 0
          fi
          ;;
      esac
    done < <(ps -eo pid=,args=)
    sleep 0.1
  done
  return 1
}

# Ends the explorer that shows $1 by its process id; fails when none started or
# when it was not started by its full path.
end_explorer_for() {
  local found pid
  found=$(explorer_pid_for "$1") || fail "no explorer.exe showing $1"
  pid=${found%% *}
  case "${found#* }" in
    'C:\windows\explorer.exe '*) ;;
    *) fail "explorer not started by its full path: ${found#* }" ;;
  esac
  kill "$pid"
  for _ in $(seq 1 50); do
    [ -d "/proc/$pid" ] || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  fail "explorer $pid did not end"
}

# Loads the page in headless Chromium and writes the DOM it built to $2.
browser_dom() {
  local profile sandbox=()
  profile=$(mktemp -d "$out/chromium-profile.XXXXXX")
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  timeout 60 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" "${sandbox[@]}" \
    --dump-dom "file://$1" >"$2" 2>"$out/chromium.err" || fail "chromium could not load $1"
  rm -rf "$profile"
}

check() { python3 "$here/check_report.py" "$@" || fail "report check failed: $*"; }

expect_report() {
  local mode=$1
  [ "$rc" -eq 217 ] || fail "$mode: exit code $rc, expected 217 ($(cat "$out/probe-$mode.out"))"
  [ -f "$data/BugReport.html" ] || fail "$mode: no BugReport.html in the data folder"
  cp "$data/BugReport.html" "$out/$mode.html"
}

# (a) An internal error that no handler takes, with outside text in its message.
reset_user_state
run_probe internal
expect_report internal
message='probe </TEXTAREA><b id=injected>x</b> & "quoted"'
browser_dom "$data/BugReport.html" "$out/internal.dom.html"
check "$data/BugReport.html" --dom "$out/internal.dom.html" --message "$message" --class Exception --mode 256 \
  --errstat 0071 --frame --log-line "probe internal" --log-line "myExcept: $message"
[ "$(reg_value er)" = "1" ] || fail "the reported error was not counted"
[ "$(reg_value win)" = "0" ] || fail "win after a report: $(reg_value win)"
# (d) The page was opened through explorer.exe, which is ended by its process id.
end_explorer_for "$win_data\\BugReport.html"

# (c) A second report beside the first one.
run_probe internal
[ "$rc" -eq 217 ] || fail "second report: exit code $rc"
second=$(ls "$data" | grep -E '^BugReport[0-9]+\.html$') || fail "no second report beside the first: $(ls "$data")"
[ "$(echo "$second" | wc -l)" -eq 1 ] || fail "more than one second report: $second"
cmp -s "$data/BugReport.html" "$out/internal.html" || fail "the first report was changed"
check "$data/$second" --message "$message" --class Exception --mode 256 --errstat "0071, 2" --frame \
  --log-line "myExcept: $message"
end_explorer_for "$win_data\\$second"

# (b) A null pointer read in another thread: the fault filter's report.
reset_user_state
run_probe null
expect_report null
browser_dom "$data/BugReport.html" "$out/null.dom.html"
check "$data/BugReport.html" --dom "$out/null.dom.html" --message "Access violation" \
  --class EXCEPTION_ACCESS_VIOLATION --mode 256 --errstat 0071 --access read --context-registers \
  --log-line "reading through a null pointer"
end_explorer_for "$win_data\\BugReport.html"

# An exception in a window procedure, stopped at the procedure and reported.
reset_user_state
run_probe window
expect_report window
check "$data/BugReport.html" --message "from a window procedure" --class std::runtime_error --mode 256 \
  --errstat 0071 --frame --log-line "probe window"
end_explorer_for "$win_data\\BugReport.html"

# A frozen thread: its registers and stack, written after it was resumed.
reset_user_state
run_probe frozen
expect_report frozen
check "$data/BugReport.html" --message "thread 0 freeze, 31000" --class my --mode 0 --extra Show \
  --errstat 0071 --context-registers --log-line "spinning"
end_explorer_for "$win_data\\BugReport.html"

# A thread frozen while it holds the log's lock: the report is still written,
# without the log.
reset_user_state
start=$(date +%s)
run_probe frozen-in-log
expect_report frozen-in-log
[ $(($(date +%s) - start)) -lt 30 ] || fail "the report waited too long for the log"
check "$data/BugReport.html" --message "thread 0 freeze, 31000" --class my --mode 0 --extra Show \
  --errstat 0071 --context-registers --no-log
end_explorer_for "$win_data\\BugReport.html"

# A frozen thread that has ended meanwhile, in a preview: no registers to show.
reset_user_state
run_probe frozen-ended
expect_report frozen-ended
check "$data/BugReport.html" --message "thread 0 freeze, 31000, no thread" --class my --address 00000001 --mode 0 \
  --extra Preview --errstat 0071 --log-line "probe frozen-ended"
grep -q '^EAX=00000000 EBX=00000000 ECX=00000000 EDX=00000000 ESI=00000000 EDI=00000000 EBP=00000000 ESP=00000000.$' \
  "$data/BugReport.html" || fail "frozen-ended: registers of a thread that never faulted should be zero"
end_explorer_for "$win_data\\BugReport.html"

# A failure while the report is written: error page 121, exit code 0.
reset_user_state
run_probe duplicate
[ "$rc" -eq 0 ] || fail "duplicate: exit code $rc, expected 0"
for _ in $(seq 1 100); do
  [ -s "$out/browser.log" ] && break
  sleep 0.1
done
# The raise address, then (this thread raised nothing before its report) the short trace.
grep -qE '^https://vantolux\.example/error\.php\?error=121&eradr=[0-9A-F]{8}&comment=[0-9A-F]{8}(,[0-9A-F]{8})*$' \
  "$out/browser.log" || fail "error page 121 not opened: $(cat "$out/browser.log" 2>/dev/null)"
[ "$(reg_value er)" = "0" ] || fail "a failed report was counted"
if explorer_pid_for "$win_data" 20 >/dev/null; then fail "the failed report was opened"; fi

echo "ok"
