// The 8.8 sine and cosine tables against known rows and their identities.
#include <cstdlib>

#include <gtest/gtest.h>

#include "dib/trig_tables.h"

namespace {

using namespace dib;

// Checks the tables, indexed by whole degrees with 256 standing for 1.0, first against rows
// computed by hand and then by identities over the full range. Entries are rounded to nearest: cos
// 30 * 256 = 221.7 gives 222.
TEST(TrigTables, KnownRows)
{
  struct TRow {
    int N, Sin, Cos, Sin90, Cos90;
  } const rows[] = {
      {0, 0, 256, 256, 0},   {1, 4, 256, 256, -4},    {30, 128, 222, 222, -128}, {45, 181, 181, 181, -181},
      {90, 256, 0, 0, -256}, {180, 0, -256, -256, 0}, {270, -256, 0, 0, 256},    {359, -4, 256, 256, 4},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.N);
    EXPECT_EQ(SinTable()[row.N], row.Sin);
    EXPECT_EQ(CosTable()[row.N], row.Cos);
    EXPECT_EQ(SinTable90()[row.N], row.Sin90);
    EXPECT_EQ(CosTable90()[row.N], row.Cos90);
  }
}

TEST(TrigTables, QuarterTurnTablesAreTheShiftedOnes)
{
  for (int n = 0; n < kTrigTableSize; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SinTable90()[n], CosTable()[n]);
    EXPECT_EQ(CosTable90()[n], -SinTable()[n]);
    // Half a turn flips the sign exactly, so rounding must be symmetric about zero.
    EXPECT_EQ(SinTable()[(n + 180) % 360], -SinTable()[n]);
    EXPECT_LE(std::abs(SinTable()[n]), 256);
  }
}

}  // namespace
