// Tiny modules for the plug-in's tests, written with the soundtrack's own
// writers, and raw-audio helpers for what SDL's disk driver records.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "songgen/song.h"
#include "songgen/writers.h"
#include "support/files.h"

namespace testmod {

// Speed 2 at 250 BPM: a row lasts 20 ms, a 64-row pattern 1.28 s.
inline constexpr int kPatternMs = 1280;

// One channel; order entries name patterns, and pattern n starts a looped
// sine on its first row at volumes[n] (0 silences the channel), so the output
// shows which pattern is playing.
inline songgen::TSong ToneSong(std::vector<std::uint8_t> orders, std::vector<int> volumes)
{
  songgen::TSong song;
  song.Title = "tone";
  song.Channels = 2;
  song.ChannelPan = {7, 8};
  song.Speed = 2;
  song.Tempo = 250;
  song.Orders = std::move(orders);
  songgen::TSample sine;
  sine.Name = "sine";
  sine.Rate = songgen::kBaseRate * 2;  // a period of 64 frames is C-4
  for (int i = 0; i < 64 * 16; ++i)
    sine.Data.push_back(static_cast<std::int16_t>(20000 * std::sin(2 * std::numbers::pi * i / 64.0)));
  sine.LoopStart = 0;
  sine.LoopLength = static_cast<std::uint32_t>(sine.Data.size());
  song.Samples.push_back(sine);
  for (int volume : volumes) {
    songgen::TPattern p(song.Channels);
    if (volume > 0) {
      p.At(0, 0).Note = 48;
      p.At(0, 0).Instrument = 1;
    }
    p.At(0, 0).Volume = static_cast<std::int8_t>(volume);
    song.Patterns.push_back(p);
  }
  return song;
}

// The shapes of two files on which libxmp has been seen to fail, written from
// scratch. With Debian 12's libxmp 4.5.0 neither fails (the DIGI module ends
// at once, the MOD plays silence); they stand for every module of a format
// the plug-in does not take.

// A 6-channel MOD ("6CHN") whose samples have a length and a loop but no data
// (the file ends after the pattern), played with an invert-loop effect (EFx)
// on every row: the effect writes into the missing sample.
inline std::vector<std::uint8_t> ModWithoutSampleData()
{
  std::vector<std::uint8_t> mod(1084, 0);
  const auto putBE16 = [&mod](std::size_t at, unsigned v) {
    mod[at] = static_cast<std::uint8_t>(v >> 8);
    mod[at + 1] = static_cast<std::uint8_t>(v);
  };
  for (int s = 0; s < 31; ++s) {
    const std::size_t at = 20 + 30 * static_cast<std::size_t>(s);
    putBE16(at + 22, 2000);  // length in words
    mod[at + 25] = 64;       // volume
    putBE16(at + 26, 0);     // loop start
    putBE16(at + 28, 1000);  // loop length
  }
  mod[950] = 1;  // one order: pattern 0
  mod[951] = 0x7F;
  mod[1080] = '6', mod[1081] = 'C', mod[1082] = 'H', mod[1083] = 'N';
  for (int row = 0; row < 64; ++row)
    for (int channel = 0; channel < 6; ++channel) {
      const std::uint8_t cell[4] = {0x01, 0xAC, 0x1E, 0xFF};  // sample 1, period 428, effect EFF
      mod.insert(mod.end(), cell, cell + 4);
    }
  return mod;
}

// A DIGI Booster module with no channels whose one order names a pattern
// that does not exist: frames without samples, on which libxmp's own buffer
// filler never returns.
inline std::vector<std::uint8_t> DigiWithoutChannels()
{
  std::vector<std::uint8_t> digi(1572, 0);
  const char signature[] = "DIGI Booster module";  // with its zero, 20 bytes
  std::copy(signature, signature + 20, digi.begin());
  const char version[] = "V1.6";
  std::copy(version, version + 4, digi.begin() + 20);
  digi[24] = 0x16;
  digi[25] = 0;    // channels
  digi[26] = 0;    // patterns not packed
  digi[46] = 0;    // last pattern index: one pattern
  digi[47] = 0;    // last order index: one order
  digi[48] = 200;  // that order names pattern 200
  return digi;
}

// The tone song with no channel at all, whose first order names a pattern the
// file does not hold: libxmp starts it at a tempo of 0, and on 64-bit ARM its
// mixer then clears far past its buffer.
inline songgen::TSong SongWithoutChannels()
{
  songgen::TSong song = ToneSong({9, 0}, {64});
  song.Channels = 0;
  song.ChannelPan.clear();
  song.Patterns = {songgen::TPattern(0)};
  return song;
}

// A file that the S3M layout check alone takes for a complete S3M (one
// channel on, no orders, one empty instrument slot, no patterns) but whose
// type byte at 0x1D is 0, not the 0x10 of libxmp's S3M test, and whose first
// four bytes are an OctaMED signature ("MMD0".."MMD3"). Without the 0x1A at
// 0x1C that the Scream Tracker 2 test wants, libxmp's search goes on past its
// S3M loader and the ones after it to the OctaMED test, which reads an expansion block
// at the big-endian offset in bytes 32..35 (the order and instrument counts:
// 0x100), and at 44 bytes into it a title offset and length, and copies that
// many bytes into a 64-byte buffer on its stack. `titleLength` is that length
// (0xFFFFFFFF, or 96 with 96 bytes of title in the file).
inline std::vector<std::uint8_t> OctaMedShapedS3M(const char* signature, std::uint32_t titleLength)
{
  std::vector<std::uint8_t> file(512, 0);
  std::copy(signature, signature + 4, file.begin());
  const auto put32be = [&file](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  file[0x22] = 1;  // instruments: 1 (orders and patterns 0)
  std::copy_n("SCRM", 4, file.begin() + 0x2C);
  std::fill(file.begin() + 0x41, file.begin() + 0x60, 255);  // channel 0 on, the rest off
  const std::uint32_t expansion = 0x100, title = 320;
  put32be(expansion + 44, title);
  put32be(expansion + 48, titleLength);
  if (titleLength <= file.size() - title) std::fill_n(file.begin() + title, titleLength, 'A');
  return file;
}

// Every such shape, named as the fuzz corpus holds it.
struct TNamedFile {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};
inline std::vector<TNamedFile> OctaMedShapes()
{
  std::vector<TNamedFile> shapes;
  for (const char* signature : {"MMD0", "MMD1", "MMD2", "MMD3"})
    for (const auto& [length, name] : {std::pair{0xFFFFFFFFu, "minus1"}, std::pair{96u, "96"}})
      shapes.push_back(
          {std::string("s3m-typeless-") + signature + "-title-" + name + ".s3m", OctaMedShapedS3M(signature, length)});
  return shapes;
}

// An S3M of the tone song whose header gives the tempo and the speed asked.
inline std::vector<std::uint8_t> S3MWithTiming(int tempo, int speed)
{
  songgen::TSong song = ToneSong({0}, {64});
  song.Tempo = tempo;
  song.Speed = speed;
  return songgen::WriteS3M(song);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes [from, to) of a file that may still be growing; fewer if it is shorter.
inline std::vector<std::uint8_t> ReadRange(const std::filesystem::path& path, std::size_t from, std::size_t to)
{
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<std::uint8_t> bytes(to > from ? to - from : 0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(in ? bytes.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// The disk driver writes 16-bit little-endian stereo at 44.1 kHz.
inline constexpr std::size_t kBytesPerSecond = 44100 * 4;

inline std::size_t BytesFor(int milliseconds)
{
  return kBytesPerSecond * static_cast<std::size_t>(milliseconds) / 1000 / 4 * 4;
}

// A peak this high is plainly heard; the test tone at volume 64 mixes to about 5600.
inline constexpr int kAudible = 2000;

// Largest sample magnitude in [from, to) bytes of raw output.
inline int PeakIn(const std::vector<std::uint8_t>& raw, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
  int peak = 0;
  to = std::min(to, raw.size()) / 2 * 2;
  for (std::size_t i = from / 2 * 2; i + 1 < to; i += 2) {
    const auto v = static_cast<std::int16_t>(raw[i] | raw[i + 1] << 8);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  return peak;
}

// Offset of the first sample louder than `threshold`, or raw.size().
inline std::size_t FirstSound(const std::vector<std::uint8_t>& raw, std::size_t from, int threshold = 64)
{
  for (std::size_t i = from / 2 * 2; i + 1 < raw.size(); i += 2) {
    const auto v = static_cast<std::int16_t>(raw[i] | raw[i + 1] << 8);
    if (std::abs(static_cast<int>(v)) > threshold) return i;
  }
  return raw.size();
}

}  // namespace testmod
