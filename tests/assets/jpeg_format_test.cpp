// The background's JPEG structure, segment by segment, and what it shows
// after decoding.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/codecs.h"

using namespace assets_test;

namespace {

struct Segment {
  // The byte after 0xFF. It is the key that First() searches by.
  std::uint8_t Marker;
  Bytes Data;  // after the length field
};

// Every marker segment up to the end-of-image marker; entropy-coded data is
// skipped.
std::vector<Segment> Segments(const Bytes& f)
{
  // Entries keep file order, which the tests rely on: the first segment is taken by index, and
  // tables must come before scans.
  std::vector<Segment> out;
  // ASSERT cannot be used in a function that returns a value, so a bad start is only recorded. The
  // loop condition then copes with files too short to hold a marker.
  EXPECT_TRUE(f.size() > 4 && f[0] == 0xFF && f[1] == 0xD8);
  std::size_t p = 2;
  while (p + 2 <= f.size()) {
    EXPECT_EQ(f[p], 0xFF) << "at " << p;
    // EXPECT_EQ does not stop the walk. Without this break, stray bytes would be read as a marker
    // and a length.
    if (f[p] != 0xFF) break;
    const std::uint8_t marker = f[p + 1];
    // The end-of-image marker has no length field, so it is handled before the length is read and
    // stored with empty data.
    if (marker == 0xD9) {
      EXPECT_EQ(p + 2, f.size()) << "data after the end-of-image marker";
      out.push_back({marker, {}});
      break;
    }
    if (p + 4 > f.size()) break;
    // The length is big-endian and counts its own two bytes but not the marker. For FF E0 00 10 it
    // is 16: the data is the 14 bytes from p + 4 up to p + 18, and p + 18 is also where the next
    // marker stands.
    const std::size_t length = f[p + 2] << 8 | f[p + 3];
    out.push_back({marker, Bytes(f.begin() + static_cast<std::ptrdiff_t>(p + 4),
                                 f.begin() + static_cast<std::ptrdiff_t>(p + 2 + length))});
    p += 2 + length;
    // Entropy-coded data has no length, so it is searched for the next real marker. FF 00 is a
    // stuffed data byte and FF D0 to FF D7 are restart markers inside the data; neither ends the
    // scan. The outer loop then goes on, since a progressive file has several scans.
    if (marker == 0xDA)
      while (p + 1 < f.size() && !(f[p] == 0xFF && f[p + 1] != 0 && (f[p + 1] < 0xD0 || f[p + 1] > 0xD7))) ++p;
  }
  return out;
}

// Reads n bytes from offset at, most significant first: 02 58 with n = 2 gives 2 * 256 + 88 = 600.
// n may be at most 4, or the leading bytes are shifted out. An offset past the end throws through
// at().
std::uint32_t Be(const Bytes& b, std::size_t at, int n)
{
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
  return v;
}

bool StartsWith(const Bytes& b, const std::string& s)
{
  // The size must be tested first, because std::equal reads as many bytes of b as s has
  // characters.
  return b.size() >= s.size() && std::equal(s.begin(), s.end(), b.begin());
}

// Loads and splits the picture afresh for each test, so segments_ always describes file_.
class BackgroundJpeg : public ::testing::Test {
 protected:
  void SetUp() override
  {
    file_ = Asset("background.jpg");
    segments_ = Segments(file_);
  }
  // Returns the first segment with this marker, or null if there is none, so callers assert before
  // they dereference. The pointer refers into segments_ and holds only while that vector is
  // unchanged.
  const Segment* First(std::uint8_t marker) const
  {
    for (const Segment& s : segments_)
      if (s.Marker == marker) return &s;
    return nullptr;
  }
  Bytes file_;
  std::vector<Segment> segments_;
};

TEST_F(BackgroundJpeg, SizeIsNearTheTarget)
{
  EXPECT_GT(file_.size(), 27000u);
  EXPECT_LT(file_.size(), 33000u);
}

TEST_F(BackgroundJpeg, StartsWithJfifThenAdobe)
{
  // Fatal checks guard the fixed indexes that follow; a failed EXPECT would let the test read past
  // the end.
  ASSERT_GE(segments_.size(), 2u);
  const Segment& jfif = segments_[0];
  ASSERT_EQ(jfif.Marker, 0xE0);
  ASSERT_EQ(jfif.Data.size(), 14u);  // no thumbnail
  // The explicit length of 5 keeps the closing zero byte, which a plain literal would lose. The
  // two profile and resource signatures below are built the same way.
  EXPECT_TRUE(StartsWith(jfif.Data, std::string("JFIF\0", 5)));
  // Version 1.2, major number first.
  EXPECT_EQ(jfif.Data[5], 1);
  EXPECT_EQ(jfif.Data[6], 2);
  EXPECT_EQ(jfif.Data[7], 1);  // dots per inch
  EXPECT_EQ(Be(jfif.Data, 8, 2), 72u);
  EXPECT_EQ(Be(jfif.Data, 10, 2), 72u);
  // Thumbnail width and height.
  EXPECT_EQ(jfif.Data[12], 0);
  EXPECT_EQ(jfif.Data[13], 0);
  const Segment* adobe = First(0xEE);
  ASSERT_NE(adobe, nullptr);
  ASSERT_EQ(adobe->Data.size(), 12u);
  EXPECT_TRUE(StartsWith(adobe->Data, "Adobe"));
  EXPECT_EQ(adobe->Data[11], 1);  // transform: YCbCr
}

TEST_F(BackgroundJpeg, CarriesProfileEditorResourcesAndComment)
{
  const Segment* icc = First(0xE2);
  ASSERT_NE(icc, nullptr);
  ASSERT_TRUE(StartsWith(icc->Data, std::string("ICC_PROFILE\0", 12)));
  EXPECT_EQ(icc->Data[12], 1);  // chunk 1
  EXPECT_EQ(icc->Data[13], 1);  // of 1
  const Bytes profile(icc->Data.begin() + 14, icc->Data.end());
  // 128 bytes of profile header and the 4-byte tag count that follows it.
  ASSERT_GE(profile.size(), 132u);
  // The profile's own size field must match the bytes carried, so this single chunk holds the
  // whole profile.
  EXPECT_EQ(Be(profile, 0, 4), profile.size());
  // Three four-character fields in a row: device class, colour space and connection space.
  EXPECT_EQ(std::string(profile.begin() + 12, profile.begin() + 24), "mntrRGB XYZ ");
  EXPECT_EQ(std::string(profile.begin() + 36, profile.begin() + 40), "acsp");
  std::set<std::string> tags;
  const std::uint32_t tagCount = Be(profile, 128, 4);
  for (std::uint32_t i = 0; i < tagCount; ++i) {
    // Tag entries are 12 bytes each, signature, offset and size, right after the count. Entry 2
    // starts at 132 + 24 = 156.
    const std::size_t e = 132 + 12 * i;
    tags.insert(std::string(profile.begin() + static_cast<std::ptrdiff_t>(e),
                            profile.begin() + static_cast<std::ptrdiff_t>(e + 4)));
    // The tag's data must end inside the profile.
    EXPECT_LE(Be(profile, e + 4, 4) + Be(profile, e + 8, 4), profile.size());
  }
  for (const char* required : {"desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"})
    EXPECT_EQ(tags.count(required), 1u) << required;

  const Segment* resources = First(0xED);
  ASSERT_NE(resources, nullptr);
  const Bytes& r = resources->Data;
  ASSERT_TRUE(StartsWith(r, std::string("Photoshop 3.0\0", 14)));
  bool preview = false;
  // The smallest block header takes 12 bytes: 4 of signature, 2 of id, 2 for an empty name and 4
  // of size. A shorter remainder ends the walk.
  for (std::size_t p = 14; p + 12 <= r.size();) {
    ASSERT_TRUE(
        std::equal(r.begin() + static_cast<std::ptrdiff_t>(p), r.begin() + static_cast<std::ptrdiff_t>(p + 4), "8BIM"));
    const std::uint32_t id = Be(r, p + 4, 2);
    const std::size_t nameLength = r[p + 6];
    // The name is a length byte and its text, padded together to an even size: length 0 takes 2
    // bytes, 3 takes 4, and 4 takes 6.
    const std::size_t sizeAt = p + 6 + ((nameLength + 2) & ~std::size_t{1});
    const std::uint32_t size = Be(r, sizeAt, 4);
    const std::size_t data = sizeAt + 4;
    // Checked before the data is sliced with plain iterators, which have no bounds check.
    ASSERT_LE(data + size, r.size());
    // This block is a 28-byte header followed by a complete JPEG stream. The header's width,
    // height and compressed size, at offsets 4, 8 and 20, must agree with what the stream really
    // decodes to.
    if (id == 0x040C) {
      const Bytes jpeg(r.begin() + static_cast<std::ptrdiff_t>(data + 28),
                       r.begin() + static_cast<std::ptrdiff_t>(data + size));
      const auto thumb = platform::codecs::DecodeJpeg(jpeg);
      EXPECT_EQ(static_cast<std::uint32_t>(thumb.Width), Be(r, data + 4, 4));
      EXPECT_EQ(static_cast<std::uint32_t>(thumb.Height), Be(r, data + 8, 4));
      EXPECT_EQ(Be(r, data + 20, 4), jpeg.size());
      preview = thumb.Width > 0 && thumb.Width < 200;
    }
    // Block data is padded to an even size too, so 5 bytes occupy 6.
    p = data + size + (size & 1);
  }
  EXPECT_TRUE(preview);
  const Segment* comment = First(0xFE);
  ASSERT_NE(comment, nullptr);
  EXPECT_FALSE(comment->Data.empty());
}

TEST_F(BackgroundJpeg, FrameTablesAndScans)
{
  const Segment* sof = First(0xC2);
  ASSERT_NE(sof, nullptr);
  // Height comes before width: 0x01C2 is 450 and 0x0258 is 600. Each component then has three
  // bytes: id, sampling factors in two nibbles, and quantization table.
  const Bytes frame = {8, 0x01, 0xC2, 0x02, 0x58, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
  EXPECT_EQ(sof->Data, frame);  // 8 bits, 450 x 600, Y 2x2 table 0, Cb and Cr 1x1 table 1

  std::set<int> quantTables, huffTables;
  bool scanSeen = false;
  struct Scan {
    std::vector<int> Components, Tables;
    int Ss, Se, AhAl;
  };
  std::vector<Scan> scans;
  for (const Segment& s : segments_) {
    // These markers may not occur anywhere: no restart intervals, and no sequential frame beside
    // the progressive one.
    EXPECT_NE(s.Marker, 0xDD) << "restart interval";
    EXPECT_NE(s.Marker, 0xC0);
    EXPECT_NE(s.Marker, 0xC1);
    if (s.Marker == 0xDB) {
      EXPECT_FALSE(scanSeen);
      // A table is one byte, precision in the high nibble and id in the low one, then 64 entries.
      // The step of 65 holds only for 8-bit entries, hence the check of the high nibble.
      for (std::size_t p = 0; p < s.Data.size(); p += 65) {
        EXPECT_EQ(s.Data[p] >> 4, 0) << "8-bit entries";
        quantTables.insert(s.Data[p] & 15);
      }
    } else if (s.Marker == 0xC4) {
      EXPECT_FALSE(scanSeen) << "Huffman table after the first scan";
      // Each table is an id byte, 16 counts of codes per length, and as many symbols as the counts
      // add up to. With 12 symbols the next table starts 29 bytes on.
      for (std::size_t p = 0; p < s.Data.size();) {
        EXPECT_TRUE(huffTables.insert(s.Data[p]).second) << "table defined twice";
        int count = 0;
        for (int i = 1; i <= 16; ++i) count += s.Data.at(p + i);
        p += 17 + count;
      }
    } else if (s.Marker == 0xDA) {
      scanSeen = true;
      Scan scan;
      // The header holds n, then n pairs of component and table byte, then the three scan
      // parameters. With n = 3 these stand at 7, 8 and 9.
      const int n = s.Data[0];
      for (int i = 0; i < n; ++i)
        scan.Components.push_back(s.Data[1 + 2 * i]), scan.Tables.push_back(s.Data[2 + 2 * i]);
      scan.Ss = s.Data[1 + 2 * n], scan.Se = s.Data[2 + 2 * n], scan.AhAl = s.Data[3 + 2 * n];
      scans.push_back(scan);
    }
  }
  EXPECT_EQ(quantTables, (std::set<int>{0, 1}));
  EXPECT_EQ(huffTables, (std::set<int>{0x00, 0x01, 0x10, 0x11, 0x12}));  // DC 0, 1; AC 0, 1, 2
  // The expected scans in order. A table byte has the DC table in its high nibble and the AC table
  // in its low one, so 0x10 is DC 1 and 0x02 is AC 2. The DC scan interleaves all three
  // components; the AC scans take one each, first coefficients 1 to 5, then 6 to 63.
  const struct {
    std::vector<int> Components, Tables;
    int Ss, Se;
  } want[] = {
      {{1, 2, 3}, {0x00, 0x10, 0x10}, 0, 0},
      {{2}, {0x01}, 1, 5},
      {{3}, {0x02}, 1, 5},
      {{1}, {0x00}, 1, 5},
      {{2}, {0x01}, 6, 63},
      {{3}, {0x02}, 6, 63},
      {{1}, {0x00}, 6, 63},
  };
  ASSERT_EQ(scans.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scans[i].Components, want[i].Components);
    EXPECT_EQ(scans[i].Tables, want[i].Tables);
    EXPECT_EQ(scans[i].Ss, want[i].Ss);
    EXPECT_EQ(scans[i].Se, want[i].Se);
    // Zero means each coefficient is sent at full precision in one pass, with no refinement scans.
    EXPECT_EQ(scans[i].AhAl, 0);
  }
  EXPECT_EQ(segments_.back().Marker, 0xD9);
}

// Mean colour of a block of the decoded picture, y from the top.
std::array<double, 3> Mean(const platform::codecs::TDibImage& image, int x0, int y0, int w, int h)
{
  // Collected as red, green, blue, although the pixels are stored blue first.
  std::array<double, 3> sum{};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      // Rows are stored bottom-up, so row 0 of the picture is the last one in memory: for height
      // 450 it is stored row 449. The block must lie inside the picture, as nothing is clipped.
      const std::uint8_t* p =
          image.Bits.data() + static_cast<std::size_t>(image.Stride()) * (image.Height - 1 - y) + 3 * x;
      sum[0] += p[2], sum[1] += p[1], sum[2] += p[0];
    }
  for (double& s : sum) s /= w * h;
  return sum;
}

TEST_F(BackgroundJpeg, DecodedPictureShowsTheLayout)
{
  const auto image = platform::codecs::DecodeJpeg(file_);
  // The loops below use 600, 450 and 449 as constants, so another size has to stop the test here.
  ASSERT_EQ(image.Width, 600);
  ASSERT_EQ(image.Height, 450);
  // The black field, columns 0..481 and rows 0..337.
  int brightest = 0;
  for (int y = 0; y <= 337; ++y) {
    const std::uint8_t* row = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * (449 - y);
    // Looks at every channel byte, 1446 per row, so a tint in one channel counts as much as grey.
    for (int x = 0; x < 482 * 3; ++x) brightest = std::max<int>(brightest, row[x]);
  }
  // Lossy coding may lift black slightly, so up to 3 is accepted.
  EXPECT_LE(brightest, 3);
  // The frames' dark edges start right after it.
  EXPECT_GT(Mean(image, 482, 20, 12, 200)[1], 10);
  EXPECT_GT(Mean(image, 20, 338, 400, 12)[1], 10);
  // Panels and metal in their colours.
  const auto near = [](std::array<double, 3> got, std::array<double, 3> want, double tolerance) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
  };
  EXPECT_TRUE(near(Mean(image, 515, 40, 50, 200), {94, 109, 167}, 20));
  EXPECT_TRUE(near(Mean(image, 40, 370, 400, 40), {94, 109, 167}, 20));
  EXPECT_TRUE(near(Mean(image, 540, 380, 50, 50), {199, 184, 180}, 25));
  // The caption: yellow pixels only in its line, spread along it.
  int left = 600, right = -1, top = 450, bottom = -1;
  // The bounds start inside out. If no pixel qualifies, left stays 600 and right stays -1, and the
  // range checks fail.
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 600; ++x) {
      const std::uint8_t* p = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * (449 - y) + 3 * x;
      if (p[2] > 170 && p[1] > 150 && p[0] < 110)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 26);
  EXPECT_GE(right, 190);
  EXPECT_LE(right, 197);
  EXPECT_GE(top, 420);
  EXPECT_LE(bottom, 432);
}

}  // namespace
