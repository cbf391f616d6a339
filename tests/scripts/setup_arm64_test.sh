#!/usr/bin/env bash
# scripts/setup-arm64 with stand-ins for dpkg-query, dpkg, apt-get and a sudo
# that works without a password, run as the user nobody when root: with
# everything present it calls nothing and says nothing; with the architecture
# and a package missing it adds the architecture and installs the package; and
# when apt's simulation would remove a package it installs nothing and names
# what apt would remove.
set -uo pipefail
SETUP=${SETUP:?path of scripts/setup-arm64}
. "$(dirname "$0")/stand_ins.sh"
cp "$SETUP" "$work/setup-arm64"
calls="$work/calls"
# qemu-user is the one missing package, and arm64 the missing architecture.
fake dpkg-query '[ "$3" = qemu-user ] && [ -z "$ALL_PRESENT" ] && exit 1; echo "install ok installed"'
fake dpkg 'echo "$*" >>'"$calls/dpkg"'; [ "$1" = --print-foreign-architectures ] && [ -n "$ALL_PRESENT" ] && echo arm64; exit 0'
fake apt-get 'echo "$*" >>'"$calls/apt-get"'
case " $* " in *" -s "*) echo "Inst qemu-user (1:7.2 Debian [amd64])"; [ -n "$REMOVES" ] && echo "Remv libfoo1 [1.0]";; esac
exit 0'
fake sudo '[ "$1" = -n ] && exit 0; exec "$@"'

as_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
run() {
  rm -f "$calls"/*
  as_user env PATH="$work:/usr/bin:/bin" ALL_PRESENT="$1" REMOVES="$2" bash "$work/setup-arm64" >"$work/out" 2>&1
  STATUS=$?
  out=$(cat "$work/out")
}
fail() { echo "FAIL: $*; status $STATUS; output: $out"; exit 1; }
installs() { grep -q 'install -y --no-install-recommends qemu-user$' "$calls/apt-get" 2>/dev/null; }

run 1 ""
[ "$STATUS" = 0 ] && [ -z "$out" ] || fail "with everything present"
[ ! -e "$calls/apt-get" ] || fail "apt-get was called with everything present: $(cat "$calls/apt-get")"

run "" ""
[ "$STATUS" = 0 ] || fail "the install failed"
grep -qx -- '--add-architecture arm64' "$calls/dpkg" || fail "the architecture was not added"
installs || fail "qemu-user was not installed: $(cat "$calls/apt-get")"

run "" 1
[ "$STATUS" = 1 ] || fail "setup-arm64 did not refuse a plan that removes packages"
installs && fail "it installed although apt would remove packages"
grep -q 'Remv libfoo1' <<<"$out" || fail "the package apt would remove is not named"
echo PASS
