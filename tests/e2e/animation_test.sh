#!/usr/bin/env bash
# The animation on a real X server: the viewport changes from second to
# second and nothing outside it does; the logo sits in the corner; covering
# and uncovering the window brings the accumulated picture back at once.
. "$(dirname "$0")/lib.sh"
LOGO=${LOGO:?path of the logo picture}

start_x
start_app
sleep 1
shot "$WORK/one.png"
sleep 1
shot "$WORK/two.png"

expect_viewport_moves "$WORK/one.png" "$WORK/two.png"

# The logo: every pixel of it that is not its yellow key is on screen at the
# client's top-left corner. The picture is decoded by ImageMagick, not by the
# program's own decoder.
convert "$LOGO" -strip PNG24:"$WORK/logo.png"
for point in $(convert "$WORK/logo.png" -alpha off -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 && $0 !~ /#FFFF00/ && ($1 % 7 == 0) && ($2 % 5 == 0) { print $1 "," $2 }' | head -n 60); do
  x=${point%,*} y=${point#*,}
  want=$(pixel "$WORK/logo.png" "$x" "$y")
  got=$(pixel "$WORK/two.png" $((212 + x)) $((159 + y)))
  [ "$want" = "$got" ] || fail "logo pixel ($x, $y) is $got on screen, $want in the picture"
done

# Cover the window with another and uncover it.
xmessage -geometry 600x450+212+159 -center "cover" &
COVER=$!
for _ in $(seq 100); do xdotool search --pid "$COVER" >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.3
kill "$COVER"
wait "$COVER" 2>/dev/null || true
sleep 0.2
shot "$WORK/three.png"
lit=$(convert "$WORK/three.png" -crop 481x337+212+159 +repage -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt 2000 ] || fail "viewport still black after uncovering: $lit lit pixels"

closing_key Escape
expect_exit 0
finish
