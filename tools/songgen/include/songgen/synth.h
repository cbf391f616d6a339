// The instruments of the soundtrack, synthesised from fixed seeds. Each
// function returns a sample tuned as song.h describes (a C at note C-4).
#pragma once

#include "songgen/song.h"

namespace songgen {

TSample MakePad();         // detuned harmonic stack, soft attack, seamless loop
TSample MakePluckBass();   // plucked string, warm and short
TSample MakeGlassPluck();  // bright harmonic pluck for the arpeggio
TSample MakeGlassBell();   // inharmonic glass partials with a long ring
TSample MakeHat();         // high-passed noise burst
TSample MakeThump();       // soft sine kick with a falling pitch

}  // namespace songgen
