#!/usr/bin/env bash
# Without a sound device the program runs silently and prints nothing: ALSA,
# which SDL tries after the sound servers, finds no card (the card it is told
# to use does not exist, as on a machine without /dev/snd), and the sound
# server is out of reach. The intro runs all the same and Escape ends it.
. "$(dirname "$0")/lib.sh"

export ALSA_CARD=orbits_no_such_card PULSE_SERVER=unix:/nonexistent/orbits-pulse
start_x
for driver in alsa pulseaudio,alsa; do
  SDL_AUDIODRIVER=$driver start_app
  sleep 1
  kill -0 "$APP" 2>/dev/null || fail "program ended without a sound device ($driver)"
  closing_key Escape
  expect_exit 0
  [ ! -s "$WORK/app.log" ] || fail "the program printed something with the $driver driver"
done
finish
