#!/usr/bin/env bash
# The window: borderless, 600 x 450, centred, showing the background picture;
# other keys are ignored, Escape and Shift+Escape end the program with status 0.
. "$(dirname "$0")/lib.sh"
BACKGROUND=${BACKGROUND:?path of the background picture}

start_x
start_app

# A loaded X server may report the window once before its first configure
# has been applied: the geometry counts once it holds, within a second.
placed() {
  echo "$geometry" | grep -q 'Absolute upper-left X:  212' && echo "$geometry" | grep -q 'Absolute upper-left Y:  159' &&
    echo "$geometry" | grep -q 'Width: 600' && echo "$geometry" | grep -q 'Height: 450'
}
for _ in $(seq 20); do
  geometry=$(xwininfo -id "$WIN")
  placed && break
  sleep 0.05
done
placed || fail "window not 600 x 450 at (212, 159): $geometry"
props=$(xprop -id "$WIN")
echo "$props" | grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0' || fail "no borderless Motif hints: $props"
echo "$props" | grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' || fail "window has a frame"
echo "$props" | grep -q "_NET_WM_PID(CARDINAL) = $APP" || fail "window does not belong to the program"
echo "$props" | grep -q '_NET_WM_ICON(CARDINAL) = 	Icon (128 x 128):' || fail "no 128 x 128 window icon"

# Outside the viewport the screen shows the background picture exactly, as
# ImageMagick decodes it (not the program's own decoder, whose slips would
# then show on both sides).
convert "$BACKGROUND" -strip PNG24:"$WORK/background.png"
shot "$WORK/screen.png"
for point in "490 10" "599 449" "20 345" "300 440" "560 300" "481 200" "100 337"; do
  set -- $point
  want=$(pixel "$WORK/background.png" "$1" "$2")
  got=$(pixel "$WORK/screen.png" $((212 + $1)) $((159 + $2)))
  [ "$want" = "$got" ] || fail "client pixel ($1, $2) is $got, background has $want"
done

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
