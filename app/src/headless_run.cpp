#include "app/headless_run.h"

#include <atomic>
#include <memory>
#include <string>

#include "app/form1.h"
#include "platform/forms.h"
#include "platform/kernel.h"
#include "platform/system.h"
#include "platform/sysutils.h"

namespace app {

using namespace platform;

namespace {

std::atomic<DWORD> simulatedTicks{0};
DWORD SimulatedClock() { return simulatedTicks.load(); }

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
  simulatedTicks = start;
  SetTickSource(&SimulatedClock);
  RandSeed = 0;
  UseHeadlessMode();
  Application = new TApplication();
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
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
  result.BackRgba.resize(std::size_t(back.Width()) * back.Height() * 4);
  for (int y = 0; y < back.Height(); ++y) {
    const std::uint8_t* row = back.Bits() + std::size_t(back.Height() - 1 - y) * back.Width() * 4;
    std::uint8_t* out = result.BackRgba.data() + std::size_t(y) * back.Width() * 4;
    for (int x = 0; x < back.Width(); ++x) {
      out[x * 4 + 0] = row[x * 4 + 2];
      out[x * 4 + 1] = row[x * 4 + 1];
      out[x * 4 + 2] = row[x * 4 + 0];
      out[x * 4 + 3] = row[x * 4 + 3];
    }
  }

  // The client area, read through a surface of its size.
  const auto width = static_cast<std::uint16_t>(Form1->ClientWidth);
  const auto height = static_cast<std::uint16_t>(Form1->ClientHeight);
  auto client = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(width, height);
  BitBlt(client->Handle(), 0, 0, width, height, Form1->Canvas()->Handle(), 0, 0, SRCCOPY);
  result.WindowWidth = width;
  result.WindowHeight = height;
  result.WindowRgb.resize(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = client->Bits() + std::size_t(height - 1 - y) * width * 4;
    std::uint8_t* out = result.WindowRgb.data() + std::size_t(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      out[x * 3 + 0] = row[x * 4 + 2];
      out[x * 3 + 1] = row[x * 4 + 1];
      out[x * 3 + 2] = row[x * 4 + 0];
    }
  }
  return result;
}

THeadlessResult RunHeadless(const THeadlessOptions& options)
{
  if (options.Period < animation::kFramePeriod)
    throw Exception("RunHeadless needs a period of at least " + std::to_string(animation::kFramePeriod) +
                    " ms between idle calls, not " + std::to_string(options.Period));
  THeadlessSession session(options.Start);
  for (std::uint32_t k = 1; k <= options.Frames; ++k) session.Idle(options.Start + k * options.Period);
  return session.Capture();
}

}  // namespace app
