#!/usr/bin/env bash
# scripts/setup with stand-ins for dpkg-query, dpkg, apt-get and sudo on the
# PATH, run as the user nobody when root. Base's lintian, arm64's qemu-user
# and the arm64 architecture are missing unless ALL_PRESENT is set.
# - Without a sudo that works without a password it changes nothing and
#   prints one command for root naming everything the components need. The
#   stand-in sudo succeeds when called without -n, as a real one would after
#   asking for a password: setup must never ask.
# - With everything present it calls nothing and says nothing.
# - With a sudo that works it adds the architecture and installs both.
# - When apt's simulation would remove a package it installs nothing.
# - A component without a list is refused.
SETUP=${SETUP:?path of scripts/setup}
. "$(dirname "$0")/stand_ins.sh"
mkdir "$work/scripts"
cp "$SETUP" "$work/scripts/setup"
cp -r "$(dirname "$SETUP")/packages" "$work/scripts/packages"
calls="$work/calls"
fake dpkg-query 'case "$3" in lintian|qemu-user) [ -z "$ALL_PRESENT" ] && exit 1;; esac; echo "install ok installed"'
fake dpkg 'echo "$*" >>'"$calls/dpkg"'
case "$1" in
  --print-architecture) echo amd64;;
  --print-foreign-architectures) [ -n "$ALL_PRESENT" ] && echo arm64;;
esac; exit 0'
fake apt-get 'echo "$*" >>'"$calls/apt-get"'
case " $* " in *" -s "*) echo "Inst qemu-user (1:7.2 Debian [amd64])"; [ -n "$REMOVES" ] && echo "Remv libfoo1 [1.0]";; esac
exit 0'
fake sudo 'echo "$*" >>'"$calls/sudo"'
if [ "$1" = -n ]; then
  [ -n "$SUDO_WORKS" ] || { echo "sudo: a password is required" >&2; exit 1; }
  shift
fi
exec "$@"'

as_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
# run ALL_PRESENT SUDO_WORKS REMOVES [COMPONENT...]
run() {
  rm -f "$calls"/*
  STATUS=0
  as_user env PATH="$work:/usr/bin:/bin" ALL_PRESENT="$1" SUDO_WORKS="$2" REMOVES="$3" \
    bash "$work/scripts/setup" "${@:4}" >"$work/out" 2>&1 || STATUS=$?
  out=$(cat "$work/out")
}
fail_context() { echo "status $STATUS; output: $out"; }
called() { [ -e "$calls/$1" ]; }
installs() { grep -q 'install -y --no-install-recommends lintian qemu-user$' "$calls/apt-get" 2>/dev/null; }

run "" "" "" arm64
[ "$STATUS" = 1 ] || fail "setup did not refuse"
called apt-get && fail "apt-get was called: $(cat "$calls/apt-get")"
grep -q -- '--add-architecture' "$calls/dpkg" 2>/dev/null && fail "the architecture was added"
grep -q 'installing' <<<"$out" && fail "it claims to be installing"
grep -q 'packages are missing: lintian qemu-user$' <<<"$out" || fail "the missing packages are not named"
grep -q 'installed nothing' <<<"$out" || fail "it does not say it installed nothing"
grep -qx '  dpkg --add-architecture arm64 && apt-get update && apt-get install -y --no-install-recommends lintian qemu-user' \
  <<<"$out" || fail "no single command for root"

run "" "" ""
grep -qx '  apt-get update && apt-get install -y --no-install-recommends lintian' <<<"$out" ||
  fail "base alone: the command for root is not base's"

run 1 "" "" arm64
[ "$STATUS" = 0 ] && [ -z "$out" ] || fail "with everything present"
called apt-get && fail "apt-get was called with everything present"

run "" 1 "" arm64
[ "$STATUS" = 0 ] || fail "the install failed"
grep -qx -- '--add-architecture arm64' "$calls/dpkg" || fail "the architecture was not added"
installs || fail "the packages were not installed: $(cat "$calls/apt-get" 2>/dev/null)"
grep -v '^-n ' "$calls/sudo" | grep -q . && fail "sudo was called without -n: $(cat "$calls/sudo")"

run "" 1 1 arm64
[ "$STATUS" = 1 ] || fail "setup did not refuse a plan that removes packages"
installs && fail "it installed although apt would remove packages"
grep -q 'Remv libfoo1' <<<"$out" || fail "the package apt would remove is not named"

run "" "" "" nosuch
[ "$STATUS" = 2 ] && grep -q "no component named 'nosuch'" <<<"$out" || fail "an unknown component"
finish
