// JPEG reader: the progressive background decodes; truncated, damaged and
// oversized files are refused with ECodecError and never hang.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace codecs_test;
using platform::codecs::DecodeJpeg;
using platform::codecs::ECodecError;

namespace {

// Offset of the first marker `code` in the file, or 0.
std::size_t FindMarker(const Bytes& file, std::uint8_t code)
{
  // Starts past the two-byte start marker, so 0 can't be a real offset. A segment's big-endian
  // length counts its own two bytes but not the marker: length 17 moves p by 19.
  for (std::size_t p = 2; p + 4 <= file.size();) {
    if (file[p] != 0xFF) return 0;
    if (file[p + 1] == code) return p;
    // Compressed data without a length follows the scan header, so the walk can't go on. Testing
    // after the match lets 0xDA itself be found.
    if (file[p + 1] == 0xDA) return 0;
    p += 2 + (file[p + 2] << 8 | file[p + 3]);
  }
  return 0;
}

TEST(Jpeg, BackgroundDecodes)
{
  const auto image = DecodeJpeg(Asset("background.jpg"));
  EXPECT_EQ(image.Width, 600);
  EXPECT_EQ(image.Height, 450);
  EXPECT_EQ(image.BitCount, 24);
  EXPECT_TRUE(WellFormed(image));
}

TEST(Jpeg, TruncatedFilesAreRefused)
{
  const Bytes good = Asset("background.jpg");
  for (std::size_t n : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{20}, std::size_t{200},
                        good.size() / 3, good.size() / 2, good.size() - 2000, good.size() - 2}) {
    SCOPED_TRACE(n);
    EXPECT_THROW(DecodeJpeg(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))), ECodecError);
  }
}

TEST(Jpeg, DamagedEntropyDataDecodesOrIsRefused)
{
  const Bytes good = Asset("background.jpg");
  const std::size_t sos = FindMarker(good, 0xDA);
  ASSERT_GT(sos, 0u);
  // Overwrite runs of bytes after the first scan header with a fixed pattern.
  for (std::size_t start = sos + 20; start + 64 < good.size(); start += good.size() / 23) {
    Bytes bad = good;
    // For i up to 47 this never gives 0xFF, so the pattern starts no marker of its own.
    for (std::size_t i = 0; i < 48; ++i) bad[start + i] = static_cast<std::uint8_t>(i * 37 + 11);
    SCOPED_TRACE(start);
    // Damage may still decode, but the frame header is untouched, so the width must hold; another
    // exception type fails the test.
    try {
      const auto image = DecodeJpeg(bad);
      EXPECT_EQ(image.Width, 600);
      EXPECT_TRUE(WellFormed(image));
    } catch (const ECodecError&) {
    }
  }
}

TEST(Jpeg, DamagedHeadersAreRefused)
{
  const Bytes good = Asset("background.jpg");
  const std::size_t sof = FindMarker(good, 0xC2);
  ASSERT_GT(sof, 0u);
  Bytes huge = good;  // 60,000 x 60,000 pixels
  // After marker and length comes one precision byte, then height at +5 and width at +7, high byte
  // first: 0xEA60 is 60,000.
  huge[sof + 5] = huge[sof + 7] = 0xEA, huge[sof + 6] = huge[sof + 8] = 0x60;
  Bytes zeroWidth = good;
  zeroWidth[sof + 7] = zeroWidth[sof + 8] = 0;
  Bytes badLength = good;
  // A length of 1 is less than the two bytes the length field itself takes.
  badLength[sof + 2] = 0, badLength[sof + 3] = 1;
  Bytes notJpeg = good;
  notJpeg[1] = 0xD9;
  for (const Bytes* file : {&huge, &zeroWidth, &badLength, &notJpeg}) EXPECT_THROW(DecodeJpeg(*file), ECodecError);
  try {
    DecodeJpeg(huge);
  } catch (const ECodecError& e) {
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
  }
}

TEST(Jpeg, EndlessScansAreRefused)
{
  // Repeats the last scan until the file holds hundreds of scans.
  const Bytes good = Asset("background.jpg");
  // FindMarker stops at the first scan, so the last one is sought byte by byte.
  std::size_t lastSos = 0;
  for (std::size_t p = 0; p + 1 < good.size(); ++p)
    if (good[p] == 0xFF && good[p + 1] == 0xDA) lastSos = p;
  ASSERT_GT(lastSos, 0u);
  // Leaves out the two-byte end marker, which would otherwise close the picture before the copies;
  // it is appended once after them.
  const Bytes scan(good.begin() + static_cast<std::ptrdiff_t>(lastSos), good.end() - 2);
  Bytes many(good.begin(), good.end() - 2);
  for (int i = 0; i < 300; ++i) many.insert(many.end(), scan.begin(), scan.end());
  many.insert(many.end(), {0xFF, 0xD9});
  EXPECT_THROW(DecodeJpeg(many), ECodecError);
}

}  // namespace
