// Forms and the application object with its message loop.
//
// Contract:
// - A form's native window is created on first request, from its settings:
//   borderless for bsNone, client area ClientWidth x ClientHeight (with AutoSize
//   the extent of its visible controls when they reach further), centred on the
//   screen for poScreenCenter. Its Canvas draws on the client area; what is
//   drawn there shows on screen at once.
// - OnCreate runs once, after the form and its components are built
//   (AfterConstruction); OnDestroy runs when the form is freed, after it is
//   hidden and before its window and components are destroyed.
// - OnActivate runs whenever the window becomes the active window; OnKeyDown
//   for each key press, with the virtual key code and the modifier state.
// - Close of the main form terminates the application.
// - An exception escaping an event handler is shown by ShowException (an
//   error box on a display, the message on stderr otherwise) and the program
//   goes on.
// - Run shows the main form and loops until terminated: it handles the next
//   waiting message; when none waits it runs the idle step: Done := true, the
//   OnIdle handler, then, only while Done is still true, it waits for the next
//   message and handles it. The wait ends early when a timer is due: the due
//   timers fire and the pass ends (see TTimer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls.h"

namespace platform {

namespace native {
struct TEvent;
}

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };

enum TShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

// Virtual key codes that OnKeyDown receives; letters and digits are their
// upper-case characters ('A'..'Z', '0'..'9'), F1..F12 run on from VK_F1.
inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint16_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
inline constexpr std::uint16_t VK_F1 = 112;
using TShiftState = std::uint8_t;
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;

struct TFontSettings {
  std::string Name;
  std::int32_t Height = 0;
  std::int32_t Charset = 0;
  TColor Color = clWindowText;
  std::uint8_t Style = 0;
};

class TForm : public TWinControl {
 public:
  static inline const TClass Class{"TForm", &TWinControl::Class};
  explicit TForm(TComponent* owner, const TClass& cls = Class);
  ~TForm() override;

  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  bool AutoSize = false;
  TPosition Position = TPosition::poDesigned;
  TColor Color = clBtnFace;
  std::string Caption;
  TFontSettings Font;
  bool KeyPreview = false;
  bool OldCreateOrder = false;
  std::int32_t PixelsPerInch = 96;
  std::int32_t TextHeight = 13;

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDestroy;
  TKeyEvent OnKeyDown;

  // Draws on the client area of the window (created if need be).
  TCanvas* Canvas();
  void Show();
  void Hide();
  void Close();
  // Paints the background colour and the visible graphic controls.
  void Paint();

  void AfterConstruction();
  void BeforeDestruction() override;
  void HandleEvent(const native::TEvent& event);

 protected:
  HWND CreateWnd() override;

 private:
  TCanvas canvas_;
  HDC windowDc_ = nullptr;
  bool destroying_ = false;
};

class TApplication : public TComponent {
 public:
  static inline const TClass Class{"TApplication", &TComponent::Class};
  TApplication();
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first becomes the main form.
  // The reference is set before the form's create handler runs.
  template <class T>
  void CreateForm(T*& reference)
  {
    reference = nullptr;
    T* form = new T(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }
  // The full real path of the running executable (tests may set another).
  const std::string& ExeName() const { return exeName_; }
  void SetExeName(std::string path) { exeName_ = std::move(path); }
  void ShowException(const std::exception& error);

  // Parts of the loop, for tools that drive it step by step.
  void ShowMainForm();
  // One pass of the loop: the next waiting message, or else the idle step.
  void HandleMessage();
  // Handles every waiting message; returns false when none was waiting.
  bool ProcessMessages();
  // Runs the OnIdle handler as the idle step does and returns Done; an
  // exception from the handler is shown and leaves Done as it was.
  bool RunIdleHandler();

  TIdleEvent OnIdle;
  // The name the desktop shows for the application's windows (taskbar,
  // window lists); each form's own caption when empty.
  std::string Title;
  // The application's icon, read from the resource "MAINICON" when there is
  // one; every form's window shows it.
  TIcon Icon;

 private:
  void Dispatch(const native::TEvent& event);
  void Notification(TComponent* component, TOperation operation) override;

  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::string exeName_;
};

// How the program's windows show their client area on the desktop: every
// pixel a scale x scale block (1 to 8, nearest neighbour), or, full screen,
// centred on black at the largest integer scale that fits. What is drawn on a
// form keeps the form's client size. Call before the first window opens.
void SetWindowPresentation(std::int32_t scale, bool fullscreen);

// The application object of the program.
extern TApplication* Application;

// Makes the windows and audio of this process headless: windows keep their
// pixels in memory and show nowhere, audio goes nowhere. Call before the
// first window or audio device is opened.
void UseHeadlessMode();

}  // namespace platform
