#!/usr/bin/env bash
# With no display the program says so and ends with status 1: no crash, and no
# silent fallback to a driver that shows nothing.
. "$(dirname "$0")/../support/harness.sh"
ORBITS=${ORBITS:?path of the program}
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 "$ORBITS" 2>&1) || status=$?
[ "$status" = 1 ] || fail "exit status $status: $out"
grep -q '^orbits: Cannot open a window' <<<"$out" || fail "no clear message: $out"
finish
