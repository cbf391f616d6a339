#!/usr/bin/env bash
# A tool that the helpers need and that is not installed is named, instead of
# surfacing later as a window that never appeared.
set -uo pipefail
ORBITS=${ORBITS:?path of the program}
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# Everything the helpers and the program need except xdotool.
for tool in bash mktemp rm cat head seq sleep grep Xvfb evilwm xprop; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
out=$(PATH=$bin bash -c '. "$1"; start_x; start_app' _ "$(dirname "$0")/lib.sh" 2>&1)
status=$?
[ "$status" != 0 ] || { echo "FAIL: the helpers went on without xdotool"; exit 1; }
[[ "$out" == *"missing tool: xdotool"* ]] || { echo "FAIL: xdotool not named: $out"; exit 1; }
echo PASS
