#!/usr/bin/env bash
# Runs WindowDriver.exe against komponens.exe under Wine, on a headless X
# server with a window manager (for focus and activation as on a desktop):
# every case at 96 dpi, then the places and a Count at 192 dpi, set in the
# Wine prefix (WINEPREFIX, which scripts/test-windows prepares).
#   WindowTest.sh WINE WINDOWDRIVER_EXE KOMPONENS_EXE EXAMPLES_FOLDER
set -euo pipefail
wine=$1 driver=$2 program=$3 examples=$4
wineserver=$(dirname "$wine")/wineserver

# Wine's drive Z: is the root of this machine.
windows_path() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }

set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}

work=$(mktemp -d)
xvfb='' openbox=''
finish() {
  # Wine's desktop process holds on to this X server: end it first.
  "$wineserver" -k 2>/dev/null || true
  set_dpi 96 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# A free display number, told by the server itself once it is ready.
Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
unset WAYLAND_DISPLAY
# Openbox runs its startup command once it manages the screen.
openbox --sm-disable --startup "touch $work/managed" >/dev/null 2>&1 &
openbox=$!
for _ in $(seq 100); do [ -e "$work/managed" ] && break; sleep 0.05; done
[ -e "$work/managed" ] || { echo "openbox did not start"; exit 1; }

# Wine's desktop process keeps the dpi it started with: a fresh server for
# each dpi.
run_at() {
  local dpi=$1
  shift
  "$wineserver" -k 2>/dev/null || true
  set_dpi "$dpi"
  "$wine" "$driver" "$(windows_path "$program")" "$(windows_path "$examples")" "$dpi" "$@"
}
run_at 96
run_at 192 places resized examples
