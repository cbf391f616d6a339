// songrender MODULE OUT.wav [SECONDS]: plays a module once through the
// plug-in's own module stream (libxmp at 44.1 kHz, 16-bit stereo), writes the
// result as a WAV file and prints the levels of every five seconds, so a mix
// can be heard and checked for clipping.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "module_stream.h"

namespace {

constexpr int kRate = npmod32::kOutputRate;

// Emits the low byte first by shifting, so the WAV fields are little-endian whatever the host's
// byte order.
void PutU16(std::ofstream& out, unsigned v)
{
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  out.write(b, 2);
}

void PutU32(std::ofstream& out, std::uint32_t v)
{
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Relative to 32768: 16384 gives about -6.0 dB. Silence has no logarithm, so it prints as -999.
double Decibels(double v) { return v > 0 ? 20.0 * std::log10(v / 32768.0) : -999.0; }

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: songrender MODULE OUT.wav [SECONDS]\n");
    return 2;
  }
  // This context only supplies the module's description and duration; the sound itself comes from
  // TModuleStream further down.
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module(ctx, argv[1]) != 0) {
    std::fprintf(stderr, "songrender: cannot load %s\n", argv[1]);
    xmp_free_context(ctx);
    return 1;
  }
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  // libxmp gives the duration in milliseconds. An argument that is not a number reads as 0
  // seconds.
  const double seconds = argc > 3 ? std::atof(argv[3]) : info.seq_data[0].duration / 1000.0;
  std::printf("%s: %s, %d channels, %d orders, %d patterns, %.1f s\n", argv[1], info.mod->type, info.mod->chn,
              info.mod->len, info.mod->pat, info.seq_data[0].duration / 1000.0);

  xmp_release_module(ctx);
  xmp_free_context(ctx);

  // The mix as the plug-in makes it, played once.
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  npmod32::TModuleStream stream(false);
  if (!stream.Load(file)) {
    std::fprintf(stderr, "songrender: the plug-in does not play %s\n", argv[1]);
    return 1;
  }
  stream.Play();
  const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
  // Two interleaved samples make a frame, while Render is given its length in bytes: one second is
  // kRate frames, 2 * kRate samples and 4 * kRate bytes.
  std::vector<std::int16_t> pcm(frames * 2);
  stream.Render(reinterpret_cast<std::uint8_t*>(pcm.data()), pcm.size() * sizeof(std::int16_t));

  std::ofstream out(argv[2], std::ios::binary);
  const std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  PutU32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  // A 16-byte format chunk: PCM, two channels, the rate, bytes per second, 4 bytes per frame and
  // 16 bits per sample.
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, 2);
  PutU32(out, kRate);
  PutU32(out, kRate * 4);
  PutU16(out, 4);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, bytes);
  for (std::int16_t v : pcm) PutU16(out, static_cast<std::uint16_t>(v));

  // Counted in samples of both channels, hence the division by 2 * kRate when a window's start is
  // printed as seconds.
  const std::size_t window = 5 * kRate * 2;
  std::size_t fullScale = 0;
  int overallPeak = 0;
  for (std::size_t start = 0; start < pcm.size(); start += window) {
    const std::size_t end = std::min(pcm.size(), start + window);
    int peak = 0;
    double sum = 0;
    for (std::size_t i = start; i < end; ++i) {
      // Taken as int because the magnitude of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
      sum += static_cast<double>(pcm[i]) * pcm[i];
      fullScale += pcm[i] == 32767 || pcm[i] == -32768;
    }
    // The last window may be shorter, so the mean divides by its real length, which the loop
    // condition keeps above zero.
    overallPeak = std::max(overallPeak, peak);
    std::printf("%6.1f s  peak %6.1f dBFS  rms %6.1f dBFS\n", static_cast<double>(start) / (2 * kRate), Decibels(peak),
                Decibels(std::sqrt(sum / static_cast<double>(end - start))));
  }
  std::printf("overall peak %.1f dBFS, %zu samples at full scale\n", Decibels(overallPeak), fullScale);
  return 0;
}
