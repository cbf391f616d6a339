// Files embedded into the executable at build time (see orbits_embed in
// cmake/Orbits.cmake).
//
// Contract: EmbeddedFiles lists every embedded file; FindEmbedded returns the
// bytes of the file with the given name, or an empty span when there is none.
// The bytes live as long as the program.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

struct EmbeddedFile {
  const char* Name;
  const unsigned char* Data;
  unsigned long Size;
};

// Defined by the generated index of the asset library that is linked in.
const EmbeddedFile* EmbeddedFiles(std::size_t& count);

std::span<const unsigned char> FindEmbedded(std::string_view name);

}  // namespace platform
