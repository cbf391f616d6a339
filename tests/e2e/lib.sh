# Shared helpers of the end-to-end tests: a private X server with a small
# window manager, the program started in it, screenshots and pixel probes.
. "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh"

ORBITS=${ORBITS:?path of the program}
XPID=""
WMPID=""
APP=""

at_exit '[ -n "$XPID" ] && kill "$XPID" 2>/dev/null'
at_exit '[ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null'
at_exit '[ -n "$APP" ] && kill "$APP" 2>/dev/null'

# What a failure adds: what the program said.
fail_context() {
  if [ -s "$WORK/app.log" ]; then
    echo "program output:"
    cat "$WORK/app.log"
  fi
}

# start_x [SCREEN]: SCREEN is width x height x depth (1024x768x24 unless given).
start_x() {
  need Xvfb evilwm xprop
  exec 9>"$WORK/displayfd"
  Xvfb -displayfd 9 -screen 0 "${1:-1024x768x24}" -nolisten tcp -fp /usr/share/fonts/X11/misc >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -s "$WORK/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$WORK/displayfd")"
  [ "$DISPLAY" != ":" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  evilwm -fn fixed >"$WORK/wm.log" 2>&1 &
  WMPID=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  kill -0 "$WMPID" 2>/dev/null || fail "window manager did not start: $(cat "$WORK/wm.log")"
}

# start_app [ARG...]: starts the program with the arguments, on the x11 driver
# only: with the driver named, SDL cannot fall back to an offscreen one
# without a window.
start_app() {
  need xdotool
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$ORBITS" "$@" >"$WORK/app.log" 2>&1 &
  APP=$!
  await_window 200 --pid "$APP"
}

# await_window TRIES SEARCH...: waits, TRIES times 50 ms at the most, for the
# visible window that `xdotool search SEARCH...` finds while $APP runs, sets
# WIN to it, and waits until it has the focus.
await_window() {
  local tries=$1
  shift
  WIN=""
  for _ in $(seq "$tries"); do
    WIN=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
    [ -n "$WIN" ] && break
    kill -0 "$APP" 2>/dev/null || fail "program ended early: $(cat "$WORK/app.log")"
    sleep 0.05
  done
  [ -n "$WIN" ] || fail "no window appeared"
  # Keys sent before the window has the focus are lost: wait for it.
  for _ in $(seq 200); do
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$WIN" ] && break
    xdotool windowfocus "$WIN" 2>/dev/null || true
    sleep 0.05
  done
  [ "$(xdotool getwindowfocus)" = "$WIN" ] || fail "window never got the focus"
}

# Waits for the program to end and checks its exit status.
expect_exit() {
  local want=$1 status=0
  for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$APP" 2>/dev/null && fail "program still running"
  wait "$APP" || status=$?
  APP=""
  [ "$status" = "$want" ] || fail "exit status $status, expected $want; output: $(cat "$WORK/app.log")"
}

# Types keys on the keyboard: they reach the focused window, which start_app
# made sure is the program's.
keys() {
  xdotool key "$@" 2>"$WORK/xdotool.log" ||
    fail "keys $* not delivered ($(cat "$WORK/xdotool.log")); program $(kill -0 "$APP" 2>/dev/null && echo running || echo gone)"
}

# Sends a key that ends the program. The program may be gone before xdotool
# sends the release, which xdotool reports as an error: the exit status of
# the program tells whether the key arrived.
closing_key() {
  xdotool key "$@" 2>/dev/null || true
}

shot() { import -window root "$1"; }

# Prints "r,g,b" of a pixel of a picture.
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Number of pixels that differ between the same rectangle of two pictures.
differing() {
  local a=$1 b=$2 geometry=$3
  convert "$a" -crop "$geometry" +repage "$WORK/a.png"
  convert "$b" -crop "$geometry" +repage "$WORK/b.png"
  compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true
}

# The window's place on the 1024 x 768 screen: 600 x 450 at (212, 159).
# Waits up to a second for $WIN to stand there: a loaded X server may report
# the window once before its first configure has been applied.
expect_placed() {
  local geometry=""
  for _ in $(seq 20); do
    geometry=$(xwininfo -id "$WIN")
    echo "$geometry" | grep -q 'Absolute upper-left X:  212' && echo "$geometry" | grep -q 'Absolute upper-left Y:  159' &&
      echo "$geometry" | grep -q 'Width: 600' && echo "$geometry" | grep -q 'Height: 450' && return 0
    sleep 0.05
  done
  fail "window not 600 x 450 at (212, 159): $geometry"
}

# background_mismatch SHOT [LEFT TOP]: prints what differs between the client
# area at (LEFT, TOP) of a screenshot (default: the centred window) and
# $BACKGROUND at points outside the viewport, nothing when every point
# matches. The picture is decoded by ImageMagick, not by the program's own
# decoder, whose slips would then show on both sides.
background_mismatch() {
  local shot=$1 left=${2:-212} top=${3:-159} want got
  [ -f "$WORK/background.png" ] || convert "${BACKGROUND:?path of the background picture}" -strip PNG24:"$WORK/background.png"
  for point in "490 10" "599 449" "20 345" "300 440" "560 300" "481 200" "100 337"; do
    set -- $point
    want=$(pixel "$WORK/background.png" "$1" "$2")
    got=$(pixel "$shot" $((left + $1)) $((top + $2)))
    [ "$want" = "$got" ] || { echo "client pixel ($1, $2) at ($left, $top) is $got, background has $want"; return; }
  done
}

# expect_viewport_moves A B: between two screenshots of the centred window
# the viewport changed and nothing outside it did.
expect_viewport_moves() {
  local inside n
  inside=$(differing "$1" "$2" 481x337+212+159)
  [ "$inside" -gt 500 ] || fail "viewport barely changed in a second: $inside pixels"
  for outside in 119x450+693+159 600x113+212+496; do
    n=$(differing "$1" "$2" "$outside")
    [ "$n" = 0 ] || fail "$n pixels changed outside the viewport in $outside"
  done
}

# Peak of the 16-bit samples written so far (0 when there are none).
peak() {
  [ -s "$1" ] || { echo 0; return; }
  od -An -v -t d2 -w2 "$1" | awk 'BEGIN { m = 0 } { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m }'
}
