#!/usr/bin/env bash
# The window: borderless, 600 x 450, centred, showing the background picture;
# other keys are ignored, Escape and Shift+Escape end the program with status 0.
. "$(dirname "$0")/lib.sh"
BACKGROUND=${BACKGROUND:?path of the background picture}

start_x
start_app

expect_placed
props=$(xprop -id "$WIN")
echo "$props" | grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0' || fail "no borderless Motif hints: $props"
echo "$props" | grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' || fail "window has a frame"
echo "$props" | grep -q "_NET_WM_PID(CARDINAL) = $APP" || fail "window does not belong to the program"
echo "$props" | grep -q '_NET_WM_ICON(CARDINAL) = 	Icon (128 x 128):' || fail "no 128 x 128 window icon"

# Outside the viewport the screen shows the background picture exactly.
shot "$WORK/screen.png"
problem=$(background_mismatch "$WORK/screen.png")
[ -z "$problem" ] || fail "$problem"

# Other keys leave it open.
keys a Left space Return shift+a
sleep 0.5
kill -0 "$APP" || fail "another key closed the program"

closing_key Escape
expect_exit 0

# Shift+Escape too.
start_app
closing_key shift+Escape
expect_exit 0
finish
