#!/usr/bin/env bash
# The command line: --help and --version print and exit 0; anything else is
# named in one line on standard error with a pointer to --help, exit status 2.
# All of it happens before a window opens: there is no display here, so a
# program that went on to open one would end with status 1 instead.
. "$(dirname "$0")/../support/harness.sh"
ORBITS=${ORBITS:?path of the program}
VERSION=${VERSION:?the project version}

# run ARGS...: sets STATUS, OUT and ERR. $LAUNCHER, when set, starts the
# program (the emulator of a cross build).
run() {
  STATUS=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 ${LAUNCHER:-} "$ORBITS" "$@" \
    >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}
fail_context() { echo "status $STATUS; stdout: $OUT; stderr: $ERR"; }

run --version
check "--version" '[ "$STATUS" = 0 ] && [ "$OUT" = "orbits $VERSION" ] && [ -z "$ERR" ]'

run --help
check "--help" '[ "$STATUS" = 0 ] && [ -z "$ERR" ] && [[ "$OUT" == "Usage: orbits "* ]] &&
  [[ "$OUT" == *--help* ]] && [[ "$OUT" == *--version* ]] && [ "$(wc -l <"$WORK/out")" -le 24 ]'

# Refused arguments, each with the one the message must name.
while IFS='|' read -r args named; do
  eval "set -- $args"
  run "$@"
  check "refuses $args" '[ "$STATUS" = 2 ] && [ -z "$OUT" ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
    [[ "$ERR" == *"'"'"'$named'"'"'"* ]] && [[ "$ERR" == *--help* ]]'
done <<'CASES'
-h|-h
--versions|--versions
song.xm|song.xm
''|
--help extra|extra
extra --version|extra
CASES

finish
