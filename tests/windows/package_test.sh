#!/usr/bin/env bash
# The Windows zip: `package-windows` makes it from this build tree; it holds
# one folder orbits-<version>/ with exactly the program, its plug-in and its
# module helper, the
# DLLs they load, the soundtrack, the licence and README.txt. Every DLL that
# the binaries import is a Windows system DLL (one that a fresh Wine prefix
# has in system32) or one of the zip. Unpacked into a fresh prefix and started
# from another folder, the program prints its version, opens its window,
# plays the module beside it and ends with status 0 on Escape.
. "$(dirname "$0")/lib.sh"
BUILD=${BUILD:?the build folder}
VERSION=${VERSION:?the project version}
OBJDUMP=${OBJDUMP:?the target objdump}
need unzip

cmake --build "$BUILD" --target package-windows >"$WORK/build.log" 2>&1 || fail "package-windows: $(cat "$WORK/build.log")"
ZIP="$BUILD/orbits-$VERSION-windows-x86_64.zip"
[ -f "$ZIP" ] || fail "no $ZIP"
unzip -q "$ZIP" -d "$WORK/unpacked"
DIR="$WORK/unpacked/orbits-$VERSION"
want="LICENSE README.txt SDL2.dll npmod32.dll orbits-modplay.exe orbits.exe song.s3m"
got=$(cd "$WORK/unpacked" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$got" = "orbits-$VERSION $(for f in $want; do printf 'orbits-%s/%s ' "$VERSION" "$f"; done)" ] ||
  fail "the zip holds: $got"

export WINEPREFIX="$WORK/prefix" PRIVATE_PREFIX=1
"$WINE_RUN" cmd /c exit 0 >/dev/null 2>&1 || true
system32="$WINEPREFIX/drive_c/windows/system32"
[ -f "$system32/kernel32.dll" ] || fail "the fresh prefix has no system32: $(ls "$WINEPREFIX")"

# The imports of every binary of the zip, a DLL of the zip or of the system.
for binary in orbits.exe npmod32.dll orbits-modplay.exe SDL2.dll; do
  for dll in $("$OBJDUMP" -p "$DIR/$binary" | awk '/DLL Name:/ { print $3 }'); do
    lower=${dll,,}
    [ -f "$DIR/$dll" ] && continue
    [ -n "$(find "$system32" -maxdepth 1 -iname "$lower" -print -quit)" ] && continue
    fail "$binary imports $dll, which is neither in the zip nor a system DLL"
  done
done
# The program is a GUI one: no console window opens for it.
headers=$("$OBJDUMP" -p "$DIR/orbits.exe")
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "orbits.exe is not a GUI program"

cd "$WORK"
[ "$("$WINE_RUN" "$DIR/orbits.exe" --version | tr -d '\r')" = "orbits $VERSION" ] || fail "orbits.exe --version"
# What it loads at run time: every DLL not part of Wine itself is one of the zip.
WINEDEBUG=+loaddll "$WINE_RUN" "$DIR/orbits.exe" --version >/dev/null 2>"$WORK/loaddll.txt" || fail "orbits.exe --version under +loaddll"
folder=$(winepath -w "$DIR" 2>/dev/null)
native=$(grep -o 'Loaded L"[^"]*" at [0-9A-Fa-f]*: native' "$WORK/loaddll.txt" | sed 's/^Loaded L"\(.*\)" at .*/\1/' | sed 's/\\\\/\\/g')
[ -n "$native" ] || fail "no DLL of its own loaded: $(head -c 2000 "$WORK/loaddll.txt")"
while read -r dll; do
  dir=${dll%\\*}
  [ "${dir,,}" = "${folder,,}" ] || fail "loaded $dll from outside its folder $folder"
done <<<"$native"

start_x
start_pulse
parec --device=orbits_sink.monitor --format=s16le --channels=2 --rate=44100 --raw >"$WORK/heard.raw" 2>/dev/null &
RECORDER=$!
ORBITS="$DIR/orbits.exe"
start_windows_app
sleep 2
kill "$RECORDER" 2>/dev/null || true
wait "$RECORDER" 2>/dev/null || true
level=$(peak "$WORK/heard.raw")
[ "$level" -gt 1000 ] || fail "the unpacked program's music is not heard (peak $level)"
closing_key Escape
expect_exit 0
finish
