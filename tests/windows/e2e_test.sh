#!/usr/bin/env bash
# orbits.exe under Wine on a real X server: a borderless 600 x 450 window
# centred on the screen, the background outside the viewport, bubbles moving
# inside it and nothing changing outside, the module heard through the
# system's sound, and Escape ending it with status 0.
. "$(dirname "$0")/lib.sh"
BACKGROUND=${BACKGROUND:?path of the background picture}

start_x
start_pulse
parec --device=orbits_sink.monitor --format=s16le --channels=2 --rate=44100 --raw >"$WORK/heard.raw" 2>"$WORK/parec.log" &
RECORDER=$!
start_windows_app

geometry=$(xwininfo -id "$WIN")
echo "$geometry" | grep -q 'Absolute upper-left X:  212' || fail "window not at x 212: $geometry"
echo "$geometry" | grep -q 'Absolute upper-left Y:  159' || fail "window not at y 159: $geometry"
echo "$geometry" | grep -q 'Width: 600' || fail "width not 600: $geometry"
echo "$geometry" | grep -q 'Height: 450' || fail "height not 450: $geometry"
# Borderless: the window manager gave it no frame.
props=$(xprop -id "$WIN")
echo "$props" | grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' || fail "window has a frame: $props"

sleep 1
shot "$WORK/one.png"
sleep 1
shot "$WORK/two.png"
inside=$(differing "$WORK/one.png" "$WORK/two.png" 481x337+212+159)
[ "$inside" -gt 500 ] || fail "viewport barely changed in a second: $inside pixels"
for outside in 119x450+693+159 600x113+212+496; do
  n=$(differing "$WORK/one.png" "$WORK/two.png" "$outside")
  [ "$n" = 0 ] || fail "$n pixels changed outside the viewport in $outside"
done
convert "$BACKGROUND" -strip PNG24:"$WORK/background.png"
for point in "490 10" "599 449" "20 345" "300 440" "560 300" "481 200" "100 337"; do
  set -- $point
  want=$(pixel "$WORK/background.png" "$1" "$2")
  got=$(pixel "$WORK/two.png" $((212 + $1)) $((159 + $2)))
  [ "$want" = "$got" ] || fail "client pixel ($1, $2) is $got, background has $want"
done

# Two seconds and more of playing: the module is heard.
kill "$RECORDER" 2>/dev/null || true
wait "$RECORDER" 2>/dev/null || true
level=$(peak "$WORK/heard.raw")
[ "$level" -gt 1000 ] || fail "the music is not heard (peak $level of $(stat -c %s "$WORK/heard.raw") bytes; $(cat "$WORK/parec.log"))"

echo "heard: peak $level"
closing_key Escape
expect_exit 0
finish
