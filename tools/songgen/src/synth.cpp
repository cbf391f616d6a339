#include "songgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace songgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kLowRate = kBaseRate * 2;   // 16726 Hz: C-4 has a period of 64 samples
constexpr int kHighRate = kBaseRate * 4;  // 33452 Hz: C-4 has a period of 128 samples

// C-4 as the samples are tuned: the rate over the period.
constexpr double kMiddleC = kLowRate / 64.0;

// xorshift32: a fixed sequence, independent of the standard library.
class TNoise {
 public:
  explicit TNoise(std::uint32_t seed) : state_(seed) {}
  double Next()  // uniform in [-1, 1)
  {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Linear fade to zero over the last `frames` frames, so a sample that plays
// to its end stops without a click.
void FadeTail(std::vector<double>& x, std::size_t frames)
{
  frames = std::min(frames, x.size());
  for (std::size_t i = 0; i < frames; ++i) x[x.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(frames);
}

// Scales to the given peak (a fraction of full scale) and rounds to 16 bits.
std::vector<std::int16_t> Quantise(const std::vector<double>& x, double peak)
{
  double maxAbs = 0;
  for (double v : x) maxAbs = std::max(maxAbs, std::abs(v));
  const double gain = maxAbs > 0 ? peak * 32767.0 / maxAbs : 0;
  std::vector<std::int16_t> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(x[i] * gain, -32767.0, 32767.0)));
  return out;
}

std::size_t Frames(int rate, double seconds) { return static_cast<std::size_t>(rate * seconds); }

struct TPartial {
  double Ratio;  // to the fundamental
  double Amplitude;
  double Decay;  // time constant in seconds
};

std::vector<double> DecayingPartials(int rate, double seconds, double attack, const std::vector<TPartial>& partials)
{
  std::vector<double> x(Frames(rate, seconds));
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (const TPartial& p : partials)
      v += p.Amplitude * std::exp(-t / p.Decay) * std::sin(kTwoPi * kMiddleC * p.Ratio * t);
    x[i] = v * std::min(1.0, t / attack);
  }
  return x;
}

}  // namespace

TSample MakePad()
{
  // Every partial completes a whole number of cycles in the loop, so the loop
  // is seamless; the partials of one harmonic lie a cycle or two apart and beat
  // gently at about 1 to 2 Hz.
  constexpr std::size_t kPeriod = 64;
  constexpr std::size_t kCyclesPerLoop = 256;
  constexpr std::size_t kLoop = kPeriod * kCyclesPerLoop;
  constexpr std::size_t kAttack = 6144;
  TNoise phases(0x0BB1E5u);

  struct TComponent {
    double Cycles, Amplitude, Phase;
  };
  std::vector<TComponent> components;
  for (int h = 1; h <= 10; ++h) {
    const double amplitude = (h % 2 ? 1.0 : 0.6) / std::pow(h, 1.7);
    const int spread = h <= 3 ? 1 : 2;
    for (int d : {-spread, 0, spread})
      components.push_back({static_cast<double>(h * kCyclesPerLoop + d), amplitude * (d == 0 ? 0.5 : 0.35),
                            kTwoPi * (phases.Next() + 1.0) / 2.0});
  }

  std::vector<double> x(kAttack + kLoop);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double loopPhase = static_cast<double>(i % kLoop) / kLoop;
    double v = 0;
    for (const TComponent& c : components) v += c.Amplitude * std::sin(kTwoPi * c.Cycles * loopPhase + c.Phase);
    v *= 1.0 + 0.08 * std::sin(kTwoPi * 2.0 * loopPhase);  // slow breathing, two per loop
    if (i < kAttack) {
      const double s = std::sin(0.5 * std::numbers::pi * static_cast<double>(i) / kAttack);
      v *= s * s;
    }
    x[i] = v;
  }
  TSample s;
  s.Name = "soft pad";
  s.Rate = kLowRate;
  s.Data = Quantise(x, 0.85);
  s.LoopStart = kAttack;
  s.LoopLength = kLoop;
  return s;
}

TSample MakePluckBass()
{
  // Karplus-Strong with a symmetric three-tap average: its delay is exactly the
  // 64-sample period, so the string stays in tune while it darkens.
  constexpr std::size_t kPeriod = 64;
  TNoise noise(0xBA55u);
  std::vector<double> x(Frames(kLowRate, 1.25));
  double low = 0;
  for (std::size_t i = 0; i <= kPeriod; ++i) {
    low += 0.35 * (noise.Next() - low);  // a soft, low-passed excitation
    x[i] = low;
  }
  double mean = 0;
  for (std::size_t i = 0; i <= kPeriod; ++i) mean += x[i];
  mean /= kPeriod + 1;
  for (std::size_t i = 0; i <= kPeriod; ++i) x[i] -= mean;
  for (std::size_t i = kPeriod + 1; i < x.size(); ++i)
    x[i] = 0.996 * (0.25 * x[i - kPeriod + 1] + 0.5 * x[i - kPeriod] + 0.25 * x[i - kPeriod - 1]);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kLowRate;
    x[i] += 0.25 * std::exp(-t / 0.5) * std::sin(kTwoPi * kMiddleC * t);  // body under the string
    x[i] *= std::min(1.0, static_cast<double>(i) / 24.0);
  }
  FadeTail(x, x.size() / 5);
  TSample s;
  s.Name = "plucked bass";
  s.Rate = kLowRate;
  s.Data = Quantise(x, 0.9);
  return s;
}

TSample MakeGlassPluck()
{
  std::vector<double> x = DecayingPartials(kLowRate, 0.9, 0.002,
                                           {{1.0, 1.0, 0.45},
                                            {2.0, 0.5, 0.28},
                                            {3.0, 0.22, 0.16},
                                            {4.0, 0.12, 0.10},
                                            {6.0, 0.05, 0.06},
                                            {2.76, 0.15, 0.12}});
  FadeTail(x, x.size() / 8);
  TSample s;
  s.Name = "glass pluck";
  s.Rate = kLowRate;
  s.Data = Quantise(x, 0.9);
  return s;
}

TSample MakeGlassBell()
{
  // The partials of a struck glass; each one doubled a little apart so it shimmers.
  std::vector<TPartial> partials;
  for (TPartial p : std::vector<TPartial>{
           {1.0, 1.0, 1.1}, {2.0, 0.25, 0.8}, {2.76, 0.45, 0.55}, {5.40, 0.2, 0.25}, {8.93, 0.08, 0.12}}) {
    partials.push_back({p.Ratio * 0.9985, p.Amplitude * 0.5, p.Decay});
    partials.push_back({p.Ratio * 1.0015, p.Amplitude * 0.5, p.Decay});
  }
  std::vector<double> x = DecayingPartials(kLowRate, 2.4, 0.003, partials);
  FadeTail(x, x.size() / 6);
  TSample s;
  s.Name = "glass bell";
  s.Rate = kLowRate;
  s.Data = Quantise(x, 0.9);
  return s;
}

TSample MakeHat()
{
  TNoise noise(0x4A7u);
  std::vector<double> x(Frames(kHighRate, 0.12));
  double previous = 0, previousDiff = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kHighRate;
    const double n = noise.Next();
    const double diff = n - previous;  // twice differenced: a steep high-pass
    x[i] = (diff - previousDiff) * std::exp(-t / 0.022) * std::min(1.0, t / 0.0006);
    previous = n;
    previousDiff = diff;
  }
  FadeTail(x, x.size() / 4);
  TSample s;
  s.Name = "noise hat";
  s.Rate = kHighRate;
  s.Data = Quantise(x, 0.7);
  return s;
}

TSample MakeThump()
{
  std::vector<double> x(Frames(kLowRate, 0.28));
  double phase = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kLowRate;
    const double frequency = 48.0 + 110.0 * std::exp(-t / 0.03);
    phase += kTwoPi * frequency / kLowRate;
    x[i] = std::sin(phase) * std::exp(-t / 0.09) * std::min(1.0, t / 0.002);
  }
  FadeTail(x, x.size() / 4);
  TSample s;
  s.Name = "soft thump";
  s.Rate = kLowRate;
  s.Data = Quantise(x, 0.9);
  return s;
}

}  // namespace songgen
