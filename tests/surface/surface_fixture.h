// Small helpers for surface tests: pixels addressed by column and row counted
// from the top, as the picture is seen.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "dib/win_dib.h"

namespace testsupport {

using Surface = std::unique_ptr<dib::TWinDIB>;

inline Surface MakeSurface(std::uint16_t w, std::uint16_t h)
{
  return dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(w, h);
}

inline std::uint32_t* PixelAt(const dib::TAbstractSuperDIB& s, int x, int y)
{
  return reinterpret_cast<std::uint32_t*>(s.Bits()) + (std::size_t(s.Height()) - 1 - y) * s.Width() + x;
}

inline std::uint32_t Get(const dib::TAbstractSuperDIB& s, int x, int y) { return *PixelAt(s, x, y); }
inline void Set(dib::TAbstractSuperDIB& s, int x, int y, std::uint32_t p) { *PixelAt(s, x, y) = p; }

// Every pixel gets a value that names its place: 0xAA000000 | (x << 12) | y.
inline void Number(dib::TAbstractSuperDIB& s)
{
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) Set(s, x, y, 0xAA000000u | (std::uint32_t(x) << 12) | std::uint32_t(y));
}

inline std::uint32_t Numbered(int x, int y) { return 0xAA000000u | (std::uint32_t(x) << 12) | std::uint32_t(y); }

}  // namespace testsupport
