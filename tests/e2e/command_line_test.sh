#!/usr/bin/env bash
# The command line: --help (-h) and --version print and exit 0, and report a
# failed write with status 1; a malformed or unknown argument is named in one
# line on standard error with a pointer to --help, exit status 2.
# All of it happens before a window opens: there is no display here, so a
# program that went on to open one would end with status 1 instead.
. "$(dirname "$0")/../support/harness.sh"
ORBITS=${ORBITS:?path of the program}
VERSION=${VERSION:?the project version}

# run ARGS...: sets STATUS, OUT and ERR. $ORBITS_LAUNCHER, when set, starts the
# program (the emulator of a cross build).
run() {
  STATUS=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 ${ORBITS_LAUNCHER:-} "$ORBITS" "$@" \
    >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}
fail_context() { echo "status $STATUS; stdout: $OUT; stderr: $ERR"; }

run --version
check "--version" '[ "$STATUS" = 0 ] && [ "$OUT" = "orbits $VERSION" ] && [ -z "$ERR" ]'

for help in --help -h "--low-power --help"; do
  # shellcheck disable=SC2086
  run $help
  check "$help" '[ "$STATUS" = 0 ] && [ -z "$ERR" ] && [[ "$OUT" == "Usage: orbits "* ]] &&
    [[ "$OUT" == *--version* ]] && [ "$(wc -l <"$WORK/out")" -le 24 ]'
  for option in --help -h --music --scale --fullscreen --low-power; do
    check "$help names $option" '[[ "$OUT" == *" $option"* ]]'
  done
done

# A standard output that takes no bytes: the failed write is reported.
for args in --version --help; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 ${ORBITS_LAUNCHER:-} "$ORBITS" $args >/dev/full \
    2>"$WORK/err" && STATUS=0 || STATUS=$?
  OUT="" ERR=$(cat "$WORK/err")
  check "$args to a full output" '[ "$STATUS" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
    [[ "$ERR" == *"standard output"* ]]'
done

# Refused arguments, each with the one the message must name.
while IFS='|' read -r args named; do
  eval "set -- $args"
  run "$@"
  check "refuses $args" '[ "$STATUS" = 2 ] && [ -z "$OUT" ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
    [[ "$ERR" == *"'"'"'$named'"'"'"* ]] && [[ "$ERR" == *--help* ]]'
done <<'CASES'
-H|-H
--versions|--versions
--scale|--scale
--scale 0|0
--scale 9|9
--scale 2x|2x
--scale=-1|-1
--music|--music
--music=|--music
--fullscreen=yes|--fullscreen
song.xm|song.xm
''|
--help extra|extra
extra --version|extra
CASES

finish
