#!/usr/bin/env bash
# orbits.exe under Wine on a real X server: a borderless 600 x 450 window
# centred on the screen, the background outside the viewport, bubbles moving
# inside it and nothing changing outside, the module heard through the
# system's sound, and Escape ending it with status 0.
. "$(dirname "$0")/lib.sh"
BACKGROUND=${BACKGROUND:?path of the background picture}

# A prefix of its own, so a Wine server of its own: the build's shared server
# keeps the desktop process that the first program started in it made, and
# when that was a program without a display (as the planted-DLL test runs
# them), every window asked of that server later fails.
export WINEPREFIX="$WORK/prefix" PRIVATE_PREFIX=1

start_x
start_pulse
parec --device=orbits_sink.monitor --format=s16le --channels=2 --rate=44100 --raw >"$WORK/heard.raw" 2>"$WORK/parec.log" &
RECORDER=$!
start_windows_app

expect_placed
# Borderless: the window manager gave it no frame.
props=$(xprop -id "$WIN")
echo "$props" | grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' || fail "window has a frame: $props"

sleep 1
shot "$WORK/one.png"
sleep 1
shot "$WORK/two.png"
expect_viewport_moves "$WORK/one.png" "$WORK/two.png"
problem=$(background_mismatch "$WORK/two.png")
[ -z "$problem" ] || fail "$problem"

# Two seconds and more of playing: the module is heard.
kill "$RECORDER" 2>/dev/null || true
wait "$RECORDER" 2>/dev/null || true
level=$(peak "$WORK/heard.raw")
[ "$level" -gt 1000 ] || fail "the music is not heard (peak $level of $(stat -c %s "$WORK/heard.raw") bytes; $(cat "$WORK/parec.log"))"

echo "heard: peak $level"
closing_key Escape
expect_exit 0
finish
