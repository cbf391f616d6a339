/*
 * Runs the main form on a simulated clock and reads its pixels back. A session's constructor
 * builds the application and form, Idle and Pass set the tick and then run one step, and Capture
 * copies the surfaces out. The clock, Application and Form1 are globals, so sessions must not
 * overlap.
 */
#include "app/headless_run.h"

#include <atomic>
#include <memory>
#include <string>

#include "app/form1.h"
#include "platform/forms.h"
#include "platform/kernel.h"
#include "platform/pixel_rows.h"
#include "platform/system.h"
#include "platform/sysutils.h"

namespace app {

using namespace platform;

namespace {

std::atomic<DWORD> simulatedTicks{0};
DWORD SimulatedClock() { return simulatedTicks.load(); }

// Shared by the destructor and the constructor's catch block, because C++ runs no destructor for
// an object whose constructor threw. The simulated clock stays installed until Application is
// gone.
void Teardown()
{
  delete Application;
  Application = nullptr;
  Form1 = nullptr;
  SetTickSource(nullptr);
}

}  // namespace

THeadlessSession::THeadlessSession(std::uint32_t start)
{
  // Tick and seed are set before the form exists, so its start-up code meets the same values on
  // each run.
  simulatedTicks = start;
  SetTickSource(&SimulatedClock);
  RandSeed = 0;
  UseHeadlessMode();
  Application = new TApplication();
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    // Capture dereferences BackBuffer unchecked, so a session without one must fail here.
    if (!Form1->BackBuffer) throw Exception("The main window could not set up its surfaces");
    Application->ShowMainForm();
    Application->ProcessMessages();
  } catch (...) {
    Teardown();
    throw;
  }
}

THeadlessSession::~THeadlessSession() { Teardown(); }

TForm1& THeadlessSession::Form() const { return *Form1; }

void THeadlessSession::Idle(std::uint32_t tick)
{
  simulatedTicks = tick;
  Application->RunIdleHandler();
}

void THeadlessSession::Pass(std::uint32_t tick)
{
  simulatedTicks = tick;
  Application->HandleMessage();
}

THeadlessResult THeadlessSession::Capture() const
{
  THeadlessResult result;
  const dib::TWinDIB& back = *Form1->BackBuffer;
  result.BackWidth = back.Width();
  result.BackHeight = back.Height();
  // Rows are 4 bytes per pixel without padding: a width of 481 gives a stride of 1924.
  result.BackRgba = TopDownRgb(
      {.Bits = back.Bits(), .Width = back.Width(), .Height = back.Height(), .Stride = std::int64_t{back.Width()} * 4},
      TRowFormat::RgbaStored);

  // The client area, read through a surface of its size.
  const auto width = static_cast<std::uint16_t>(Form1->ClientWidth);
  const auto height = static_cast<std::uint16_t>(Form1->ClientHeight);
  auto client = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(width, height);
  BitBlt(client->Handle(), 0, 0, width, height, Form1->Canvas()->Handle(), 0, 0, SRCCOPY);
  result.WindowWidth = width;
  result.WindowHeight = height;
  result.WindowRgb = TopDownRgb(
      {.Bits = client->Bits(), .Width = width, .Height = height, .Stride = std::int64_t{width} * 4}, TRowFormat::Rgb);
  return result;
}

THeadlessResult RunHeadless(const THeadlessOptions& options)
{
  if (options.Period < animation::kFramePeriod)
    throw Exception("RunHeadless needs a period of at least " + std::to_string(animation::kFramePeriod) +
                    " ms between idle calls, not " + std::to_string(options.Period));
  THeadlessSession session(options.Start);
  // Counting from 1 puts the first call one period after the start: Start 1000, Period 50 and
  // Frames 3 give ticks 1050, 1100 and 1150. With zero frames the start-up picture is captured.
  for (std::uint32_t k = 1; k <= options.Frames; ++k) session.Idle(options.Start + k * options.Period);
  return session.Capture();
}

}  // namespace app
