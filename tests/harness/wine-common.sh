# Wine settings and helpers shared by the harness scripts (sourced, not run).
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates a quiet, headless prefix at $1 (WINEPREFIX is restored afterwards).
make_prefix_template() {
  local dest=$1 saved=${WINEPREFIX:-}
  export WINEPREFIX=$dest
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  # A crashing program fails at once instead of waiting in Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  # Window frames are drawn by Wine itself (there is no window manager).
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
  # Nor is there one to wait for: a managed window that is hidden or destroyed
  # would wait two seconds for the window manager each time.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
  wineserver -w
  # The user's shell folders are symlinks into $HOME: make them real folders.
  local user_dir
  for user_dir in "$dest"/drive_c/users/*/; do
    [ "$(basename "$user_dir")" = "Public" ] && continue
    local f
    for f in "$user_dir"*; do
      if [ -L "$f" ]; then
        rm "$f"
        mkdir "$f"
      fi
    done
  done
  if [ -n "$saved" ]; then export WINEPREFIX=$saved; else unset WINEPREFIX; fi
}

# Starts a persistent wineserver for $WINEPREFIX and boots the prefix with every
# standard stream on /dev/null; sets wineserver_pid.
start_wineserver() {
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  wineserver_pid=$!
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
