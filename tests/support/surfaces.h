// Surfaces in tests: creation, pixel access, fillers and a change counter.
//
// Rows: Get, Set, Number and Numbered count rows from the top, as the picture
// is seen and as Draw counts; GetStored and SetStored take the stored row,
// 0 being the bottom row (the first in memory).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dib/win_dib.h"

namespace orbits_test {

using TSurface = std::unique_ptr<dib::TWinDIB>;

inline TSurface MakeSurface(std::uint16_t w, std::uint16_t h)
{
  return dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(w, h);
}

inline std::uint32_t GetStored(const dib::TAbstractSuperDIB& s, int x, int storedRow)
{
  std::uint32_t p;
  std::memcpy(&p, s.Bits() + (std::size_t(storedRow) * s.Width() + x) * 4, 4);
  return p;
}

inline void SetStored(dib::TAbstractSuperDIB& s, int x, int storedRow, std::uint32_t p)
{
  std::memcpy(s.Bits() + (std::size_t(storedRow) * s.Width() + x) * 4, &p, 4);
}

inline std::uint32_t Get(const dib::TAbstractSuperDIB& s, int x, int y) { return GetStored(s, x, s.Height() - 1 - y); }
inline void Set(dib::TAbstractSuperDIB& s, int x, int y, std::uint32_t p) { SetStored(s, x, s.Height() - 1 - y, p); }

// A value that names its place, none of them 0 and none with another alpha
// than 0xAA: 0xAA000000 | (x << 12) | y, for x and y below 4096.
inline std::uint32_t Numbered(int x, int y) { return 0xAA000000u | (std::uint32_t(x) << 12) | std::uint32_t(y); }

// Every pixel (x, y) gets Numbered(x, y).
inline void Number(dib::TAbstractSuperDIB& s)
{
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) Set(s, x, y, Numbered(x, y));
}

inline void FillRandom(dib::TAbstractSuperDIB& s, std::uint32_t seed)
{
  std::mt19937 rng(seed);
  for (int r = 0; r < s.Height(); ++r)
    for (int x = 0; x < s.Width(); ++x) SetStored(s, x, r, static_cast<std::uint32_t>(rng()));
}

inline void FillValue(dib::TAbstractSuperDIB& s, std::uint32_t p)
{
  for (int r = 0; r < s.Height(); ++r)
    for (int x = 0; x < s.Width(); ++x) SetStored(s, x, r, p);
}

// The stored bytes, in memory order.
inline std::vector<std::uint8_t> Snapshot(const dib::TAbstractSuperDIB& s)
{
  return {s.Bits(), s.Bits() + std::size_t(s.Width()) * s.Height() * 4};
}

// Counts the surface's OnChange calls from its construction on.
class TChangeCounter {
 public:
  explicit TChangeCounter(dib::TAbstractSuperDIB& s)
  {
    s.OnChange = [this](dib::TAbstractSuperDIB*) { ++Count; };
  }
  TChangeCounter(const TChangeCounter&) = delete;
  TChangeCounter& operator=(const TChangeCounter&) = delete;
  int Count = 0;
};

}  // namespace orbits_test
