// Small helpers for surfaces in tests: creation, pixel access by stored row
// (0 = bottom row) or by row from the top, and fixed-seed fillers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dib/win_dib.h"

namespace xform_test {

inline std::unique_ptr<dib::TWinDIB> MakeSurface(std::uint16_t w, std::uint16_t h)
{
  return dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(w, h);
}

inline std::uint32_t Stored(const dib::TAbstractSuperDIB& s, int c, int r)
{
  std::uint32_t p;
  std::memcpy(&p, s.Bits() + (std::size_t(r) * s.Width() + c) * 4, 4);
  return p;
}

inline void SetStored(dib::TAbstractSuperDIB& s, int c, int r, std::uint32_t p)
{
  std::memcpy(s.Bits() + (std::size_t(r) * s.Width() + c) * 4, &p, 4);
}

// Row y counted from the top, as Draw counts.
inline std::uint32_t At(const dib::TAbstractSuperDIB& s, int c, int y) { return Stored(s, c, s.Height() - 1 - y); }

// Every pixel a different value, none of them 0: 0x80 in the alpha byte,
// the stored row and the column below it.
inline std::uint32_t Unique(int c, int r) { return 0x80000000u | (std::uint32_t(r) << 12) | std::uint32_t(c); }

inline void FillUnique(dib::TAbstractSuperDIB& s)
{
  for (int r = 0; r < s.Height(); ++r)
    for (int c = 0; c < s.Width(); ++c) SetStored(s, c, r, Unique(c, r));
}

inline void FillRandom(dib::TAbstractSuperDIB& s, std::uint32_t seed)
{
  std::mt19937 rng(seed);
  for (int r = 0; r < s.Height(); ++r)
    for (int c = 0; c < s.Width(); ++c) SetStored(s, c, r, static_cast<std::uint32_t>(rng()));
}

inline void FillValue(dib::TAbstractSuperDIB& s, std::uint32_t p)
{
  for (int r = 0; r < s.Height(); ++r)
    for (int c = 0; c < s.Width(); ++c) SetStored(s, c, r, p);
}

inline std::vector<std::uint8_t> Snapshot(const dib::TAbstractSuperDIB& s)
{
  return {s.Bits(), s.Bits() + std::size_t(s.Width()) * s.Height() * 4};
}

}  // namespace xform_test
