#!/usr/bin/env bash
# On the desktop: the window lists call it "Orbits"; --scale 2 shows every
# pixel as a 2 x 2 block, --fullscreen fills the screen with the intro centred
# at the largest whole scale; a window destroyed from outside ends the program
# quietly with status 0; --low-power leaves the processor idle between frames;
# a --music file that cannot be played is named in one
# line while the intro runs on.
. "$(dirname "$0")/lib.sh"

# 1600 x 1000 holds the intro twice over in both directions.
start_x 1600x1000x24

# Parts of the client area that only the background picture covers, as
# WIDTHxHEIGHT+X+Y: right of the viewport, and below it with the hint.
STATIC="100x300+490+20 400x90+20+345"

# Crops the client area's part GEOMETRY, at SCALE, from a screenshot whose
# client area starts at LEFT, TOP.
client_part() {
  local shot=$1 left=$2 top=$3 scale=$4 geometry=$5 out=$6 w h x y
  IFS='x+' read -r w h x y <<<"$geometry"
  convert "$shot" -crop "$((w * scale))x$((h * scale))+$((left + x * scale))+$((top + y * scale))" +repage "$out"
}

# Unscaled: the reference, and the title.
start_app
props=$(xprop -id "$WIN" _NET_WM_NAME WM_NAME)
[ "$props" = $'_NET_WM_NAME(UTF8_STRING) = "Orbits"\nWM_NAME(STRING) = "Orbits"' ] || fail "title: $props"
sleep 0.5
shot "$WORK/one.png"
closing_key Escape
expect_exit 0

for mode in "--scale 2" "--fullscreen"; do
  # shellcheck disable=SC2086
  start_app $mode
  geometry=$(xwininfo -id "$WIN")
  case $mode in
    --scale*) want="1200 900" ;;
    *) want="1600 1000" ;;
  esac
  got="$(echo "$geometry" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
  [ "$got" = "$want" ] || fail "$mode: window is $got, not $want"
  sleep 0.5
  shot "$WORK/two.png"
  # Both put the client area at (200, 50) on this screen, each pixel doubled:
  # the picture is the unscaled one enlarged by repeating pixels.
  for part in $STATIC; do
    client_part "$WORK/one.png" 500 275 1 "$part" "$WORK/a1.png"
    convert "$WORK/a1.png" -scale 200% "$WORK/want.png"
    client_part "$WORK/two.png" 200 50 2 "$part" "$WORK/got.png"
    diff=$(compare -metric AE "$WORK/want.png" "$WORK/got.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "$mode: $diff pixels of the part $part differ from the unscaled picture doubled"
  done
  if [ "$mode" = --fullscreen ]; then
    for point in "0 0" "199 500" "1599 999" "800 960"; do
      set -- $point
      [ "$(pixel "$WORK/two.png" "$1" "$2")" = "0,0,0" ] || fail "fullscreen: ($1, $2) is not black"
    done
  fi
  closing_key Escape
  expect_exit 0
done

# --low-power over 10 s: the processor time it took, from the kernel's count
# for the process, is reported; the bound only tells a sleeping wait from the
# polling one (a whole core).
start_app --low-power
ticks() { awk '{ print $14 + $15 }' "/proc/$APP/stat"; }
before=$(ticks)
sleep 10
used=$(($(ticks) - before))
hz=$(getconf CLK_TCK)
echo "--low-power used $((used * 1000 / hz)) ms of processor time in 10 s ($((used * 100 / hz / 10)) % of a core)"
[ $((used * 100 / hz / 10)) -lt 50 ] || fail "--low-power keeps a core busy ($used ticks in 10 s)"
closing_key Escape
expect_exit 0

# Destroyed from outside (X errors on the window follow): status 0, nothing said.
start_app
sleep 0.3
xdotool windowclose "$WIN"
expect_exit 0
[ ! -s "$WORK/app.log" ] || fail "the program said something: $(cat "$WORK/app.log")"

# A --music file that is no module: one line naming it; the intro goes on.
printf 'not a module' >"$WORK/tune.xm"
start_app --music "$WORK/tune.xm"
sleep 0.5
kill -0 "$APP" 2>/dev/null || fail "the program ended after a bad --music file"
[ "$(wc -l <"$WORK/app.log")" = 1 ] && grep -q "$WORK/tune.xm" "$WORK/app.log" ||
  fail "the bad --music file is not named in one line: $(cat "$WORK/app.log")"
closing_key Escape
expect_exit 0
finish
