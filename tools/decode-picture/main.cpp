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
#include "platform/pixel_rows.h"

namespace codecs = platform::codecs;

namespace {

std::vector<std::uint8_t> ReadFile(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) throw codecs::ECodecError(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    // An icon's alpha is its AND mask: 0 where transparent, else 255.
    const std::vector<std::uint8_t> rgba = platform::TopDownRgb(
        {image.Bits.data(), image.Width, image.Height, image.Stride(), image.BitCount, image.Palette.data()},
        image.TransparentMask.empty() ? platform::TRowFormat::RgbaOpaque : platform::TRowFormat::RgbaStored);
    codecs::WritePng(argv[2], image.Width, image.Height, 4, rgba.data());
  } catch (const std::exception& e) {
    std::cerr << "decode-picture: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
