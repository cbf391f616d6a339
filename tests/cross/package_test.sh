#!/usr/bin/env bash
# The Debian package of a 64-bit ARM cross build: CPack names it
# orbits_<version>_arm64.deb, its control file says arm64 and depends on the
# libraries the binaries link, lintian finds neither errors nor warnings, its
# program and plug-in are aarch64 code, and the unpacked program answers
# --version through the emulator.
set -euo pipefail
: "${BUILD:?}" "${VERSION:?}" "${ORBITS_LAUNCHER:?}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
DEB="$WORK/pkg/orbits_${VERSION}_arm64.deb"
[ -f "$DEB" ] || fail "no $DEB: $(ls "$WORK/pkg")"
[ "$(dpkg-deb -f "$DEB" Architecture)" = arm64 ] || fail "architecture $(dpkg-deb -f "$DEB" Architecture)"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libsdl2-2.0-0 libxmp4 libjpeg62-turbo libpng16-16; do
  [[ "$depends" == *"$lib "* ]] || fail "no dependency on $lib: $depends"
done
lintian --allow-root --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || fail "lintian: $(cat "$WORK/lintian.log")"

dpkg-deb -x "$DEB" "$WORK/root"
for binary in usr/lib/orbits/orbits usr/lib/orbits/libnpmod32.so; do
  [[ "$(file -b "$WORK/root/$binary")" == *"ARM aarch64"* ]] || fail "$binary: $(file -b "$WORK/root/$binary")"
done
# shellcheck disable=SC2086
out=$($ORBITS_LAUNCHER "$WORK/root/usr/bin/orbits" --version) || fail "orbits --version failed"
[ "$out" = "orbits $VERSION" ] || fail "orbits --version: $out"
echo "ok: $(basename "$DEB")"
