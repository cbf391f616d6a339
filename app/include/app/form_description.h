// The main window's form description: its settings and its components, in
// the order in which they are created. It is data: the form reads it when it
// is created, and nothing else says how the window is laid out.
#pragma once

#include <cstdint>
#include <span>

#include "platform/forms.h"

namespace app {

enum class TComponentKind { Image, ModPlayer, Timer };

struct TPictureValue {
  const char* ClassName;  // the graphic class that reads the file
  const char* Asset;      // the embedded file
};

struct TComponentDescription {
  const char* Name;
  TComponentKind Kind;
  std::int32_t Left, Top, Width, Height;
  bool Visible;
  bool AutoSize;
  bool Transparent;
  TPictureValue Picture;  // ClassName null: no picture
  // Timers only.
  bool Enabled;
  std::uint32_t Interval;
  const char* OnTimer;
};

struct TFormDescription {
  const char* Name;
  std::int32_t Left, Top;
  platform::TFormBorderStyle BorderStyle;
  std::int32_t ClientWidth, ClientHeight;
  bool AutoSize;
  platform::TPosition Position;
  platform::TColor Color;
  const char* Caption;
  const char* FontName;
  std::int32_t FontHeight;
  std::int32_t FontCharset;
  platform::TColor FontColor;
  bool OldCreateOrder;
  std::int32_t PixelsPerInch, TextHeight;
  const char* OnCreate;
  const char* OnActivate;
  const char* OnKeyDown;
  const char* OnDestroy;
  std::span<const TComponentDescription> Components;
};

const TFormDescription& Form1Description();

}  // namespace app
