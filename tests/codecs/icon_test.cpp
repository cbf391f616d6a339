// Icon reader: the directory and the image are checked before use.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace codecs_test;
using platform::codecs::DecodeIcon;
using platform::codecs::ECodecError;

namespace {

TEST(Icon, MaskBecomesAlphaAndTransparentMask)
{
  const auto image = DecodeIcon(ReadFile(Asset("orbits.ico")));
  ASSERT_EQ(image.Width, 32);
  ASSERT_EQ(image.Height, 32);
  ASSERT_EQ(image.BitCount, 32);
  ASSERT_EQ(image.TransparentMask.size(), 1024u);
  for (std::size_t i = 0; i < 1024; ++i) EXPECT_EQ(image.Bits[i * 4 + 3], image.TransparentMask[i] ? 0 : 255);
}

TEST(Icon, DamagedFilesAreRefused)
{
  const Bytes good = ReadFile(Asset("orbits.ico"));
  std::vector<Bytes> cases;
  for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{21}, std::size_t{22 + 39},
                        std::size_t{22 + 40 + 64 + 100}, good.size() - 1})
    cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  Bytes noImages = good;
  noImages[4] = 0;
  Bytes offsetOutside = good;
  offsetOutside[18] = 0xF0, offsetOutside[19] = 0xFF;
  Bytes sizeOverflow = good;
  sizeOverflow[14] = sizeOverflow[15] = sizeOverflow[16] = sizeOverflow[17] = 0xFF;
  Bytes oddHeight = good;
  oddHeight[22 + 8] = 63;
  Bytes badBitCount = good;
  badBitCount[22 + 14] = 3;
  Bytes colourTable = good;
  colourTable[22 + 32] = 200;  // more colours than four bits can index
  for (const Bytes& c : {noImages, offsetOutside, sizeOverflow, oddHeight, badBitCount, colourTable})
    cases.push_back(c);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(DecodeIcon(cases[i]), ECodecError);
  }
}

TEST(Sniff, TellsKindsByContent)
{
  using platform::codecs::SniffPicture;
  using platform::codecs::TPictureKind;
  EXPECT_EQ(SniffPicture(ReadFile(Asset("bubble.bmp"))), TPictureKind::Bmp);
  EXPECT_EQ(SniffPicture(ReadFile(Asset("background.jpg"))), TPictureKind::Jpeg);
  EXPECT_EQ(SniffPicture(ReadFile(Asset("orbits.ico"))), TPictureKind::Icon);
  const Bytes cases[] = {{}, {'B'}, {0xFF, 0xD8}, {0, 0, 1, 0, 0, 0}, {0, 0, 2, 0, 1, 0}, {'G', 'I', 'F', '8'}};
  for (const Bytes& c : cases) EXPECT_EQ(SniffPicture(c), TPictureKind::Unknown);
}

}  // namespace
