#!/usr/bin/env bash
# DLLs of the program's names planted in the current directory and in a
# folder on PATH are never loaded: the program takes SDL2.dll and npmod32.dll
# from its own folder, and when one is missing there it says so and ends
# with status 1 instead of loading the planted one.
. "$(dirname "$0")/lib.sh"
BIN=${BIN:?the build folder of orbits.exe and its DLLs}
PLANTED=${PLANTED:?the stand-in DLL}

mkdir -p "$WORK/cwd" "$WORK/on-path"
for name in SDL2.dll npmod32.dll; do cp "$PLANTED" "$WORK/cwd/$name" && cp "$PLANTED" "$WORK/on-path/$name"; done
PLANTED_MARKER=$(winepath -w "$WORK/marker" 2>/dev/null)
export PLANTED_MARKER
WINEPATH=$(winepath -w "$WORK/on-path" 2>/dev/null)
export WINEPATH

# Each case: the files of the program's folder, the status wanted, and what
# its standard error must say.
while IFS="|" read -r files status says; do
  dir="$WORK/program-$status-${files//[^a-z]/}"
  mkdir -p "$dir"
  for f in $files; do cp "$BIN/$f" "$dir/"; done
  rm -f "$WORK/marker"
  got=0
  (cd "$WORK/cwd" && "$WINE_RUN" "$dir/orbits.exe" --version) >"$WORK/out.txt" 2>"$WORK/err.txt" || got=$?
  [ ! -e "$WORK/marker" ] || fail "a planted DLL was loaded with $files"
  [ "$got" = "$status" ] || fail "status $got, expected $status with $files: $(cat "$WORK/out.txt" "$WORK/err.txt")"
  [ "$says" = - ] || grep -q "$says" "$WORK/err.txt" || fail "with $files it did not say '$says': $(cat "$WORK/err.txt")"
done <<'CASES'
orbits.exe SDL2.dll npmod32.dll|0|-
orbits.exe SDL2.dll|1|npmod32.dll
orbits.exe npmod32.dll|1|SDL2.dll
CASES
finish
