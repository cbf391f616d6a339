// Controls of the framework: the control base, windowed controls with native
// handles, the panel, the picture control and the timer component.
//
// Contract:
// - A control's Parent is a windowed control that lists it among its
//   Controls; destroying a windowed control first destroys its native window
//   (with its children's) and then the controls it parents, last first.
// - A windowed control's native handle is created on first request (Handle),
//   its parent's first if that does not exist yet. When the window goes away
//   with its parent's, HandleAllocated becomes false; the control never makes
//   a new one by itself.
// - TImage paints its picture at its own position on its parent's canvas when
//   it is visible; with AutoSize its size follows its picture.
// - TTimer: while Enabled, the application's message loop calls OnTimer each
//   time Interval milliseconds have passed, also while it waits for input: the
//   wait ends when the next timer is due.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes.h"
#include "platform/gdi.h"
#include "platform/graphics.h"

namespace platform {

class TWinControl;

class TControl : public TComponent {
 public:
  static inline const TClass Class{"TControl", &TComponent::Class};
  explicit TControl(TComponent* owner, const TClass& cls = Class);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  // Graphic controls draw themselves on their parent's canvas.
  virtual void Paint(TCanvas&) {}

 private:
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  std::int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class TWinControl : public TControl {
 public:
  static inline const TClass Class{"TWinControl", &TControl::Class};
  explicit TWinControl(TComponent* owner, const TClass& cls = Class);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  const std::vector<TControl*>& Controls() const { return controls_; }

 protected:
  // Makes the native window; the default is a child window of the parent's.
  virtual HWND CreateWnd();
  void DestroyHandle();

 private:
  friend class TControl;
  HWND handle_ = nullptr;
  std::vector<TControl*> controls_;
};

class TCustomPanel : public TWinControl {
 public:
  static inline const TClass Class{"TCustomPanel", &TWinControl::Class};
  explicit TCustomPanel(TComponent* owner, const TClass& cls = Class) : TWinControl(owner, cls) {}
};

class TImage : public TControl {
 public:
  static inline const TClass Class{"TImage", &TControl::Class};
  explicit TImage(TComponent* owner, const TClass& cls = Class) : TControl(owner, cls) {}

  TPicture Picture;
  bool Transparent = false;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // Reads the picture value and, with AutoSize, takes its size.
  void LoadPicture(TStream& data);
  void Paint(TCanvas& canvas) override;

 private:
  bool autoSize_ = false;
};

class TTimer : public TComponent {
 public:
  static inline const TClass Class{"TTimer", &TComponent::Class};
  explicit TTimer(TComponent* owner, const TClass& cls = Class);
  ~TTimer() override;

  bool Enabled = true;
  std::uint32_t Interval = 1000;
  TNotifyEvent OnTimer;

  // Called by the message loop; fires OnTimer when due.
  static void FireDueTimers();
  // Milliseconds until the first enabled timer is due (0 when one is due
  // now), or kWaitForever when no timer is enabled.
  static std::uint32_t TimeToNextTimer();

 private:
  std::uint32_t last_;
};

}  // namespace platform
