# Wine settings and helpers shared by the harness scripts (sourced, not run).
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko installer dialog; overrides given by the caller are kept
# (WINEDLLOVERRIDES=d3d8=d: a machine without Direct3D 8).
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# Direct3D 8 runs on Mesa's llvmpipe, which starts a drawing thread per core in
# every process: with the tests running side by side that is hundreds of
# threads fighting over the cores. Two each are plenty for the tests' windows
# (the benchmarks set their own number).
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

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

# An Xorg configuration of $1 (2 or 3) dummy monitors side by side joined by
# Xinerama: 800x600 at 0,0, 640x480 at 800,0, then 800x600 at 1440,0.
write_xorg_config() {
  local n=$1 i
  local sizes=(800x600 640x480 800x600)
  cat <<'EOT'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "Xinerama" "true"
EndSection
EOT
  for ((i = 0; i < n; i++)); do
    local size=${sizes[$i]}
    cat <<EOT
Section "Device"
  Identifier "dev$i"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "mon$i"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628
  Modeline "640x480" 25.18 640 656 752 800 480 490 492 525
EndSection
Section "Screen"
  Identifier "scr$i"
  Device "dev$i"
  Monitor "mon$i"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "$size"
    Virtual ${size%x*} ${size#*x}
  EndSubSection
EndSection
EOT
  done
  echo 'Section "ServerLayout"'
  echo '  Identifier "layout"'
  echo '  Screen 0 "scr0"'
  for ((i = 1; i < n; i++)); do
    echo "  Screen $i \"scr$i\" RightOf \"scr$((i - 1))\""
  done
  echo 'EndSection'
}

# Sets HKCU\Software\Wine\X11 Driver\UseXVidMode to "N" in the registry file of
# the prefix at $1, which no Wine process may be using.
disable_xvidmode() {
  local reg=$1/user.reg
  if grep -q '^\[Software\\\\Wine\\\\X11 Driver\]' "$reg"; then
    sed -i '/^\[Software\\\\Wine\\\\X11 Driver\]/a "UseXVidMode"="N"' "$reg"
  else
    printf '\n[Software\\\\Wine\\\\X11 Driver]\n"UseXVidMode"="N"\n' >> "$reg"
  fi
}
