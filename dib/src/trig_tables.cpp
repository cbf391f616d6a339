#include "dib/trig_tables.h"

#include <cmath>
#include <numbers>

namespace dib {

namespace {

struct TTrigTables {
  TTrigTable Sin{}, Cos{}, Sin90{}, Cos90{};

  TTrigTables()
  {
    constexpr double kQuarter = std::numbers::pi / 2;
    for (int n = 0; n < kTrigTableSize; ++n) {
      // n degrees in radians, as a double; nearbyint rounds ties to even in
      // the default rounding mode.
      const double r = n * std::numbers::pi / 180;
      Sin[n] = static_cast<std::int32_t>(std::nearbyint(std::sin(r) * 256));
      Cos[n] = static_cast<std::int32_t>(std::nearbyint(std::cos(r) * 256));
      Sin90[n] = static_cast<std::int32_t>(std::nearbyint(std::sin(r + kQuarter) * 256));
      Cos90[n] = static_cast<std::int32_t>(std::nearbyint(std::cos(r + kQuarter) * 256));
    }
  }
};

// Built on first use, safely also under threads.
const TTrigTables& Tables()
{
  static const TTrigTables tables;
  return tables;
}

// Every program that reads a table links this file, so this initialiser runs
// during start-up and the tables exist before main.
[[maybe_unused]] const TTrigTables& builtAtStartUp = Tables();

}  // namespace

const TTrigTable& SinTable() { return Tables().Sin; }
const TTrigTable& CosTable() { return Tables().Cos; }
const TTrigTable& SinTable90() { return Tables().Sin90; }
const TTrigTable& CosTable90() { return Tables().Cos90; }

}  // namespace dib
