#!/usr/bin/env bash
# The soundtrack through a real audio path (SDL's disk driver, at real-time
# pace): the installed program, started through its games/ link from another
# working directory, plays the module beside the executable while its window
# is open and stops at Escape; song.s3m wins over song.xm; with neither it
# runs silently and says nothing, as with a module of another format.
. "$(dirname "$0")/lib.sh"
BUILD=${BUILD:?the build folder}
XM=${XM:?path of song.xm}
CORPUS=${CORPUS:?folder of the module fuzz corpus}

cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
LIB="$WORK/prefix/lib/orbits"
[ -x "$LIB/orbits" ] && [ -f "$LIB/libnpmod32.so" ] && [ -f "$LIB/song.s3m" ] || fail "install layout: $(ls -R "$WORK/prefix")"
[ -L "$WORK/prefix/games/orbits" ] || fail "games/orbits is not a link"
ORBITS="$WORK/prefix/games/orbits"
S3M_COPY="$WORK/song.s3m"
cp "$LIB/song.s3m" "$S3M_COPY"

# Runs the program for a while in the given state of its folder and sets
# LEVEL to the peak level it played.
play() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
  rm -f "$SDL_DISKAUDIOFILE"
  cd /
  start_app
  cd - >/dev/null
  sleep 2
  kill -0 "$APP" 2>/dev/null || fail "program ended while playing"
  LEVEL=$(peak "$SDL_DISKAUDIOFILE")
  closing_key Escape
  expect_exit 0
  # SDL announces its disk driver on stderr; the program itself says nothing.
  if grep -v '^CRITICAL:' "$WORK/app.log" | grep -q '[^[:space:]]'; then fail "the program reported something"; fi
}

start_x

# Both: song.s3m wins (song.xm is not a module at all here).
printf 'not a module' > "$LIB/song.xm"
play
[ "$LEVEL" -gt 1000 ] || fail "song.s3m beside the program is silent (peak $LEVEL)"

# Only song.xm: that one plays.
rm "$LIB/song.s3m"
cp "$XM" "$LIB/song.xm"
play
[ "$LEVEL" -gt 1000 ] || fail "song.xm alone is silent (peak $LEVEL)"

# Modules of formats the plug-in does not take, under the names it looks for,
# and S3M look-alikes that libxmp's search would hand to its OctaMED loader:
# silence, nothing reported, the program runs on.
for shape in mod-6chn-samples-without-data.mod digi-without-channels.digi \
  s3m-typeless-MMD{0,1,2,3}-title-{minus1,96}.s3m; do
  cp "$CORPUS/$shape" "$LIB/song.s3m"
  play
  [ "$LEVEL" = 0 ] || fail "$shape as song.s3m made sound (peak $LEVEL)"
  rm "$LIB/song.s3m"
done

# Neither: silence, nothing reported, the intro runs all the same.
rm "$LIB/song.xm"
play
[ "$LEVEL" = 0 ] || fail "music without a module (peak $LEVEL)"
finish
