#!/usr/bin/env bash
# Installs the screensaver into the Wine prefix $WINEPREFIX as its installer
# would: the program and libraw.dll beside it into "C:\Program Files\Vantolux",
# the sample pictures into its "Photos" folder (one of the folders of the
# default picture list) and the install folder as "Path" under
# Software\Quillmere\Vantolux in HKCU (the program's start-up check) and in
# HKLM (where the RAW plug-in finds libraw.dll).
#
#   scripts/install-prefix.sh [--scr FILE] [--no-pictures] [NAME=VALUE ...]
#
# --scr FILE    the program to install (default: build/win/main/Vantolux.scr)
# NAME=VALUE    further text values under the program's key (settings such as
#               Delay=3000), written in the same registry import
# Prints the Windows path of the installed program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"
: "${WINEPREFIX:?install-prefix.sh: WINEPREFIX is not set}"

scr=$VANTOLUX_BUILD/win/main/Vantolux.scr
pictures=1
values=()
while [ $# -gt 0 ]; do
  case $1 in
    --scr) scr=$2; shift 2 ;;
    --no-pictures) pictures=; shift ;;
    *=*) values+=("$1"); shift ;;
    *) echo "install-prefix.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -f "$scr" ] || { echo "install-prefix.sh: no program at $scr" >&2; exit 1; }

win_dir='C:\Program Files\Vantolux'
dir="$WINEPREFIX/drive_c/Program Files/Vantolux"
mkdir -p "$dir"
cp "$scr" "$dir/Vantolux.scr"
if [ -f "$VANTOLUX_DEPS/bin/libraw.dll" ]; then
  cp "$VANTOLUX_DEPS/bin/libraw.dll" "$dir/"
fi
if [ -n "$pictures" ]; then
  "$here/sample-pictures.sh" "$dir/Photos"
fi

# One registry import for everything (text values, as the program writes them).
reg_text() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g'; }
reg_file="$WINEPREFIX/drive_c/vantolux-install.reg"
{
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quillmere\\Vantolux]\r\n'
  printf '"Path"="%s"\r\n\r\n' "$(reg_text "$win_dir")"
  printf '[HKEY_CURRENT_USER\\Software\\Quillmere\\Vantolux]\r\n'
  printf '"Path"="%s"\r\n' "$(reg_text "$win_dir")"
  for v in "${values[@]}"; do
    printf '"%s"="%s"\r\n' "$(reg_text "${v%%=*}")" "$(reg_text "${v#*=}")"
  done
  printf '\r\n'
} > "$reg_file"
wine regedit /S 'C:\vantolux-install.reg' </dev/null >/dev/null 2>&1
rm -f "$reg_file"
echo "$win_dir\\Vantolux.scr"
