// Sines and cosines of whole degrees in 8.8 fixed point, for the rotated
// drawing.
//
// 8.8 fixed point: a signed 32-bit integer in units of 1/256, so 256 is 1.0.
// Entry n (0..359) of each table is 256 times the function of n degrees,
// rounded to the nearest integer with ties to even (no entry is a tie):
//   SinTable[n] = Round(256 sin n)        CosTable[n] = Round(256 cos n)
//   SinTable90[n] = Round(256 sin(n + 90)) CosTable90[n] = Round(256 cos(n + 90))
// so SinTable90 equals CosTable and CosTable90 the negated SinTable.
//
// The tables are built by code once, while the program starts, before main
// and so before any surface exists; afterwards they are only read, from any
// thread.
#pragma once

#include <array>
#include <cstdint>

namespace dib {

inline constexpr int kTrigTableSize = 360;
using TTrigTable = std::array<std::int32_t, kTrigTableSize>;

const TTrigTable& SinTable();
const TTrigTable& CosTable();
const TTrigTable& SinTable90();
const TTrigTable& CosTable90();

}  // namespace dib
