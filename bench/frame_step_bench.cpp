// The program's real frame step on a window of the dummy video driver: the
// main window, its artwork and surfaces as the program makes them, and
// the idle handler's frame step Timer2Timer (compose the bubbles and the logo,
// copy the back buffer to the window with one BitBlt, which presents it). Beside
// it, the composition alone, the copy alone and memcpy of the viewport.
//
// Before timing, the bench checks that a frame step leaves the back buffer's
// pixels on the window's screen; a wrong picture ends the run with exit
// status 1. The music plug-in is the recording stand-in: no sound is mixed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/bubble_field.h"
#include "app/form1.h"
#include "app/headless_run.h"
#include "dib/kernel_choice.h"
#include "harness.h"
#include "platform/gdi.h"
#include "platform/presented_frame.h"

namespace {

constexpr double kTargetMicroseconds = 45;

app::THeadlessSession* gSession = nullptr;

// What the screen shows of the viewport must be the back buffer.
void CheckWindowShowsBackBuffer()
{
  app::TForm1& form = gSession->Form();
  form.Timer2Timer(form.Timer2);
  const platform::TPresentedFrame shown = platform::PresentedFrame(form.Handle());
  const dib::TWinDIB& back = *form.BackBuffer;
  if (!shown.Pixels || shown.Width < back.Width() || shown.Height < back.Height())
    bench::Fail("no 32-bit window pixels to check");
  int wrong = 0;
  for (int y = 0; y < back.Height(); ++y) {
    const auto* want =
        reinterpret_cast<const std::uint32_t*>(back.Bits() + std::size_t(back.Height() - 1 - y) * back.Width() * 4);
    for (int x = 0; x < back.Width(); ++x) wrong += (want[x] & 0x00FFFFFFu) != shown.Rgb(x, y);
  }
  if (wrong)
    bench::Fail(std::to_string(wrong) +
                " pixels of the window's screen differ from the back buffer after a frame step");
  std::printf("Window check: after a frame step the window's screen pixels hold the back buffer (%d x %d).\n",
              back.Width(), back.Height());
}

// The frame step with all twenty bubbles, the heaviest frame: the bubble field
// starts again every 1,200 frames (30 seconds of frames), as the program's
// first 30 seconds run, and the clock stands still, so no reshuffle thins it.
constexpr int kFramesPerField = 1200;

void BM_FrameStep(benchmark::State& state)
{
  app::TForm1& form = gSession->Form();
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerField == 0) animation::InitBubbles(form.Bubbles);
    form.Timer2Timer(form.Timer2);
    benchmark::ClobberMemory();
  }
}

void BM_Compose(benchmark::State& state)
{
  app::TForm1& form = gSession->Form();
  for (auto _ : state) {
    animation::ComposeFrame(form.Bubbles, form.BubbleCount, form.CentreX, form.CentreY, *form.BubbleSprite,
                            *form.LogoSprite, *form.BackBuffer);
    benchmark::ClobberMemory();
  }
}

void BM_CopyToWindow(benchmark::State& state)
{
  app::TForm1& form = gSession->Form();
  for (auto _ : state) {
    platform::BitBlt(form.Canvas()->Handle(), 0, 0, form.Image2->Width(), form.Image2->Height(),
                     form.BackBuffer->Canvas()->Handle(), 0, 0, platform::SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_MemcpyViewport(benchmark::State& state)
{
  const dib::TWinDIB& back = *gSession->Form().BackBuffer;
  const std::size_t bytes = std::size_t(back.Width()) * back.Height() * 4;
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), back.Bits(), bytes);
    benchmark::ClobberMemory();
  }
}

void PrintTable(const bench::TFigureReporter& summary)
{
  const double step = summary.Figure("FrameStep");
  std::printf("\nKernels: %s. Medians (or single runs), processor time per call:\n",
              dib::kernels::ActiveInstructionSet().Name);
  for (const char* name : {"FrameStep", "Compose", "CopyToWindow", "MemcpyViewport"})
    std::printf("  %-15s %7.1f us\n", name, summary.Figure(name));
  std::printf("Target: whole frame step <= %.0f us: %.1f us  %s\n", kTargetMicroseconds, step,
              step > 0 && step <= kTargetMicroseconds ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv)
{
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::unique_ptr<app::THeadlessSession> session;
  const int status = bench::Main(
      argc, argv, "frame_step_bench", &bench::CpuMicros,
      [&session] {
        session = std::make_unique<app::THeadlessSession>(0);
        gSession = session.get();
        // The first passes show and paint the window, as the program's do.
        for (std::uint32_t k = 1; k <= 3; ++k) session->Pass(25 * k);
        CheckWindowShowsBackBuffer();
        benchmark::RegisterBenchmark("FrameStep", BM_FrameStep)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Compose", BM_Compose)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("CopyToWindow", BM_CopyToWindow)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MemcpyViewport", BM_MemcpyViewport)->Unit(benchmark::kMicrosecond);
      },
      PrintTable);
  gSession = nullptr;
  return status;
}
