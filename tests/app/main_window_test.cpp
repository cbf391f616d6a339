// The main window: what its create handler sets up, the first frame, keys,
// the soundtrack start and the failure paths, on the real form description
// with no display and the recording plug-in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/form1.h"
#include "app/form_description.h"
#include "app/headless_run.h"
#include "npmod32_fake.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

using app::TForm1;
using app::THeadlessSession;
using Names = std::vector<std::string>;

// Each component as its row of the form description says, then what the
// create handler made of them.
TEST(MainWindow, CreateHandlerSetsUpTheField)
{
  fakeplug::Reset();
  THeadlessSession session(5000);
  TForm1& f = session.Form();
  const app::TFormDescription& d = app::Form1Description();
  EXPECT_EQ(f.Name, d.Name);
  EXPECT_EQ(f.BorderStyle, d.BorderStyle);
  EXPECT_EQ(f.ClientWidth, d.ClientWidth);
  EXPECT_EQ(f.ClientHeight, d.ClientHeight);
  EXPECT_EQ(f.Position, d.Position);
  EXPECT_EQ(f.Components().size(), d.Components.size());
  for (const app::TComponentDescription& row : d.Components) {
    SCOPED_TRACE(row.Name);
    platform::TComponent* built = nullptr;
    for (platform::TComponent* c : f.Components())
      if (c->Name == row.Name) built = c;
    ASSERT_NE(built, nullptr);
    switch (row.Kind) {
      case app::TComponentKind::Image: {
        auto* image = dynamic_cast<platform::TImage*>(built);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Left(), row.Left);
        EXPECT_EQ(image->Top(), row.Top);
        EXPECT_EQ(image->Width(), row.Width);
        EXPECT_EQ(image->Height(), row.Height);
        EXPECT_EQ(image->Visible(), row.Visible);
        EXPECT_EQ(image->AutoSize(), row.AutoSize);
        EXPECT_EQ(image->Transparent, row.Transparent);
        EXPECT_EQ(image->Parent(), &f);
        if (row.Picture.ClassName) {
          ASSERT_NE(image->Picture.Graphic(), nullptr);
          EXPECT_STREQ(image->Picture.Graphic()->ClassName(), row.Picture.ClassName);
        } else {
          EXPECT_EQ(image->Picture.Graphic(), nullptr);
        }
        break;
      }
      case app::TComponentKind::ModPlayer:
        ASSERT_EQ(built, f.ModPlayer1);
        EXPECT_EQ(f.ModPlayer1->Left(), row.Left);
        EXPECT_EQ(f.ModPlayer1->Top(), row.Top);
        EXPECT_EQ(f.ModPlayer1->Width(), row.Width);
        EXPECT_EQ(f.ModPlayer1->Height(), row.Height);
        EXPECT_EQ(f.ModPlayer1->Visible(), row.Visible);
        break;
      case app::TComponentKind::Timer:
        ASSERT_EQ(built, f.Timer2);
        EXPECT_EQ(f.Timer2->Enabled, row.Enabled);
        EXPECT_EQ(f.Timer2->Interval, row.Interval);
        EXPECT_EQ(static_cast<bool>(f.Timer2->OnTimer), row.OnTimer != nullptr);
        break;
    }
  }
  EXPECT_EQ(f.Image1->Name, "Image1");
  EXPECT_EQ(f.Image2->Name, "Image2");
  EXPECT_EQ(f.imgBubble->Name, "imgBubble");
  EXPECT_EQ(f.imgLogo->Name, "imgLogo");

  // What the create handler made of them: the field centred in the 481 x 337
  // viewport, the back buffer of its size, the sprites of their pictures'.
  EXPECT_EQ(f.CentreX, 240);
  EXPECT_EQ(f.CentreY, 168);
  EXPECT_EQ(f.BubbleCount, 20);
  EXPECT_EQ(f.LastFrameTick, 5000u);
  EXPECT_EQ(f.ReshuffleTick, 5000u);
  EXPECT_EQ(f.BackBuffer->Width(), 481);
  EXPECT_EQ(f.BackBuffer->Height(), 337);
  EXPECT_EQ(f.BubbleSprite->Width(), 64);
  EXPECT_EQ(f.BubbleSprite->Height(), 64);
  EXPECT_EQ(f.LogoSprite->Width(), 178);
  EXPECT_EQ(f.LogoSprite->Height(), 41);
  EXPECT_TRUE(f.LogoSprite->AutoSize());
  EXPECT_TRUE(f.LogoSprite->Transparent());
  EXPECT_TRUE(f.BubbleSprite->Transparent());
  EXPECT_EQ(f.LogoSprite->TransparentMode(), dib::tmAuto);
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(f.BubbleSprite->Bits()[i * 4 + 3], 255) << i;
  // The key of each sprite is its bottom-left pixel: pure yellow.
  EXPECT_EQ(f.BubbleSprite->GetTransparentColor() & 0xFFFFFF, 0xFFFF00);
  EXPECT_EQ(f.LogoSprite->GetTransparentColor(), 0x00FFFF00);  // the logo keeps alpha 0 from its palette
  EXPECT_TRUE(f.Activated);                                    // the headless window is active once shown
  EXPECT_TRUE(static_cast<bool>(platform::Application->OnIdle));
}

namespace {
std::atomic<platform::DWORD> advancingTicks{0};
platform::DWORD AdvancingClock() { return ++advancingTicks; }
}  // namespace

// On a clock that moves on 1 ms with every read, the frame starts at the
// first read 25 ms after the end of the last frame.
TEST(MainWindow, FrameWaitsTwentyFiveMilliseconds)
{
  fakeplug::Reset();
  THeadlessSession session(1000);
  TForm1& f = session.Form();
  ASSERT_EQ(f.LastFrameTick, 1000u);
  platform::DWORD firstDraw = 0;
  f.BackBuffer->OnChange = [&](dib::TAbstractSuperDIB*) {
    if (!firstDraw) firstDraw = advancingTicks;
  };
  advancingTicks = 1000;
  platform::SetTickSource(&AdvancingClock);
  EXPECT_FALSE(platform::Application->RunIdleHandler());
  EXPECT_EQ(firstDraw, 1025u);
}

// The low-power wait sleeps instead of polling and keeps the pacing: on the
// clock that moves on with every read, idle calls that come at different
// moments after a frame (messages take time between them) start every frame
// at the same tick as the polling wait does, and the pictures are the same.
TEST(MainWindow, LowPowerWaitKeepsTheFramesAndTheirTimes)
{
  struct TRun {
    std::vector<platform::DWORD> Starts;
    app::THeadlessResult Picture;
  };
  const auto run = [](bool lowPower) {
    fakeplug::Reset();
    THeadlessSession session(1000);
    TForm1& f = session.Form();
    f.LowPower = lowPower;
    TRun r;
    bool waiting = false;
    f.BackBuffer->OnChange = [&](dib::TAbstractSuperDIB*) {
      if (waiting) r.Starts.push_back(advancingTicks);
      waiting = false;
    };
    advancingTicks = 1000;
    platform::SetTickSource(&AdvancingClock);
    for (const platform::DWORD gap : {0u, 3u, 24u, 25u, 40u, 11u}) {
      advancingTicks += gap;
      waiting = true;
      platform::Application->RunIdleHandler();
    }
    r.Picture = session.Capture();
    return r;
  };
  const TRun polling = run(false);
  const TRun lowPower = run(true);
  ASSERT_EQ(polling.Starts.size(), 6u);
  EXPECT_EQ(polling.Starts.front(), 1025u);
  EXPECT_EQ(lowPower.Starts, polling.Starts);
  EXPECT_EQ(lowPower.Picture.BackRgba, polling.Picture.BackRgba);
  EXPECT_EQ(lowPower.Picture.WindowRgb, polling.Picture.WindowRgb);
}

// A pass that handles a message ends there; only a pass that finds the queue
// empty runs the idle step, and so a frame.
TEST(MainWindow, HandledMessageEndsThePass)
{
  fakeplug::Reset();
  THeadlessSession session(0);
  TForm1& f = session.Form();
  f.Hide();
  f.Show();  // queues the window's activation and a paint request
  session.Pass(25);
  session.Pass(50);
  EXPECT_EQ(f.Bubbles[0].Fade, 12);  // two messages, no frame
  session.Pass(75);
  EXPECT_EQ(f.Bubbles[0].Fade, 13);  // one frame
  session.Pass(100);
  EXPECT_EQ(f.Bubbles[0].Fade, 14);
}

TEST(MainWindow, FirstFrameDrawsEachBubbleAtItsStartCorner)
{
  fakeplug::Reset();
  THeadlessSession session(0);
  TForm1& f = session.Form();
  // After each draw onto the back buffer, redo that draw on a copy of the
  // picture before it at the corner the bubble must have, and compare.
  struct Draw {
    int Opacity;
    std::vector<std::uint8_t> After;
  };
  std::vector<Draw> draws;
  f.BackBuffer->OnChange = [&](dib::TAbstractSuperDIB* s) {
    draws.push_back({f.BubbleSprite->Opacity(), std::vector<std::uint8_t>(s->Bits(), s->Bits() + 481 * 337 * 4)});
  };
  session.Idle(25);
  ASSERT_EQ(draws.size(), 21u);  // twenty bubbles, then the logo

  const struct {
    int Bubble, X, Y, Opacity;
  } expected[] = {{1, 232, 166, 12}, {5, 240, 119, 60}, {10, 339, 168, 120}, {15, 240, 317, 180}, {20, 41, 168, 240}};
  auto replay = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(481, 337);
  for (const auto& e : expected) {
    const std::vector<std::uint8_t>& before =
        e.Bubble == 1 ? std::vector<std::uint8_t>(481 * 337 * 4, 0) : draws[e.Bubble - 2].After;
    std::memcpy(replay->Bits(), before.data(), before.size());
    f.BubbleSprite->SetOpacity(static_cast<std::uint8_t>(e.Opacity));
    f.BubbleSprite->Draw(e.X, e.Y, 64, 64, *replay, 0, 0);
    EXPECT_EQ(draws[e.Bubble - 1].Opacity, e.Opacity) << "bubble " << e.Bubble;
    EXPECT_EQ(std::memcmp(replay->Bits(), draws[e.Bubble - 1].After.data(), before.size()), 0) << "bubble " << e.Bubble;
  }
  // The frame was copied to the window's client origin: the logo's corner
  // pixel there equals the back buffer's top-left pixel.
  const auto result = session.Capture();
  for (int x : {5, 100, 480})
    for (int y : {5, 200, 336})
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(result.WindowRgb[(y * 600 + x) * 3 + c], result.BackRgba[(y * 481 + x) * 4 + c]) << x << "," << y;
}

TEST(MainWindow, EscapeClosesOtherKeysDoNot)
{
  fakeplug::Reset();
  THeadlessSession session(0);
  TForm1& f = session.Form();
  for (std::uint16_t key : {std::uint16_t{'A'}, platform::VK_RETURN, platform::VK_SHIFT, std::uint16_t{28}}) {
    std::uint16_t k = key;
    f.FormKeyDown(&f, k, platform::ssShift);
    EXPECT_EQ(k, key);
    EXPECT_FALSE(platform::Application->Terminated());
  }
  std::uint16_t escape = platform::VK_ESCAPE;
  f.FormKeyDown(&f, escape, platform::ssShift);
  EXPECT_TRUE(platform::Application->Terminated());
}

TEST(MainWindow, FrameErrorLeavesDoneTrue)
{
  fakeplug::Reset();
  THeadlessSession session(0);
  TForm1& f = session.Form();
  f.BubbleSprite->SetScale(0);  // the frame's draw fails
  testing::internal::CaptureStderr();
  platform::SetTickSource([] { return platform::DWORD{25}; });
  EXPECT_TRUE(platform::Application->RunIdleHandler());
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("scale of 0"), std::string::npos) << shown;
  EXPECT_EQ(f.LastFrameTick, 0u);  // the step after the frame did not run
  f.BubbleSprite->SetScale(100);
  EXPECT_FALSE(platform::Application->RunIdleHandler());
  EXPECT_EQ(f.LastFrameTick, 25u);
}

TEST(MainWindow, RefusedSurfaceStopsTheSetUpButNotTheProgram)
{
  fakeplug::Reset();
  platform::UseHeadlessMode();
  platform::Application = new platform::TApplication();
  // Built as CreateForm builds it, with the refusal starting between the
  // form's construction (its pictures) and its create handler.
  app::Form1 = new TForm1(platform::Application);
  platform::testing::SetDibSectionLimit(64 * 64 * 4);  // the back buffer is refused
  testing::internal::CaptureStderr();
  app::Form1->AfterConstruction();
  const std::string shown = testing::internal::GetCapturedStderr();
  platform::testing::SetDibSectionLimit(0);
  EXPECT_NE(shown.find("Windows error (8) "), std::string::npos) << shown;
  ASSERT_NE(app::Form1, nullptr);
  EXPECT_EQ(app::Form1->BackBuffer, nullptr);
  EXPECT_EQ(app::Form1->BubbleSprite, nullptr);
  EXPECT_FALSE(static_cast<bool>(platform::Application->OnIdle));
  delete platform::Application;  // the destroy handler frees only what exists
  platform::Application = nullptr;
  app::Form1 = nullptr;
}

namespace {

// Runs the activate handler with the program's executable in a folder of
// the test's own, holding the given module files.
Names ActivateWith(const std::vector<std::string>& files, std::string& loaded)
{
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("orbits-activate-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const std::string& f : files) std::ofstream(folder / f) << "module";

  fakeplug::Reset();
  THeadlessSession session(0);
  TForm1& f = session.Form();
  f.Activated = false;
  platform::Application->SetExeName((folder / "orbits").string());
  fakeplug::Calls().clear();
  f.FormActivate(&f);
  const Names first = fakeplug::CallNames();
  loaded = f.ModPlayer1->FileName();
  fakeplug::Calls().clear();
  f.FormActivate(&f);  // later activations do nothing
  EXPECT_TRUE(fakeplug::Calls().empty());
  fs::remove_all(folder);
  return first;
}

}  // namespace

TEST(MainWindow, ActivationLoadsTheModuleBesideTheExecutable)
{
  const Names loadAndPlay = {"ModPlug_IsPlaying", "ModPlug_Load", "ModPlug_SetCurrentPosition", "ModPlug_IsReady"};
  const struct {
    std::vector<std::string> Files;
    std::string Loaded;
  } cases[] = {
      {{"song.s3m", "song.xm"}, "song.s3m"},
      {{"song.xm"}, "song.xm"},
      {{}, "song.xm"},  // loaded all the same, untested
  };
  for (const auto& c : cases) {
    std::string loaded;
    EXPECT_EQ(ActivateWith(c.Files, loaded), loadAndPlay);
    const std::filesystem::path path(loaded);
    EXPECT_EQ(path.filename(), c.Loaded);
    EXPECT_EQ(path.parent_path().filename().string().rfind("orbits-activate-", 0), 0u) << loaded;
  }
}

TEST(MainWindow, FramePacingSurvivesATickWrap)
{
  // Frames 25 ms apart across the wrap of the 32-bit tick counter: each idle
  // step runs one frame and returns (a signed or widened difference would
  // wait for ever here).
  fakeplug::Reset();
  THeadlessSession session(0xFFFFFFF0u);
  for (std::uint32_t k = 1; k <= 4; ++k) {
    session.Idle(0xFFFFFFF0u + 25 * k);
    EXPECT_EQ(session.Form().LastFrameTick, 0xFFFFFFF0u + 25 * k);
  }
  EXPECT_EQ(session.Form().Bubbles[0].Fade, 12 + 4);  // four frames ran
}
