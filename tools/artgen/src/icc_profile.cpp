// A small ICC version 2 display profile: sRGB primaries adapted to the D50
// connection space and a pure 2.2 gamma curve on each channel.
#include <cmath>
#include <string>

#include "artwork.h"

namespace artgen {
namespace {

// Builds the profile in memory as big-endian bytes. Small helpers each produce the data of one
// tag, opened by PutTag with a type signature and four zero bytes. MakeIccProfile lays that data
// out first, because the header needs the total size and the tag table needs the offsets, then
// joins header, table and data. PutFixed stores numbers in 1/65536 steps, so 1.0 becomes
// 0x00010000.
void PutFixed(TBytes& out, double v)
{
  PutBe(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536))), 4);
}

void PutTag(TBytes& out, const char* type) { out.insert(out.end(), type, type + 4), PutBe(out, 0, 4); }

TBytes Xyz(double x, double y, double z)
{
  TBytes t;
  PutTag(t, "XYZ ");
  PutFixed(t, x), PutFixed(t, y), PutFixed(t, z);
  return t;
}

TBytes Description(const std::string& text)
{
  TBytes t;
  PutTag(t, "desc");
  // The count includes the closing zero: 11 for a text of 10 characters.
  PutBe(t, text.size() + 1, 4);
  t.insert(t.end(), text.begin(), text.end());
  t.push_back(0);
  PutBe(t, 0, 4);  // Unicode language
  PutBe(t, 0, 4);  // Unicode count
  PutBe(t, 0, 2);  // ScriptCode code
  t.push_back(0);  // ScriptCode count
  // The ScriptCode text has a fixed 67-byte field, present even when its count is zero.
  t.insert(t.end(), 67, 0);
  return t;
}

TBytes Text(const std::string& text)
{
  TBytes t;
  PutTag(t, "text");
  t.insert(t.end(), text.begin(), text.end());
  t.push_back(0);
  return t;
}

TBytes Curve(double gamma)
{
  TBytes t;
  PutTag(t, "curv");
  // A count of one means that the single entry is a gamma value, not a sampled curve. 2.2 is
  // stored as 563, or about 2.1992.
  PutBe(t, 1, 4);
  PutBe(t, static_cast<std::uint32_t>(std::lround(gamma * 256)), 2);  // u8Fixed8
  t.insert(t.end(), 2, 0);
  return t;
}

}  // namespace

TBytes MakeIccProfile()
{
  const TBytes curve = Curve(2.2);
  // Tags that share data point at one copy of it.
  struct TTag {
    const char* Signature;
    TBytes Data;
    // Index of an earlier entry whose data this tag shares, or -1. It must be earlier, since the
    // loop below copies an offset already set.
    int SameAs;
  };
  // The index 6 is the position of rTRC, so adding or moving entries before it means changing both
  // references.
  const TTag tags[] = {
      {"desc", Description("Orbits RGB"), -1},
      {"cprt", Text("No copyright, use freely"), -1},
      {"wtpt", Xyz(0.9642, 1.0, 0.8249), -1},
      {"rXYZ", Xyz(0.4361, 0.2225, 0.0139), -1},
      {"gXYZ", Xyz(0.3851, 0.7169, 0.0971), -1},
      {"bXYZ", Xyz(0.1431, 0.0606, 0.7141), -1},
      {"rTRC", curve, -1},
      {"gTRC", {}, 6},
      {"bTRC", {}, 6},
  };
  constexpr std::size_t count = sizeof tags / sizeof tags[0];
  std::size_t offsets[count], sizes[count];
  // Tag data starts behind the header, the count and nine 12-byte entries, at 240.
  std::size_t offset = 128 + 4 + 12 * count;
  TBytes data;
  for (std::size_t i = 0; i < count; ++i) {
    if (tags[i].SameAs >= 0) {
      offsets[i] = offsets[tags[i].SameAs];
      sizes[i] = sizes[tags[i].SameAs];
      continue;
    }
    offsets[i] = offset + data.size();
    // The size is taken before padding. The description has 101 bytes at 240, and three zeros put
    // the next tag at 344.
    sizes[i] = tags[i].Data.size();
    data.insert(data.end(), tags[i].Data.begin(), tags[i].Data.end());
    while (data.size() % 4) data.push_back(0);
  }
  const std::size_t total = offset + data.size();

  TBytes p;
  PutBe(p, total, 4);
  PutBe(p, 0, 4);           // preferred CMM
  PutBe(p, 0x02100000, 4);  // version 2.1
  for (const char* s : {"mntr", "RGB ", "XYZ "}) p.insert(p.end(), s, s + 4);
  for (int v : {2024, 1, 1, 0, 0, 0}) PutBe(p, static_cast<std::uint32_t>(v), 2);
  p.insert(p.end(), {'a', 'c', 's', 'p'});
  p.insert(p.end(), 28, 0);  // platform, flags, manufacturer, model, attributes
  PutBe(p, 0, 4);            // perceptual intent
  PutFixed(p, 0.9642), PutFixed(p, 1.0), PutFixed(p, 0.8249);
  // Zeros fill the rest of the header, so that the tag count lands at byte 128.
  p.resize(128, 0);
  PutBe(p, count, 4);
  for (std::size_t i = 0; i < count; ++i) {
    p.insert(p.end(), tags[i].Signature, tags[i].Signature + 4);
    PutBe(p, offsets[i], 4);
    PutBe(p, sizes[i], 4);
  }
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

}  // namespace artgen
