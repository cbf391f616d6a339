// decode-picture FILE OUT.png
//
// Tells the picture's kind from its content, decodes it with the program's
// codecs and writes it as an 8-bit RGBA PNG: alpha comes from an icon's AND
// mask and is 255 for every other picture. A refused file prints the reason
// on stderr and exits with status 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/codecs.h"

namespace codecs = platform::codecs;

namespace {

std::vector<std::uint8_t> ReadFile(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) throw codecs::ECodecError(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Top-down RGBA rows from a bottom-up device-independent image.
std::vector<std::uint8_t> ToRgba(const codecs::TDibImage& image)
{
  std::vector<std::uint8_t> out(static_cast<std::size_t>(image.Width) * image.Height * 4);
  for (std::int32_t y = 0; y < image.Height; ++y) {
    const std::uint8_t* row = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * (image.Height - 1 - y);
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * image.Width * 4;
    for (std::int32_t x = 0; x < image.Width; ++x, dst += 4) {
      const std::uint8_t* p = image.BitCount == 8 ? image.Palette[row[x]].data() : row + x * (image.BitCount / 8);
      dst[0] = p[2], dst[1] = p[1], dst[2] = p[0];
      dst[3] = 255;
      if (!image.TransparentMask.empty())
        dst[3] = image.TransparentMask[static_cast<std::size_t>(image.Height - 1 - y) * image.Width + x] ? 0 : 255;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::cerr << "usage: decode-picture FILE OUT.png\n";
    return 2;
  }
  try {
    const std::vector<std::uint8_t> file = ReadFile(argv[1]);
    const codecs::TDibImage image = codecs::DecodePicture(file);
    const std::vector<std::uint8_t> rgba = ToRgba(image);
    codecs::WritePng(argv[2], image.Width, image.Height, 4, rgba.data());
  } catch (const std::exception& e) {
    std::cerr << "decode-picture: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
