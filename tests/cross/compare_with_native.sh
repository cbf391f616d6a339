#!/usr/bin/env bash
# compare_with_native.sh bubbles|frames
# Runs a tool of the native build ($NATIVE/) and the same tool of the cross
# build ($CROSS/, started through $ORBITS_LAUNCHER) with the same arguments and fails
# unless their outputs are equal byte for byte. Files go to $OUT/.
#   bubbles: bubble-trace over a million frames, about ten million bubble
#            steps: every angle bit for bit and a hash of every corner;
#   frames:  render-frames at the start, at the first reshuffle and after ten
#            reshuffles, back buffer and window, on the default kernels and on
#            the scalar ones.
. "$(dirname "$0")/../support/harness.sh"
: "${NATIVE:?}" "${CROSS:?}" "${ORBITS_LAUNCHER:?}" "${OUT:?}"
mkdir -p "$OUT"

same() {
  local native=$1 cross=$2
  check "different: $native $cross" 'cmp -s "$native" "$cross"'
}

case "${1:-}" in
  bubbles)
    "$NATIVE/bubble-trace" --frames 1000000 >"$OUT/native-bubbles.txt"
    $ORBITS_LAUNCHER "$CROSS/bubble-trace" --frames 1000000 >"$OUT/cross-bubbles.txt"
    same "$OUT/native-bubbles.txt" "$OUT/cross-bubbles.txt"
    tail -n 1 "$OUT/cross-bubbles.txt" | cut -d' ' -f1-6
    ;;
  frames)
    for frames in 1 1201 12020; do
      "$NATIVE/render-frames" --frames $frames --out "$OUT/native-$frames-back.png" --window "$OUT/native-$frames-window.png"
      for kernels in default scalar; do
        prefix="$OUT/cross-$kernels-$frames"
        if [ $kernels = default ]; then
          $ORBITS_LAUNCHER "$CROSS/render-frames" --frames $frames --out "$prefix-back.png" --window "$prefix-window.png"
        else
          ORBITS_KERNELS=scalar $ORBITS_LAUNCHER "$CROSS/render-frames" --frames $frames --out "$prefix-back.png" \
            --window "$prefix-window.png"
        fi
        same "$OUT/native-$frames-back.png" "$prefix-back.png"
        same "$OUT/native-$frames-window.png" "$prefix-window.png"
      done
    done
    ;;
  *)
    echo "usage: compare_with_native.sh bubbles|frames" >&2
    exit 2
    ;;
esac
finish
