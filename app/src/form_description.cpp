#include "app/form_description.h"

namespace app {

namespace {

using platform::TFormBorderStyle;
using platform::TPosition;
constexpr std::int32_t kDefaultCharset = 1;

// One row per component and one line per group of fields, as the form
// description reads.
// clang-format off
constexpr TComponentDescription kComponents[] = {
    // Name        Kind                       Left Top  Width Height Visible AutoSize Transparent Picture
    {"Image1", TComponentKind::Image, 0, 0, 600, 450, true, true, false, {"TJPEGImage", "background.jpg"}, false, 0, nullptr},
    {"Image2", TComponentKind::Image, 0, 16, 481, 337, true, false, false, {nullptr, nullptr}, false, 0, nullptr},
    {"imgBubble", TComponentKind::Image, 320, 352, 64, 64, false, true, true, {"TBitmap", "bubble.bmp"}, false, 0, nullptr},
    {"imgLogo", TComponentKind::Image, 32, 372, 178, 41, false, true, true, {"TBitmap", "logo.bmp"}, false, 0, nullptr},
    {"ModPlayer1", TComponentKind::ModPlayer, 176, 280, 168, 60, false, false, false, {nullptr, nullptr}, false, 0, nullptr},
    {"Timer2", TComponentKind::Timer, 0, 0, 0, 0, false, false, false, {nullptr, nullptr}, false, 100, "Timer2Timer"},
};

constexpr TFormDescription kForm1{
    "Form1",
    219, 150,  // stored position; poScreenCenter places the window instead
    TFormBorderStyle::bsNone,
    600, 450,
    true,
    TPosition::poScreenCenter,
    platform::clBtnFace,
    "Form1",
    "MS Sans Serif", -11, kDefaultCharset, platform::clWindowText,
    false,
    96, 13,
    "FormCreate", "FormActivate", "FormKeyDown", "FormDestroy",
    kComponents,
};

// clang-format on

}  // namespace

const TFormDescription& Form1Description() { return kForm1; }

}  // namespace app
