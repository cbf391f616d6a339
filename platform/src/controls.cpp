/*
 * Keeps the tree of controls, each control's bounds and the timers that run on the message loop. A
 * control's parent pointer and its parent's list change together in SetParent. A windowed control
 * makes its native window on the first call of Handle, and its parent's window with it. Timers
 * join one shared list when built and leave it when destroyed.
 */
#include "platform/controls.h"

#include <algorithm>

#include "native.h"
#include "platform/kernel.h"

namespace platform {

TControl::TControl(TComponent* owner, const TClass& cls) : TComponent(owner, cls) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* parent)
{
  if (parent == parent_) return;
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
}

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

TWinControl::TWinControl(TComponent* owner, const TClass& cls) : TControl(owner, cls) {}

TWinControl::~TWinControl()
{
  DestroyHandle();
  // Detaching before Free shortens the list on each pass, so the loop ends and the child's
  // destructor finds no parent.
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    last->SetParent(nullptr);
    Free(last);
  }
}

HWND TWinControl::Handle()
{
  if (!handle_) {
    handle_ = CreateWnd();
    native::SetDestroyHook(handle_, [this] { handle_ = nullptr; });
  }
  return handle_;
}

HWND TWinControl::CreateWnd() { return native::CreateChild(Parent() ? Parent()->Handle() : nullptr); }

void TWinControl::DestroyHandle()
{
  if (!handle_) return;
  HWND h = handle_;
  // Without the hook, destroying the window does not call back into a control that may itself be
  // going away.
  native::SetDestroyHook(h, nullptr);
  handle_ = nullptr;
  native::DestroyWindow(h);
}

void TImage::SetAutoSize(bool value)
{
  autoSize_ = value;
  if (autoSize_ && Picture.Graphic()) SetBounds(Left(), Top(), Picture.Width(), Picture.Height());
}

void TImage::LoadPicture(TStream& data)
{
  Picture.LoadFromData(data);
  SetAutoSize(autoSize_);
}

void TImage::Paint(TCanvas& canvas)
{
  if (Visible() && Picture.Graphic()) Picture.Graphic()->Draw(canvas, Left(), Top());
}

namespace {
std::vector<TTimer*>& Timers()
{
  static std::vector<TTimer*> timers;
  return timers;
}
}  // namespace

TTimer::TTimer(TComponent* owner, const TClass& cls) : TComponent(owner, cls), last_(GetTickCount())
{
  Timers().push_back(this);
}

TTimer::~TTimer()
{
  auto& list = Timers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TTimer::FireDueTimers()
{
  // By index, without a copy: the loop runs once per pass of the message loop
  // and must not allocate, and a handler may add or remove timers.
  const std::uint32_t now = GetTickCount();
  for (std::size_t i = 0; i < Timers().size(); ++i) {
    TTimer* t = Timers()[i];
    // The unsigned difference holds when the tick count wraps: last_ 0xFFFFFFF0 and now 0x10 give
    // 32.
    if (!t->Enabled || t->Interval == 0 || now - t->last_ < t->Interval) continue;
    // Stamped before the handler, so a handler that pumps messages does not fire this timer again
    // at once.
    t->last_ = now;
    if (t->OnTimer) t->OnTimer(t);
  }
}

std::uint32_t TTimer::TimeToNextTimer()
{
  const std::uint32_t now = GetTickCount();
  std::uint32_t next = kWaitForever;
  for (const TTimer* t : Timers()) {
    if (!t->Enabled || t->Interval == 0) continue;
    const std::uint32_t elapsed = now - t->last_;
    // With Interval 100, 30 ms elapsed leave 70; 130 ms give 0.
    next = std::min(next, elapsed >= t->Interval ? 0 : t->Interval - elapsed);
  }
  return next;
}

}  // namespace platform
