#!/usr/bin/env bash
# Without a usable display the program says why on standard error and ends
# with status 1 within a second: no crash, no silent fallback to a driver that
# shows nothing, never a blank window.
. "$(dirname "$0")/lib.sh"

# expect_refusal WHAT PATTERN ENV...: the program, started with the
# environment changes, ends at once with status 1 and a message matching
# PATTERN.
expect_refusal() {
  local what=$1 pattern=$2 status=0 start
  shift 2
  start=$(date +%s%N)
  env "$@" SDL_AUDIODRIVER=dummy timeout 20 "$ORBITS" >"$WORK/out" 2>&1 || status=$?
  local took=$((($(date +%s%N) - start) / 1000000))
  [ "$status" = 1 ] || fail "$what: exit status $status: $(cat "$WORK/out")"
  grep -Eq "$pattern" "$WORK/out" || fail "$what: no clear message: $(cat "$WORK/out")"
  [ "$took" -lt 1000 ] || fail "$what: took $took ms"
}

expect_refusal "no display" '^orbits: Cannot open a window: there is no display' \
  -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
# A display named that is not there: its name and the system's reason.
expect_refusal "absent display" '^orbits: Cannot open a window: cannot open the display ":59": [A-Z]' \
  -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59
expect_refusal "absent display, x11 named" '":59": .*\(SDL: ' -u WAYLAND_DISPLAY DISPLAY=:59 SDL_VIDEODRIVER=x11

# An 8-bit display: SDL has no window surface and no renderer for it.
start_x 1024x768x8
expect_refusal "8-bit display" '^orbits: Cannot draw in a window on this display: .+' -u WAYLAND_DISPLAY \
  SDL_VIDEODRIVER=x11
finish
