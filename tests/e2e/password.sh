# On Windows 9x with a screensaver password, ending the show asks the system's
# password library: a refusal keeps the show running, an acceptance ends it.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
: "${VANTOLUX_PASSWORD_CPL:?}"
install_program Delay=3000 Convert=500
trap kill_scr EXIT

# The stand-in library in the system folder; the program runs as on Windows 98.
cp "$VANTOLUX_PASSWORD_CPL" "$WINEPREFIX/drive_c/windows/system32/PASSWORD.CPL"
wine reg add 'HKCU\Software\Wine\AppDefaults\Vantolux.scr' /v Version /t REG_SZ /d win98 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null 2>&1
answer() { wine reg add 'HKCU\Software\VantoluxTest' /v PasswordAnswer /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
calls() { printf '%d\n' "$(reg_value PasswordCalls 'HKCU\Software\VantoluxTest')"; }

answer 0
start_scr /s
wait_show
sleep 1
xdotool key a
wait_scr 2
[ "$rc" = running ] || fail "a refused password ended the show (exit code $rc)"
[ "$(calls)" = "1" ] || fail "the password library was asked '$(calls)' times"

answer 1
xdotool key a
wait_scr 20
[ "$rc" = 0 ] || fail "an accepted password did not end the show (exit code '$rc')"
[ "$(calls)" = "2" ] || fail "the password library was asked '$(calls)' times in all"
echo "ok"
