#!/usr/bin/env bash
# The music comes back after the sound server does: a private PulseAudio with
# one null sink, whose monitor is recorded, is stopped while the intro plays
# and started again; the program animates on, and within a few seconds the
# music plays again, without a restart of the program.
. "$(dirname "$0")/lib.sh"
need pulseaudio pactl parec

export XDG_RUNTIME_DIR="$WORK/runtime" PULSE_RUNTIME_PATH="$WORK/runtime/pulse" HOME="$WORK/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
PULSE="" RECORDER=""
at_exit stop_server

# start_server RECORDING: the server, and a recording of what its sink plays.
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -L module-native-protocol-unix \
    -L "module-null-sink sink_name=orbits" >>"$WORK/pulse.log" 2>&1 &
  PULSE=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$WORK/pulse.log")"
  parec -d orbits.monitor --format=s16le --rate=44100 --channels=2 --raw >"$1" 2>>"$WORK/pulse.log" &
  RECORDER=$!
}

stop_server() {
  local pid
  for pid in $PULSE $RECORDER; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  PULSE="" RECORDER=""
}

start_x
start_server "$WORK/before.raw"
SDL_AUDIODRIVER=pulseaudio start_app
sleep 2
[ "$(peak "$WORK/before.raw")" -gt 1000 ] || fail "no music through PulseAudio at the start"

stop_server
sleep 1
shot "$WORK/a.png"
sleep 0.3
shot "$WORK/b.png"
kill -0 "$APP" 2>/dev/null || fail "the program ended with the sound server"
[ "$(differing "$WORK/a.png" "$WORK/b.png" 481x337+212+159)" -gt 100 ] || fail "the animation stopped with the sound"

start_server "$WORK/after.raw"
for _ in $(seq 50); do
  [ "$(peak "$WORK/after.raw")" -gt 1000 ] && break
  sleep 0.1
done
[ "$(peak "$WORK/after.raw")" -gt 1000 ] || fail "the music did not come back after the sound server did"

closing_key Escape
expect_exit 0
finish
