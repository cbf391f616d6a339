#!/usr/bin/env bash
# A tool that the helpers need and that is not installed is named, instead of
# surfacing later as a window that never appeared.
. "$(dirname "$0")/../support/harness.sh"
ORBITS=${ORBITS:?path of the program}
bin="$WORK/bin"
mkdir "$bin"
# Everything the helpers and the program need except xdotool.
for tool in bash dirname mktemp rm cat head seq sleep grep Xvfb evilwm xprop; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
status=0
out=$(PATH=$bin bash -c '. "$1"; start_x; start_app' _ "$(dirname "$0")/lib.sh" 2>&1) || status=$?
[ "$status" != 0 ] || fail "the helpers went on without xdotool"
[[ "$out" == *"missing tool: xdotool"* ]] || fail "xdotool not named: $out"
finish
