// What every picture fuzz target checks: a decoder either returns an image
// that keeps the TDibImage promises or throws ECodecError; any other
// exception, and any broken promise, aborts so that the fuzzer reports it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/codecs.h"

namespace fuzz {

[[noreturn]] inline void Broken(const char* what)
{
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

inline void CheckImage(const platform::codecs::TDibImage& image)
{
  if (image.Width <= 0 || image.Height <= 0) Broken("decoded picture without pixels");
  if (std::int64_t{image.Width} * image.Height > platform::codecs::kMaxPixels) Broken("picture above kMaxPixels");
  if (image.BitCount != 8 && image.BitCount != 24 && image.BitCount != 32) Broken("unexpected bit count");
  if (image.Bits.size() != static_cast<std::uint64_t>(image.Stride()) * static_cast<std::uint64_t>(image.Height))
    Broken("pixel buffer does not match stride x height");
  if (!image.TransparentMask.empty() &&
      image.TransparentMask.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
    Broken("transparency mask does not match the picture");
  if (image.BitCount == 8) {
    // Every pixel of a small picture; of a large one (a few bytes of
    // run-length code make 64 M pixels) an even spread of 2^16, to keep
    // inputs fast.
    const auto stride = static_cast<std::size_t>(image.Stride());
    const auto width = static_cast<std::size_t>(image.Width);
    const std::size_t pixels = width * static_cast<std::size_t>(image.Height);
    const std::size_t step = pixels <= (std::size_t{1} << 20) ? 1 : pixels / (std::size_t{1} << 16);
    for (std::size_t p = 0; p < pixels; p += step)
      if (image.Bits[stride * (p / width) + p % width] >= image.Palette.size())
        Broken("palette index outside the colour table");
  }
}

template <typename Decoder>
void Decode(Decoder decoder, std::span<const std::uint8_t> file)
{
  try {
    CheckImage(decoder(file));
  } catch (const platform::codecs::ECodecError&) {
    // a refusal is a correct answer
  } catch (...) {
    Broken("an exception other than ECodecError left the decoder");
  }
}

}  // namespace fuzz
