/*
 * Runs the program's windows and its message loop. TApplication::Run shows the main form and then
 * calls HandleMessage until terminated; each pass fires due timers, dispatches one event or gives
 * the idle handler a turn, and then sleeps if nothing is left to do. Dispatch finds the form that
 * owns the event's window, and the form's HandleEvent turns the event into its handlers, painting
 * or closing. Exceptions from handlers end in an error box, so the loop goes on.
 */
#include "platform/forms.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "native.h"
#include "platform/codecs.h"
#include "platform/embedded.h"
#include "platform/sysutils.h"

namespace platform {

TApplication* Application = nullptr;

void UseHeadlessMode() { native::UseHeadless(); }

void SetWindowPresentation(std::int32_t scale, bool fullscreen)
{
  native::SetPresentation(native::TPresentation{scale, fullscreen});
}

namespace {

// SDL gives a window one icon, which the desktop scales for its taskbar and
// task switcher: the large picture embedded as WINDOWICON when there is one
// (the application's own icon is 32 x 32, blurred when enlarged). False when
// there is none or it cannot be read.
bool SetDesktopIcon(HWND window)
{
  const auto file = FindEmbedded("WINDOWICON");
  if (file.empty()) return false;
  try {
    const codecs::TDibImage image = codecs::DecodePng({file.data(), file.size()});
    std::vector<std::uint32_t> pixels(std::size_t(image.Width) * image.Height);
    const auto stride = static_cast<std::size_t>(image.Stride());
    // The DIB holds its bottom row first, while the icon is passed top row first, so the copy
    // flips it: with Height 32, y = 0 reads stored row 31.
    for (std::int32_t y = 0; y < image.Height; ++y)
      std::memcpy(&pixels[std::size_t(y) * image.Width], image.Bits.data() + (image.Height - 1 - y) * stride,
                  std::size_t(image.Width) * 4);
    native::SetWindowIcon(window, image.Width, image.Height, pixels.data());
    return true;
  } catch (const codecs::ECodecError&) {
    return false;
  }
}

}  // namespace

TForm::TForm(TComponent* owner, const TClass& cls) : TWinControl(owner, cls) {}

TForm::~TForm()
{
  if (windowDc_) ReleaseDC(nullptr, windowDc_);
}

HWND TForm::CreateWnd()
{
  native::TWindowParams params;
  params.ClientWidth = ClientWidth;
  params.ClientHeight = ClientHeight;
  // Grows the client area to hold the visible controls and never shrinks it: ClientWidth 100 with
  // a control at Left 80, Width 50 gives 130.
  if (AutoSize) {
    for (const TControl* c : Controls()) {
      if (!c->Visible()) continue;
      params.ClientWidth = std::max(params.ClientWidth, c->Left() + c->Width());
      params.ClientHeight = std::max(params.ClientHeight, c->Top() + c->Height());
    }
  }
  params.Borderless = BorderStyle == TFormBorderStyle::bsNone;
  params.Centred = Position == TPosition::poScreenCenter;
  params.Left = Left();
  params.Top = Top();
  params.Caption = Caption;
  if (Application) params.Title = Application->Title;
  HWND window = native::CreateTopLevel(params);
  // The application's own icon is the fallback when the embedded picture is absent or does not
  // decode.
  if (!SetDesktopIcon(window) && Application && !Application->Icon.Empty())
    native::SetWindowIcon(window, Application->Icon.Width(), Application->Icon.Height(),
                          Application->Icon.Pixels().data());
  return window;
}

TCanvas* TForm::Canvas()
{
  // A context belongs to one window. When that window is gone, the old context is released and a
  // new one taken, and Handle makes a new window if needed.
  if (!windowDc_ || !HandleAllocated()) {
    if (windowDc_) ReleaseDC(nullptr, windowDc_);
    windowDc_ = GetDC(Handle());
    canvas_.SetHandle(windowDc_);
  }
  return &canvas_;
}

void TForm::Show() { native::ShowWindow(Handle(), true); }

void TForm::Hide()
{
  if (HandleAllocated()) native::ShowWindow(Handle(), false);
}

void TForm::Close()
{
  // Closing the main form ends the program; another form is only hidden and can be shown again.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

void TForm::Paint()
{
  TCanvas* canvas = Canvas();
  canvas->FillRect(0, 0, ClientWidth, ClientHeight, Color);
  for (TControl* c : Controls()) c->Paint(*canvas);
}

void TForm::AfterConstruction()
{
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& e) {
    // With no application there is nobody to report the error, so it goes on to whoever is
    // building the form.
    if (!Application) throw;
    Application->ShowException(e);
  }
}

void TForm::BeforeDestruction()
{
  // Set before Hide and OnDestroy run, so a second call, even from inside the handler, does
  // nothing.
  if (destroying_) return;
  destroying_ = true;
  Hide();
  if (OnDestroy) OnDestroy(this);
}

void TForm::HandleEvent(const native::TEvent& event)
{
  switch (event.Kind) {
    case native::TEventKind::KeyDown:
      if (OnKeyDown) {
        std::uint16_t key = event.Key;
        const TShiftState shift = (event.Shift ? ssShift : 0) | (event.Alt ? ssAlt : 0) | (event.Ctrl ? ssCtrl : 0);
        OnKeyDown(this, key, shift);
      }
      break;
    case native::TEventKind::Activate:
      if (OnActivate) OnActivate(this);
      break;
    case native::TEventKind::Paint: Paint(); break;
    case native::TEventKind::Close: Close(); break;
    default: break;
  }
}

namespace {
std::string RunningExecutable()
{
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) ? std::string(resolved) : std::string(path);
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr, Class), exeName_(RunningExecutable())
{
  const auto icon = FindEmbedded("MAINICON");
  if (icon.empty()) return;
  try {
    Icon.LoadFromBytes({icon.data(), icon.size()});
  } catch (const EInvalidGraphic&) {
    // A damaged icon leaves the windows with the system's default.
  }
}

TApplication::~TApplication()
{
  // The forms must go while the native layer still runs, since their destructors release contexts
  // and destroy windows through it.
  DestroyComponents();
  native::Shutdown();
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
}

void TApplication::ShowMainForm()
{
  if (!mainForm_) return;
  try {
    mainForm_->Show();
  } catch (const std::exception& e) {
    ShowException(e);
    Terminate();
  }
}

void TApplication::Dispatch(const native::TEvent& event)
{
  if (event.Kind == native::TEventKind::Quit) {
    Terminate();
    return;
  }
  for (TComponent* c : Components()) {
    auto* form = dynamic_cast<TForm*>(c);
    // HandleAllocated is asked first because Handle would create a window for a form that has
    // none.
    if (!form || !form->HandleAllocated() || form->Handle() != event.Window) continue;
    try {
      form->HandleEvent(event);
    } catch (const std::exception& e) {
      ShowException(e);
    }
    // Leaves the loop at once: the handler may have added or removed components, which would spoil
    // the iteration.
    return;
  }
}

bool TApplication::ProcessMessages()
{
  bool any = false;
  native::TEvent event;
  while (!terminated_ && native::PollEvent(event)) {
    any = true;
    Dispatch(event);
  }
  return any;
}

bool TApplication::RunIdleHandler()
{
  // Stays true without a handler, which lets the loop sleep; a handler sets it to false to be
  // called again soon.
  bool done = true;
  if (!OnIdle) return done;
  try {
    OnIdle(this, done);
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return done;
}

void TApplication::HandleMessage()
{
  native::TEvent event;
  // Timers come before the queue, so a steady stream of messages cannot hold them back.
  TTimer::FireDueTimers();
  if (native::PollEvent(event)) {
    Dispatch(event);
    return;
  }
  // An idle handler with more work skips the wait. The terminated_ test is needed because the
  // handler may have ended the program, and waiting then would delay the exit.
  if (!RunIdleHandler() || terminated_) return;
  // The wait ends with a message or when the next timer is due; a due timer
  // counts as a message.
  for (;;) {
    // Worked out afresh on each pass, so a wait that ends without an event sleeps only for what is
    // left of the interval.
    const std::uint32_t untilTimer = TTimer::TimeToNextTimer();
    if (untilTimer == 0) {
      TTimer::FireDueTimers();
      return;
    }
    if (native::WaitEvent(event, untilTimer)) {
      Dispatch(event);
      return;
    }
  }
}

void TApplication::Run()
{
  ShowMainForm();
  while (!terminated_) HandleMessage();
}

void TApplication::ShowException(const std::exception& error)
{
  // The box is titled with the bare program name: "/usr/bin/demo" becomes "demo".
  std::string title = exeName_;
  const auto slash = title.find_last_of('/');
  if (slash != std::string::npos) title = title.substr(slash + 1);
  native::ShowErrorBox(title.empty() ? "Error" : title, error.what());
}

}  // namespace platform
