# Shared by the set-up scripts' tests: a private folder $work, removed on exit,
# with $work/calls open to every user for the stand-ins' records, and
# fake NAME BODY, which writes an executable stand-in $work/NAME running BODY.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 777 "$work/calls"
fake() { printf '#!/bin/sh\n%s\n' "$2" >"$work/$1" && chmod 755 "$work/$1"; }
