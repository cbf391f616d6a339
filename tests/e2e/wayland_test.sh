#!/usr/bin/env bash
# Native Wayland: under weston (nested in the private X server through its X11
# backend) the intro shows the background picture, animates, and ends with
# status 0 on Escape; it also ends, quietly, when the compositor does. The
# compositor places the window where it likes: the test finds it by what
# changed in what the compositor shows.
. "$(dirname "$0")/lib.sh"
BACKGROUND=${BACKGROUND:?path of the background picture}
need weston
start_x

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=orbits-test --width=1000 --height=740 --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
WESTON=$!
# The program goes first: one left without its compositor would not end.
stop_all() {
  if [ -n "$APP" ]; then kill -9 "$APP" 2>/dev/null || true; fi
  kill "$WESTON" 2>/dev/null || true
  wait "$WESTON" 2>/dev/null || true
}
at_exit stop_all
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/orbits-test" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/orbits-test" ] || fail "weston did not start: $(cat "$WORK/weston.log")"
# Keys typed into the private X server go to the window under the pointer:
# weston's output, which hands them to the window it has activated.
output=""
for _ in $(seq 100); do
  output=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$WORK/weston.log")
  [ -n "$output" ] && break
  sleep 0.05
done
[ -n "$output" ] || fail "weston shows no output window: $(cat "$WORK/weston.log")"
xdotool mousemove --window "$output" 5 300

# What the compositor shows before the window: once its desktop is drawn (not
# black in the middle), it stays the same from one moment to the next below
# the panel, whose clock moves on.
DESK=1000x700+0+40
import -window "$output" "$WORK/empty.png"
for _ in $(seq 100); do
  sleep 0.1
  import -window "$output" "$WORK/again.png"
  [ "$(pixel "$WORK/again.png" 500 400)" != 0,0,0 ] &&
    [ "$(differing "$WORK/empty.png" "$WORK/again.png" "$DESK")" = 0 ] && break
  mv "$WORK/again.png" "$WORK/empty.png"
done

WAYLAND_DISPLAY=orbits-test SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$ORBITS" >"$WORK/app.log" 2>&1 &
APP=$!

# The window is what changed: the box around the changed pixels is its client
# area (SDL draws no decorations here).
LEFT="" TOP="" SIZE=""
for _ in $(seq 100); do
  sleep 0.1
  kill -0 "$APP" 2>/dev/null || fail "program ended early"
  import -window "$output" "$WORK/screen.png"
  compare "$WORK/empty.png" "$WORK/screen.png" -compose src -highlight-color black -lowlight-color white \
    "$WORK/changed.png" 2>/dev/null || true
  read -r SIZE LEFT TOP < <(convert "$WORK/changed.png" -crop "$DESK" +repage -bordercolor white -border 1 -trim \
    -format '%wx%h %X %Y\n' info: 2>/dev/null) || true
  [ "$SIZE" = 600x450 ] && break
done
[ "$SIZE" = 600x450 ] || fail "no window of 600 x 450 appeared (changed: $SIZE)"
LEFT=$((LEFT - 1)) TOP=$((TOP - 1 + 40))

# Outside the viewport the picture is the background, as ImageMagick decodes
# it, and the viewport animates. A compositor under load may take a while to
# show the first frames: the checks are tried again for a few seconds.
import -window "$output" "$WORK/screen.png"
problem="not checked"
for _ in $(seq 30); do
  sleep 0.1
  import -window "$output" "$WORK/later.png"
  problem=$(background_mismatch "$WORK/later.png" "$LEFT" "$TOP")
  changed=$(differing "$WORK/screen.png" "$WORK/later.png" "481x337+$LEFT+$TOP")
  [ "$changed" -gt 100 ] || problem="${problem:-the viewport does not animate ($changed pixels changed)}"
  [ -z "$problem" ] && break
  mv "$WORK/later.png" "$WORK/screen.png"
done
[ -z "$problem" ] || fail "$problem"

closing_key Escape
expect_exit 0

# The compositor ends while the intro runs: so does the program, quietly.
WAYLAND_DISPLAY=orbits-test SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$ORBITS" >"$WORK/app.log" 2>&1 &
APP=$!
sleep 1
kill -0 "$APP" 2>/dev/null || fail "program ended early"
kill "$WESTON"
expect_exit 0
finish
