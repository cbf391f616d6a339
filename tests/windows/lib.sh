# Helpers of the Windows build's end-to-end tests, over those of tests/e2e:
# the program runs under Wine (scripts/wine-run) in the private X server, its
# sound goes through Wine's PulseAudio driver into a private PulseAudio
# server's null sink.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
WINE_RUN=${WINE_RUN:?path of scripts/wine-run}
export WINEDEBUG=-all
PULSEPID=""

# A test with a prefix of its own sets PRIVATE_PREFIX=1: its Wine server is
# ended with it. The build's prefix is shared by the tests running at once.
at_exit '[ "${PRIVATE_PREFIX:-0}" = 1 ] && wineserver -k 2>/dev/null'
at_exit '[ -n "$PULSEPID" ] && kill "$PULSEPID" 2>/dev/null'

# A PulseAudio server of this test alone, whose one sink plays into nothing;
# what reaches it is recorded from its monitor. Wine's audio goes there.
start_pulse() {
  need pulseaudio parec
  mkdir -p "$WORK/pulse"
  export PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_STATE_PATH="$WORK/pulse" PULSE_SERVER="unix:$WORK/pulse/socket"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    -L "module-native-protocol-unix socket=$WORK/pulse/socket auth-anonymous=1" \
    -L "module-null-sink sink_name=orbits_sink" -L "module-always-sink" >"$WORK/pulse.log" 2>&1 &
  PULSEPID=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$WORK/pulse.log")"
  pactl set-default-sink orbits_sink
}

# Starts "$ORBITS" (a Windows program) under Wine, on SDL's windows video
# driver, and waits for its window and the focus.
start_windows_app() {
  need xdotool wineserver
  SDL_VIDEODRIVER=windows "$WINE_RUN" "$ORBITS" >"$WORK/app.log" 2>&1 &
  APP=$!
  await_window 600 --class orbits.exe
}
