// Framework objects: owners and their notices, the order of a form's
// destruction, streams and the binary property records, pictures by class
// name, colours, and the window's pixels as the screen shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/kernel.h"
#include "platform/presented_frame.h"
#include "platform/sysutils.h"

using namespace platform;

namespace {

std::vector<std::string> journal;

// Records every notice it gets (by the class of the component, which is known
// from the start of its construction); refuses the insertion of a Refused.
class Recorder : public TComponent {
 public:
  static inline const TClass Class{"Recorder", &TComponent::Class};
  explicit Recorder(TComponent* owner, std::string name) : TComponent(owner, Class) { Name = std::move(name); }
  void Notification(TComponent* c, TOperation op) override
  {
    journal.push_back(Name + (op == TOperation::opInsert ? " +" : " -") + c->ClassName());
    if (op == TOperation::opInsert && c->InheritsFrom(RefusedClass)) throw Exception("refused by " + Name);
    TComponent::Notification(c, op);
  }
  ~Recorder() override { journal.push_back("destroy " + Name); }
  static inline const TClass RefusedClass{"Refused", &TComponent::Class};
};

class Refused : public TComponent {
 public:
  explicit Refused(TComponent* owner) : TComponent(owner, Recorder::RefusedClass) {}
};

}  // namespace

TEST(Components, OwnersNotifyEveryComponentOfInsertAndRemove)
{
  journal.clear();
  auto* owner = new Recorder(nullptr, "owner");
  auto* a = new Recorder(owner, "a");
  new Recorder(owner, "b");
  EXPECT_EQ(owner->Components().size(), 2u);
  EXPECT_EQ(a->Owner(), owner);
  // Each join is heard by the owner and then by every listed component; the
  // one joining is still being built, so only its base class hears of it.
  const std::vector<std::string> joined = {"owner +Recorder", "owner +Recorder", "a +Recorder"};
  EXPECT_EQ(journal, joined);

  journal.clear();
  try {
    new Refused(owner);
    FAIL() << "accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "refused by owner");
  }
  EXPECT_EQ(owner->Components().size(), 2u);  // taken out again
  EXPECT_EQ(journal.back(), "b -Refused");

  journal.clear();
  delete a;  // removal is announced to every component still listed
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy a", "owner -Recorder", "b -Recorder"}));
  journal.clear();
  delete owner;  // owned components go with their owner, last first
  EXPECT_EQ(journal.front(), "destroy owner");
  EXPECT_EQ(journal.back(), "destroy b");
}

namespace {
class LoggingForm : public TForm {
 public:
  explicit LoggingForm(TComponent* owner) : TForm(owner, Class)
  {
    OnDestroy = [this](TObject*) {
      journal.push_back(std::string("OnDestroy, window ") + (HandleAllocated() ? "open" : "gone"));
    };
  }
};
class LoggingPanel : public TCustomPanel {
 public:
  explicit LoggingPanel(TComponent* owner) : TCustomPanel(owner) { SetParent(dynamic_cast<TWinControl*>(owner)); }
  ~LoggingPanel() override
  {
    journal.push_back(std::string("panel destroyed, its window ") + (HandleAllocated() ? "open" : "gone"));
  }
};
}  // namespace

TEST(Forms, DestroyHandlerRunsBeforeTheWindowAndTheControlsGo)
{
  UseHeadlessMode();
  journal.clear();
  TApplication application;
  auto* form = new LoggingForm(&application);
  form->ClientWidth = 10;
  form->ClientHeight = 10;
  auto* panel = new LoggingPanel(form);
  ASSERT_NE(panel->Handle(), nullptr);
  EXPECT_TRUE(form->HandleAllocated());  // the parent's window came first
  Free(form);
  EXPECT_EQ(journal, (std::vector<std::string>{"OnDestroy, window open", "panel destroyed, its window gone"}));
  EXPECT_TRUE(application.Components().empty());
}

TEST(Forms, ExceptionsFromHandlersAreShownAndTheProgramGoesOn)
{
  UseHeadlessMode();
  TApplication application;
  Application = &application;
  TForm* form = nullptr;
  struct Failing : TForm {
    explicit Failing(TComponent* owner) : TForm(owner, Class)
    {
      ClientWidth = ClientHeight = 4;
      OnCreate = [](TObject*) { throw Exception("create failed"); };
    }
  };
  Failing* failing = nullptr;
  ::testing::internal::CaptureStderr();
  application.CreateForm(failing);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("create failed"), std::string::npos);
  form = failing;
  EXPECT_EQ(application.MainForm(), form);
  int idles = 0;
  application.OnIdle = [&](TObject* sender, bool& done) {
    EXPECT_EQ(sender, &application);
    EXPECT_TRUE(done);
    ++idles;
    done = false;
  };
  EXPECT_FALSE(application.RunIdleHandler());
  application.OnIdle = [&](TObject*, bool&) { throw Exception("idle failed"); };
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(application.RunIdleHandler());  // Done stays true: the loop waits
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("idle failed"), std::string::npos);
  EXPECT_EQ(idles, 1);
  form->Close();
  EXPECT_TRUE(application.Terminated());
  Application = nullptr;
}

// A frame costs one copy to the screen: a transfer to the window's context
// writes the very pixels the screen shows, and those are what the context
// reads back.
TEST(Forms, TheWindowsPixelsAreThePixelsTheScreenShows)
{
  UseHeadlessMode();
  TApplication application;
  auto* form = new TForm(&application, TForm::Class);
  form->ClientWidth = 8;
  form->ClientHeight = 6;
  EXPECT_EQ(PresentedFrame(form->Handle()).Pixels, nullptr);  // not shown yet
  EXPECT_EQ(PresentedFrame(nullptr).Pixels, nullptr);
  form->Show();
  const TPresentedFrame shown = PresentedFrame(form->Handle());
  ASSERT_NE(shown.Pixels, nullptr);
  ASSERT_EQ(shown.Width, 8);
  ASSERT_EQ(shown.Height, 6);

  // A 3 x 2 picture with distinct pixels, transferred to (4, 3).
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const std::uint32_t picture[6] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
  std::memcpy(bits, picture, sizeof picture);
  HGDIOBJ old = SelectObject(memory, section);
  ASSERT_TRUE(BitBlt(form->Canvas()->Handle(), 4, 3, 3, 2, memory, 0, 0, SRCCOPY));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(shown.Rgb(4 + x, 3 + y), picture[y * 3 + x]) << x << ", " << y;

  // What the screen shows is what the window's context holds.
  shown.Pixels[shown.Stride + 2] = 0x00332211u;
  EXPECT_EQ(GetPixel(form->Canvas()->Handle(), 2, 1), 0x112233u);  // as a colour: red in the low byte

  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  Free(form);
}

// An application whose main form is a 4 x 4 window, for the loop's timers.
class TimerLoop : public ::testing::Test {
 protected:
  TimerLoop()
  {
    Application = &application;
    application.CreateForm(form);
    form->ClientWidth = form->ClientHeight = 4;
  }
  ~TimerLoop() override
  {
    SetTickSource(nullptr);
    Application = nullptr;
  }

  const bool headless = (UseHeadlessMode(), true);
  TApplication application;
  TForm* form = nullptr;
};

// The loop waits for input with no idle handler; the timer must end the wait.
TEST_F(TimerLoop, TimersFireWhileTheLoopWaits)
{
  auto* timer = new TTimer(form);
  timer->Interval = 20;
  int calls = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    if (++calls == 3) application.Terminate();
  };
  application.Run();
  EXPECT_EQ(calls, 3);
}

// A pass of the loop with nothing to handle waits for the next timer, and the
// wait ends because that timer is due: the pass fires it before it returns.
// (Run alone would not show a pass that left it to the next one.) On a clock
// that moves 10 ms at every reading, the timer is due 30 ms after its creation.
DWORD SteppingClock()
{
  static DWORD now = 1000;
  return now += 10;
}

TEST_F(TimerLoop, APassThatWaitsForATimerFiresIt)
{
  form->Show();
  while (application.ProcessMessages()) {
  }
  SetTickSource(&SteppingClock);
  const DWORD created = GetTickCount() + 10;  // the timer reads the next tick
  auto* timer = new TTimer(form);
  timer->Interval = 30;
  int calls = 0;
  timer->OnTimer = [&](TObject*) { ++calls; };
  // A message of the window's own may end a pass before the timer is due.
  for (int pass = 0; pass < 10 && calls == 0; ++pass) {
    application.HandleMessage();
    if (calls == 0) {
      EXPECT_LT(GetTickCount() - created, timer->Interval) << "the pass ended with the timer due";
    }
  }
  EXPECT_EQ(calls, 1);
}

TEST(Streams, ReadsAndWrites)
{
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Position(), 6);
  s.Seek(-2, TStream::Origin::End);
  char two[3] = {};
  s.ReadBuffer(two, 2);
  EXPECT_STREQ(two, "ef");
  char more[4];
  EXPECT_EQ(s.Read(more, 4), 0);
  EXPECT_THROW(s.ReadBuffer(more, 1), EStreamError);
  s.Seek(-100, TStream::Origin::Current);
  EXPECT_EQ(s.Position(), 0);
}

TEST(Streams, DamagedPropertyRecordsAreRefused)
{
  struct Holder : TPersistent {
    std::vector<std::uint8_t> Got;
    void DefineProperties(TFiler& filer) override
    {
      filer.DefineBinaryProperty(
          "Data",
          [this](TStream& s) {
            Got.resize(static_cast<std::size_t>(s.Size()));
            s.ReadBuffer(Got.data(), s.Size());
          },
          nullptr, true);
    }
  } holder;
  TMemoryStream good(std::vector<std::uint8_t>{4, 'D', 'a', 't', 'a', kBinaryValue, 2, 0, 0, 0, 7, 8});
  ReadProperties(holder, good);
  EXPECT_EQ(holder.Got, (std::vector<std::uint8_t>{7, 8}));
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {4, 'D', 'a', 't', 'a', 3, 2, 0, 0, 0, 7, 8},                // not a binary value
      {4, 'D', 'a', 't', 'a', kBinaryValue, 0xFF, 0xFF, 0, 0, 1},  // length past the end
      {4, 'D', 'a'},                                               // cut in the name
  };
  for (const auto& bytes : damaged) {
    TMemoryStream s(bytes);
    EXPECT_THROW(ReadProperties(holder, s), EStreamError);
  }
}

TEST(Pictures, ReadByTheirStoredClassName)
{
  TPicture picture;
  const std::uint8_t notABitmap[] = {'B', 'M', 0};
  TMemoryStream unknown(MakePictureData("TMetafile", notABitmap));
  EXPECT_THROW(picture.LoadFromData(unknown), EInvalidGraphic);
  TMemoryStream damaged(MakePictureData("TBitmap", notABitmap));
  EXPECT_THROW(picture.LoadFromData(damaged), EInvalidGraphic);
  TMemoryStream cut(std::vector<std::uint8_t>{7, 'T', 'B', 'i'});
  EXPECT_THROW(picture.LoadFromData(cut), EInvalidGraphic);
  EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Colours, SystemColoursAreResolved)
{
  EXPECT_EQ(ColorToRGB(0x0000FF), 0x0000FF);
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
  EXPECT_GE(ColorToRGB(clBtnFace), 0);
  EXPECT_EQ(ExtractFilePath("/a/b/orbits"), "/a/b/");
  EXPECT_EQ(ExtractFilePath("orbits"), "");
  EXPECT_FALSE(FileExists("/"));
  EXPECT_FALSE(FileExists(""));
}
