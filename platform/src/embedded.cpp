#include "platform/embedded.h"

namespace platform {

std::span<const unsigned char> FindEmbedded(std::string_view name)
{
  std::size_t count = 0;
  const EmbeddedFile* files = EmbeddedFiles(count);
  for (std::size_t i = 0; i < count; ++i)
    if (name == files[i].Name) return {files[i].Data, files[i].Size};
  return {};
}

}  // namespace platform
