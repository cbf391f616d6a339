// PNG writer through libpng's simplified interface, which reports failures
// in its control structure instead of jumping out of the caller.
#include <cstring>

#include <png.h>

#include "platform/codecs.h"

namespace platform::codecs {

void WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* topDownRows)
{
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4))
    throw ECodecError("PNG: invalid picture for " + path);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, topDownRows, width * channels, nullptr))
    throw ECodecError("PNG: cannot write " + path + ": " + png.message);
}

}  // namespace platform::codecs
