#!/usr/bin/env bash
# With no display the program says so and ends with status 1: no crash, and no
# silent fallback to a driver that shows nothing.
set -uo pipefail
ORBITS=${ORBITS:?path of the program}
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 "$ORBITS" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAIL: exit status $status: $out"; exit 1; }
echo "$out" | grep -q '^orbits: Cannot open a window' || { echo "FAIL: no clear message: $out"; exit 1; }
echo PASS
