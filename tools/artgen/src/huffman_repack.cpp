// Rewrites the Huffman coding of a progressive JPEG that uses spectral
// selection only. libjpeg optimises a fresh table for every progressive scan
// and defines it just before that scan; this pass decodes every scan's
// symbols, builds one optimal table per table slot from the counts of all
// scans together, defines all of them before the first scan and codes every
// scan again with them. Symbols and their extra bits are kept as they are,
// so the coefficients do not change.
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "artwork.h"

namespace artgen {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("Huffman repack: " + what); }

// One Huffman table in the layout of a DHT segment, Bits and Values, plus lookup arrays for both
// directions. Those arrays hold nothing useful until Derive has run.
struct THuffTable {
  std::array<std::uint8_t, 17> Bits{};  // Bits[n]: number of codes of length n
  std::vector<std::uint8_t> Values;
  // Decoding: for each length the largest code and where its values start.
  std::array<std::int32_t, 18> MaxCode{};
  std::array<std::int32_t, 17> ValuePtr{};
  std::array<std::int32_t, 17> MinCode{};
  // Encoding: code and length of each symbol.
  std::array<std::uint16_t, 256> Code{};
  std::array<std::uint8_t, 256> Length{};

  // Assigns canonical codes: they count upwards within a length, and the next code is doubled on
  // moving to the next length. With two codes of length 2 and one of length 3, the codes are 00,
  // 01 and 100. It clears neither Code nor Length, so call it on a freshly filled table; a symbol
  // without a code keeps length 0.
  void Derive()
  {
    std::int32_t code = 0, k = 0;
    for (int len = 1; len <= 16; ++len) {
      ValuePtr[len] = k;
      MinCode[len] = code;
      for (int i = 0; i < Bits[len]; ++i, ++k, ++code) {
        Code[Values[k]] = static_cast<std::uint16_t>(code);
        Length[Values[k]] = static_cast<std::uint8_t>(len);
      }
      // The -1 marks a length without codes, which Decode skips.
      MaxCode[len] = Bits[len] ? code - 1 : -1;
      code <<= 1;
    }
  }
};

// Code lengths for the given symbol counts, limited to 16 bits, with the
// all-ones code left unused (the method of the JPEG standard, Annex K.2).
THuffTable OptimalTable(std::array<std::int64_t, 257> freq)
{
  std::array<int, 257> codeSize{}, others;
  others.fill(-1);
  // The array is a by-value copy, so this entry and the merging below leave the caller's counts
  // alone.
  freq[256] = 1;  // reserves one code point so that no code is all ones
  // Each round merges the two least frequent groups and lengthens every code in both by one bit.
  // With A counted 5 times and B twice, the reserved entry (1) first joins B, then that group of 3
  // joins A: A gets length 1, B and the reserved entry length 2. Dropping the latter leaves 0 for
  // A and 10 for B, and 11 unused.
  for (;;) {
    int c1 = -1, c2 = -1;
    std::int64_t v = std::int64_t{1} << 62;
    // The `<=` lets the highest index win a tie, so the reserved entry is taken before a real
    // symbol of equal count and ends among the longest codes.
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v) v = freq[i], c1 = i;
    v = std::int64_t{1} << 62;
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v && i != c1) v = freq[i], c2 = i;
    if (c2 < 0) break;
    freq[c1] += freq[c2];
    freq[c2] = 0;
    // `others` chains the members of a group. This loop lengthens them all and stops with c1 at
    // the last one, where the second group is then attached.
    for (++codeSize[c1]; others[c1] >= 0; ++codeSize[c1]) c1 = others[c1];
    others[c1] = c2;
    for (++codeSize[c2]; others[c2] >= 0; ++codeSize[c2]) c2 = others[c2];
  }
  std::array<int, 33> bits{};
  for (int i = 0; i <= 256; ++i)
    if (codeSize[i]) {
      if (codeSize[i] > 32) Fail("code length overflow");
      ++bits[codeSize[i]];
    }
  // Brings codes longer than 16 bits within the limit. The longest codes come in pairs: one symbol
  // of a pair takes over their common prefix, one bit shorter, and the other shares a split code
  // of length j, which becomes two of length j + 1. The number of symbols and the code space used
  // both stay the same.
  for (int i = 32; i > 16; --i)
    while (bits[i] > 0) {
      int j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      ++bits[i - 1];
      bits[j + 1] += 2;
      --bits[j];
    }
  int last = 16;
  while (bits[last] == 0) --last;
  --bits[last];  // drops the reserved symbol
  THuffTable t;
  for (int i = 1; i <= 16; ++i) t.Bits[i] = static_cast<std::uint8_t>(bits[i]);
  // Sorts by the lengths before limiting, hence up to 32. Only the order matters here, since
  // t.Bits decides how many symbols get each final length. The reserved entry 256 is left out.
  for (int len = 1; len <= 32; ++len)
    for (int s = 0; s < 256; ++s)
      if (codeSize[s] == len) t.Values.push_back(static_cast<std::uint8_t>(s));
  t.Derive();
  return t;
}

// Reads bits, highest first, from one scan's entropy-coded data, which it does not own. A zero
// byte stuffed after 0xFF is skipped. Up to eight bytes of ones are supplied past the end before
// it fails.
class TBitReader {
 public:
  TBitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Bit()
  {
    if (count_ == 0) {
      acc_ = 0xFF;  // past the end: the fill bits are ones
      if (pos_ < size_) {
        acc_ = data_[pos_++];
        if (acc_ == 0xFF) {
          if (pos_ >= size_ || data_[pos_] != 0) Fail("marker inside entropy-coded data");
          ++pos_;
        }
      } else if (++overrun_ > 8) {
        Fail("entropy-coded data ends early");
      }
      count_ = 8;
    }
    --count_;
    return (acc_ >> count_) & 1;
  }
  std::uint32_t Bits(int n)
  {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  // Lengthens the code bit by bit until it falls in the range of that length. With the codes 00,
  // 01 and 100, the bits 100 miss at lengths 1 and 2, then match MinCode[3] = 4 and give
  // Values[2].
  std::uint8_t Decode(const THuffTable& t)
  {
    std::int32_t code = Bit();
    for (int len = 1; len <= 16; ++len) {
      if (t.MaxCode[len] >= 0 && code <= t.MaxCode[len] && code >= t.MinCode[len])
        return t.Values[t.ValuePtr[len] + code - t.MinCode[len]];
      code = code << 1 | Bit();
    }
    Fail("invalid Huffman code");
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0;
  int acc_ = 0, count_ = 0, overrun_ = 0;
};

// Counterpart of TBitReader. It appends straight to the caller's buffer, so Finish must run before
// anything else is appended there, or the last partial byte is lost.
class TBitWriter {
 public:
  explicit TBitWriter(TBytes& out) : out_(out) {}
  void Put(std::uint32_t bits, int n)
  {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = acc_ << 1 | ((bits >> i) & 1);
      if (++count_ == 8) Flush();
    }
  }
  // Pads the last byte with ones; at a byte boundary it writes nothing.
  void Finish()
  {
    while (count_ != 0) {
      acc_ = acc_ << 1 | 1;
      if (++count_ == 8) Flush();
    }
  }

 private:
  void Flush()
  {
    out_.push_back(static_cast<std::uint8_t>(acc_));
    // A 0xFF in the data needs a zero after it, or a decoder would take it for the start of a
    // marker.
    if ((acc_ & 0xFF) == 0xFF) out_.push_back(0);
    acc_ = 0;
    count_ = 0;
  }
  TBytes& out_;
  std::uint32_t acc_ = 0;
  int count_ = 0;
};

// One Huffman symbol with the raw bits that follow it. The extra bits number 15 at most, so they
// fit 16 bits.
struct TToken {
  std::uint8_t Slot;  // table class * 4 + table number
  std::uint8_t Symbol;
  std::uint8_t ExtraLength;
  std::uint16_t Extra;
};

struct TComponent {
  int Id, H, V;
};

struct TScan {
  TBytes Header;  // the SOS segment from its marker on
  std::vector<TToken> Tokens;
};

int DivUp(int a, int b) { return (a + b - 1) / b; }

}  // namespace

// Works in two passes, because the tables must precede the first scan but depend on the counts of
// all scans: first every scan is decoded into tokens, then tables and scans are written out.
// Unsupported or malformed input that it detects throws through Fail. Anything after the end
// marker is dropped.
TBytes RepackHuffmanTables(const TBytes& jpeg)
{
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) Fail("not a JPEG file");
  TBytes head;  // every segment before the first scan except the Huffman tables
  std::vector<TScan> scans;
  std::map<int, THuffTable> tables;
  std::vector<TComponent> components;
  int width = 0, height = 0, hMax = 1, vMax = 1;
  std::size_t pos = 2;
  auto byteAt = [&](std::size_t p) {
    if (p >= jpeg.size()) Fail("file ends inside a segment");
    return jpeg[p];
  };
  for (;;) {
    if (byteAt(pos) != 0xFF) Fail("expected a marker");
    const std::uint8_t marker = byteAt(pos + 1);
    if (marker == 0xD9) break;
    // The length counts its own two bytes but not the marker, so the payload is length - 2 bytes.
    const std::size_t length = static_cast<std::size_t>(byteAt(pos + 2)) << 8 | byteAt(pos + 3);
    const std::size_t end = pos + 2 + length;
    if (end > jpeg.size() || length < 2) Fail("segment length out of range");
    const std::uint8_t* seg = jpeg.data() + pos + 4;
    if (marker == 0xC4) {
      for (std::size_t p = 0; p < length - 2;) {
        THuffTable t;
        // Table byte 0x11, class 1 and number 1, becomes slot 5; the output loop turns 5 back into
        // 0x11.
        const int slot = (seg[p] >> 4) * 4 + (seg[p] & 15);
        int total = 0;
        for (int i = 1; i <= 16; ++i) total += t.Bits[i] = seg[p + i];
        t.Values.assign(seg + p + 17, seg + p + 17 + total);
        t.Derive();
        // A later definition replaces the slot's table. Scans are decoded as they are met, so each
        // uses the table in force at its place in the file.
        tables[slot] = t;
        p += 17 + total;
      }
    } else if (marker == 0xC2) {
      height = seg[1] << 8 | seg[2];
      width = seg[3] << 8 | seg[4];
      for (int i = 0; i < seg[5]; ++i) {
        const TComponent c{seg[6 + 3 * i], seg[7 + 3 * i] >> 4, seg[7 + 3 * i] & 15};
        hMax = std::max(hMax, c.H);
        vMax = std::max(vMax, c.V);
        components.push_back(c);
      }
    } else if (marker == 0xDA) {
      TScan scan;
      scan.Header.assign(jpeg.begin() + pos, jpeg.begin() + end);
      const int ns = seg[0];
      std::vector<std::pair<const TComponent*, int>> parts;  // component and its table byte
      for (int i = 0; i < ns; ++i) {
        const TComponent* c = nullptr;
        for (const TComponent& k : components)
          if (k.Id == seg[1 + 2 * i]) c = &k;
        if (!c) Fail("scan names an unknown component");
        parts.emplace_back(c, seg[2 + 2 * i]);
      }
      const int ss = seg[1 + 2 * ns], se = seg[2 + 2 * ns], ahal = seg[3 + 2 * ns];
      if (ahal != 0) Fail("successive approximation is not supported");
      // Entropy-coded data runs to the next marker.
      std::size_t dataEnd = end;
      while (dataEnd + 1 < jpeg.size() && !(jpeg[dataEnd] == 0xFF && jpeg[dataEnd + 1] != 0)) ++dataEnd;
      TBitReader in(jpeg.data() + end, dataEnd - end);
      auto decode = [&](int slot) -> const THuffTable& {
        const auto it = tables.find(slot);
        if (it == tables.end()) Fail("scan uses an undefined Huffman table");
        return it->second;
      };
      if (ss == 0) {
        if (se != 0) Fail("DC scan with AC coefficients");
        // Interleaved scans run over MCUs; a single-component scan over the
        // component's own blocks.
        const bool interleaved = ns > 1;
        // At width 600 and hMax 2, an interleaved scan has 38 MCUs across, so a component with H =
        // 2 codes 76 blocks per row. Alone in a scan it has only its own 75, without the padding
        // block.
        const int mcuCols = interleaved ? DivUp(width, 8 * hMax) : DivUp(DivUp(width * parts[0].first->H, hMax), 8);
        const int mcuRows = interleaved ? DivUp(height, 8 * vMax) : DivUp(DivUp(height * parts[0].first->V, vMax), 8);
        for (int m = 0; m < mcuCols * mcuRows; ++m)
          for (const auto& [c, tbl] : parts)
            for (int b = 0; b < (interleaved ? c->H * c->V : 1); ++b) {
              const int slot = tbl >> 4;
              const std::uint8_t s = in.Decode(decode(slot));
              if (s > 15) Fail("DC difference too large");
              // For DC the symbol is itself the number of extra bits, so s fills both fields.
              scan.Tokens.push_back({static_cast<std::uint8_t>(slot), s, s, static_cast<std::uint16_t>(in.Bits(s))});
            }
      } else {
        if (ns != 1 || se < ss || se > 63) Fail("invalid AC scan");
        const TComponent* c = parts[0].first;
        const int slot = 4 + (parts[0].second & 15);
        const THuffTable& t = decode(slot);
        const int blocks = DivUp(DivUp(width * c->H, hMax), 8) * DivUp(DivUp(height * c->V, vMax), 8);
        // Blocks still to skip because an earlier end-of-band symbol covered them; they have no
        // bits of their own.
        std::uint32_t eobRun = 0;
        for (int b = 0; b < blocks; ++b) {
          if (eobRun > 0) {
            --eobRun;
            continue;
          }
          for (int k = ss; k <= se;) {
            const std::uint8_t rs = in.Decode(t);
            const int r = rs >> 4, s = rs & 15;
            if (s != 0) {
              // The high four bits count the zeros to skip, the low four the extra bits: from k =
              // 1, symbol 0x23 places a coefficient at 3 and goes on at 4.
              k += r;
              if (k > se) Fail("coefficient index out of range");
              scan.Tokens.push_back({static_cast<std::uint8_t>(slot), rs, static_cast<std::uint8_t>(s),
                                     static_cast<std::uint16_t>(in.Bits(s))});
              ++k;
            } else if (r == 15) {
              scan.Tokens.push_back({static_cast<std::uint8_t>(slot), rs, 0, 0});
              k += 16;
            } else {
              const std::uint32_t extra = in.Bits(r);
              scan.Tokens.push_back({static_cast<std::uint8_t>(slot), rs, static_cast<std::uint8_t>(r),
                                     static_cast<std::uint16_t>(extra)});
              // The run includes the current block, hence the - 1: r = 2 with extra bits 01 means
              // five blocks, this one and four more.
              eobRun = (1u << r) + extra - 1;
              break;
            }
          }
        }
      }
      scans.push_back(std::move(scan));
      // Resumes at the marker that ended the data; the `continue` keeps the scan out of `head`.
      pos = dataEnd;
      continue;
    } else if (!scans.empty()) {
      Fail("segment between scans");
    }
    if (marker != 0xC4) head.insert(head.end(), jpeg.begin() + pos, jpeg.begin() + end);
    pos = end;
  }
  if (scans.empty()) Fail("no scan");

  // Counts are kept per slot over all scans. Index 256 stays zero here and is filled in by
  // OptimalTable.
  std::map<int, std::array<std::int64_t, 257>> counts;
  for (const TScan& scan : scans)
    for (const TToken& t : scan.Tokens) {
      auto& c = counts.try_emplace(t.Slot).first->second;
      ++c[t.Symbol];
    }
  std::map<int, THuffTable> repacked;
  TBytes out;
  out.reserve(2 + head.size());
  out.push_back(0xFF);
  out.push_back(0xD8);
  out.insert(out.end(), head.begin(), head.end());
  for (const auto& [slot, freq] : counts) {
    const THuffTable t = OptimalTable(freq);
    out.insert(out.end(), {0xFF, 0xC4});
    // Two bytes for the length itself, one for class and number, sixteen for the counts, then the
    // symbols.
    PutBe(out, 2 + 17 + t.Values.size(), 2);
    out.push_back(static_cast<std::uint8_t>((slot / 4) << 4 | (slot % 4)));
    out.insert(out.end(), t.Bits.begin() + 1, t.Bits.end());
    out.insert(out.end(), t.Values.begin(), t.Values.end());
    repacked[slot] = t;
  }
  for (const TScan& scan : scans) {
    // The header is copied unchanged, table selectors included, so each table must keep its slot
    // number.
    out.insert(out.end(), scan.Header.begin(), scan.Header.end());
    TBitWriter w(out);
    for (const TToken& t : scan.Tokens) {
      // Every slot named by a token was counted above, so the lookup finds a finished table.
      const THuffTable& table = repacked[t.Slot];
      w.Put(table.Code[t.Symbol], table.Length[t.Symbol]);
      w.Put(t.Extra, t.ExtraLength);
    }
    w.Finish();
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace artgen
