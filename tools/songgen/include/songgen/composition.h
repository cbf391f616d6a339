// The Orbits soundtrack: a calm loop in D major, eight patterns long.
#pragma once

#include "songgen/song.h"

namespace songgen {

TSong ComposeOrbitsTheme();

}  // namespace songgen
