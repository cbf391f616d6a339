#!/usr/bin/env bash
# A libnpmod32.so in the working folder, with LD_LIBRARY_PATH=/usr/local/lib:
# (whose empty entry names the working folder): the program still loads its
# own plug-in from its folder, so the planted library's constructor never runs.
set -euo pipefail
ORBITS=${ORBITS:?path of the program}
PLANTED=${PLANTED:?folder holding the planted libnpmod32.so}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$PLANTED/libnpmod32.so" "$WORK/"
cd "$WORK"
export ORBITS_PLANTED_MARKER="$WORK/marker"

# The planted library does write its marker when it is loaded.
LD_PRELOAD="$WORK/libnpmod32.so" /bin/true
[ -f marker ] || fail "the planted library's constructor wrote no marker"
rm marker

version=$(LD_LIBRARY_PATH=/usr/local/lib: "$ORBITS" --version) || fail "the program failed: $version"
[ -n "$version" ] || fail "the program printed no version"
[ ! -f marker ] || fail "the program loaded the planted libnpmod32.so"
echo PASS
