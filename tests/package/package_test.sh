#!/usr/bin/env bash
# The Debian package, of the native build or of a cross build: CPack builds it
# from this build tree as orbits_<version>_<architecture>.deb; its control
# file names that architecture and depends on the libraries the binaries
# link; it holds exactly the installed program and its desktop files, which
# validate; lintian finds neither errors nor warnings; its program, plug-in
# and module helper are code of that architecture with Debian's hardening
# (hardening-check), and `cmake --install` lays out the same tree
# under a prefix. Unpacked into a scratch root, the program answers --version
# (through $ORBITS_LAUNCHER in a cross build). Natively it also runs from / through
# /usr/games/orbits: its window shows, it plays the module found through the
# link beside the real executable, and Escape ends it with status 0.
. "$(dirname "$0")/../e2e/lib.sh"
BUILD=${BUILD:?the build folder}
VERSION=${VERSION:?the project version}
SOURCE=${SOURCE:?the source folder}
ARCH=${ARCH:?the Debian architecture of the build}
MACHINE=${MACHINE:?what file says of its binaries}
ORBITS_LAUNCHER=${ORBITS_LAUNCHER:-}
OBJDUMP=${OBJDUMP:?the objdump of the build architecture}
LANDING_PAD=${LANDING_PAD:?the instruction that marks a control-flow landing pad}
ID=io.github.orbits_intro.orbits
need cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli man file hardening-check "$OBJDUMP"

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
DEB="$WORK/pkg/orbits_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || fail "no $DEB: $(ls "$WORK/pkg")"

# Control fields; the dependencies come from the linked libraries.
[ "$(dpkg-deb -f "$DEB" Package)" = orbits ] || fail "package name"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "version $(dpkg-deb -f "$DEB" Version)"
[ "$(dpkg-deb -f "$DEB" Architecture)" = "$ARCH" ] || fail "architecture $(dpkg-deb -f "$DEB" Architecture)"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libsdl2-2.0-0 libxmp4 libjpeg62-turbo libpng16-16; do
  [[ "$depends" == *"$lib "* ]] || fail "no dependency on $lib: $depends"
done

# Exactly these files and links, nothing from the build.
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
sizes="16 24 32 48 64 128 256"
{
  echo usr/games/orbits
  echo usr/lib/orbits/libnpmod32.so
  echo usr/lib/orbits/orbits
  echo usr/lib/orbits/orbits-modplay
  echo usr/lib/orbits/song.s3m
  echo "usr/share/applications/$ID.desktop"
  echo usr/share/doc/orbits/changelog.gz
  echo usr/share/doc/orbits/copyright
  for size in $sizes; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"; done
  echo usr/share/lintian/overrides/orbits
  echo usr/share/man/man6/orbits.6.gz
  echo "usr/share/metainfo/$ID.metainfo.xml"
  echo usr/share/orbits/song.s3m
} | sort >"$WORK/want"
(cd "$ROOT" && find . ! -type d | sed 's|^\./||' | sort) >"$WORK/got"
diff "$WORK/want" "$WORK/got" >"$WORK/diff" || fail "package contents differ: $(cat "$WORK/diff")"

# Links are relative, so they hold in an unpacked root as in /.
[ "$(readlink "$ROOT/usr/games/orbits")" = ../lib/orbits/orbits ] || fail "usr/games/orbits -> $(readlink "$ROOT/usr/games/orbits")"
[ "$(readlink "$ROOT/usr/lib/orbits/song.s3m")" = ../../share/orbits/song.s3m ] || fail "song.s3m link"
cmp -s "$ROOT/usr/lib/orbits/song.s3m" "$SOURCE/assets/music/song.s3m" || fail "the module link does not reach the soundtrack"
[ -x "$ROOT/usr/lib/orbits/orbits" ] || fail "program not executable"
[ -x "$ROOT/usr/lib/orbits/orbits-modplay" ] || fail "module helper not executable"
for binary in usr/lib/orbits/orbits usr/lib/orbits/libnpmod32.so usr/lib/orbits/orbits-modplay; do
  [[ "$(file -b "$ROOT/$binary")" == *"$MACHINE"* ]] || fail "$binary: $(file -b "$ROOT/$binary")"
done

# Debian's hardening on every shipped binary. Two of hardening-check's tests
# cannot pass here, and are replaced: Debian 12's C start-up files carry no
# control-flow protection marks, so the linker marks no program of this
# release, whatever it is compiled with; the landing pads in the compiled
# code ($LANDING_PAD) show the protection instead. And its fortify test asks
# for at least one call checked at run time, which a binary whose every
# buffer size the compiler either sees or cannot know at all does not have:
# the program has some, the plug-in and its helper none.
for binary in orbits libnpmod32.so orbits-modplay; do
  file="$ROOT/usr/lib/orbits/$binary"
  options=(--nocfprotection)
  [ "$binary" = orbits ] || options+=(--nofortify)
  hardening-check "${options[@]}" "$file" >"$WORK/hardening.log" 2>&1 || fail "hardening-check: $(cat "$WORK/hardening.log")"
  pads=$("$OBJDUMP" -d "$file" | grep -c "$LANDING_PAD" || true)
  [ "$pads" -gt 0 ] || fail "$binary has no control-flow landing pads ($LANDING_PAD)"
done

# Icons: PNGs of the size their folder names.
for size in $sizes; do
  icon="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  header=($(od -An -tu1 -N26 "$icon"))
  [ "${header[1]} ${header[2]} ${header[3]}" = "80 78 71" ] || fail "$icon is not a PNG"
  width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
  [ "$width" = "$size" ] && [ "${header[25]}" = 6 ] || fail "$icon: width $width, colour type ${header[25]}"
done

# Desktop entry and metainfo validate cleanly and name the release.
desktop="$ROOT/usr/share/applications/$ID.desktop"
desktop-file-validate "$desktop" >"$WORK/validate.log" 2>&1 && [ ! -s "$WORK/validate.log" ] ||
  fail "desktop entry: $(cat "$WORK/validate.log")"
grep -qx "Icon=$ID" "$desktop" || fail "desktop entry names another icon"
metainfo="$ROOT/usr/share/metainfo/$ID.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$WORK/validate.log" 2>&1 ||
  fail "metainfo: $(cat "$WORK/validate.log")"
grep -q '^[EWIP]:' "$WORK/validate.log" && fail "metainfo: $(cat "$WORK/validate.log")"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo has no release $VERSION"
zcat "$ROOT/usr/share/doc/orbits/changelog.gz" | head -n1 | grep -q "^orbits ($VERSION)" ||
  fail "changelog does not start at $VERSION"
head -n1 "$ROOT/usr/share/doc/orbits/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || fail "copyright format"

# The manual page renders without warnings and has its sections.
page=$(MANWIDTH=80 man --warnings -P cat -l "$ROOT/usr/share/man/man6/orbits.6.gz" 2>"$WORK/man.log") ||
  fail "man: $(cat "$WORK/man.log")"
[ ! -s "$WORK/man.log" ] || fail "man warnings: $(cat "$WORK/man.log")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" <<<"$page" || fail "manual page has no $section"
done

lintian --allow-root --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || fail "lintian: $(cat "$WORK/lintian.log")"

# The same tree from cmake --install.
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
diff <(cd "$ROOT/usr" && find . | sort) <(cd "$WORK/prefix" && find . | sort) >"$WORK/diff" ||
  fail "cmake --install lays out another tree: $(cat "$WORK/diff")"

# The unpacked program, started from / through its bin/ link.
ORBITS="$ROOT/usr/games/orbits"
# shellcheck disable=SC2086
version=$($ORBITS_LAUNCHER "$ORBITS" --version 2>&1) || fail "--version failed: $version"
[ "$version" = "orbits $VERSION" ] || fail "--version: $version"
if [ -n "$ORBITS_LAUNCHER" ]; then finish; fi
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_x
cd /
start_app
class=$(xprop -id "$WIN" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[ -n "$class" ] && grep -qx "StartupWMClass=$class" "$desktop" ||
  fail "window class '$class' is not the desktop entry's $(grep StartupWMClass "$desktop")"
sleep 2
kill -0 "$APP" 2>/dev/null || fail "program ended while playing"
level=$(peak "$SDL_DISKAUDIOFILE")
[ "$level" -gt 1000 ] || fail "no music (peak $level)"
closing_key Escape
expect_exit 0
# SDL announces its disk driver on stderr; the program itself says nothing.
if grep -v '^CRITICAL:' "$WORK/app.log" | grep -q '[^[:space:]]'; then fail "the program reported something"; fi
finish
