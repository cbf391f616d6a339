#include "platform/embedded.h"

namespace platform {

// Programs without embedded files link this empty index; an asset library's
// own index replaces it.
__attribute__((weak)) const EmbeddedFile* EmbeddedFiles(std::size_t& count)
{
  count = 0;
  return nullptr;
}

std::span<const unsigned char> FindEmbedded(std::string_view name)
{
  std::size_t count = 0;
  const EmbeddedFile* files = EmbeddedFiles(count);
  for (std::size_t i = 0; i < count; ++i)
    if (name == files[i].Name) return {files[i].Data, files[i].Size};
  return {};
}

}  // namespace platform
