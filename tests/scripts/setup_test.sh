#!/usr/bin/env bash
# scripts/setup for a user who is neither root nor has a sudo that works
# without a password: with a package missing it installs nothing, says so and
# prints the command for root; with nothing missing it says nothing at all.
# dpkg-query, sudo and apt-get are stand-ins on the PATH; as root the script
# runs as the user nobody.
set -uo pipefail
SETUP=${SETUP:?path of scripts/setup}
. "$(dirname "$0")/stand_ins.sh"
cp "$SETUP" "$work/setup"
# One package is missing: lintian.
fake dpkg-query '[ "$3" = lintian ] && [ -z "$ALL_PRESENT" ] && exit 1; echo "install ok installed"'
fake sudo 'echo "$*" >>'"$work/calls/sudo"'; echo "sudo: a password is required" >&2; exit 1'
fake apt-get 'echo "$*" >>'"$work/calls/apt-get"'; exit 0'

as_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
run() {
  as_user env PATH="$work:/usr/bin:/bin" ALL_PRESENT="$1" bash "$work/setup" >"$work/out" 2>&1
  STATUS=$?
}

run ""
out=$(cat "$work/out")
fail() { echo "FAIL: $*; status $STATUS; output: $out"; exit 1; }
[ "$STATUS" = 1 ] || fail "setup did not refuse"
[ ! -e "$work/calls/apt-get" ] || fail "apt-get was called: $(cat "$work/calls/apt-get")"
grep -q 'installing' <<<"$out" && fail "it claims to be installing"
grep -q 'missing: lintian$' <<<"$out" || fail "the missing package is not named"
grep -q 'installed nothing' <<<"$out" || fail "it does not say it installed nothing"
grep -qx '  apt-get update && apt-get install -y --no-install-recommends lintian' <<<"$out" ||
  fail "no command for root"

run 1
out=$(cat "$work/out")
[ "$STATUS" = 0 ] && [ -z "$out" ] || fail "with everything present"
echo PASS
