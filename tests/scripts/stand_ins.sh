# Shared by the set-up scripts' tests: the harness, its scratch folder as
# $work with $work/calls open to every user for the stand-ins' records, and
# fake NAME BODY, which writes an executable stand-in $work/NAME running BODY.
. "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh"
work=$WORK
chmod 755 "$work"
mkdir -m 777 "$work/calls"
fake() { printf '#!/bin/sh\n%s\n' "$2" >"$work/$1" && chmod 755 "$work/$1"; }
