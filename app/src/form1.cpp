/*
 * Builds the main window from its description and runs the animation from the application's idle
 * calls. The constructor creates the components and connects the events; FormCreate then makes the
 * surfaces, copies the artwork into the sprites and installs DoAnimation as the idle handler. Each
 * idle call waits out the frame period and runs Timer2Timer, which composes into BackBuffer,
 * copies it to the window and reshuffles when due. FormActivate starts the music once.
 */
#include "app/form1.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "app/form_description.h"
#include "platform/embedded.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/sysutils.h"

namespace app {

using namespace platform;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner) : TForm1(owner, Form1Description()) {}

TForm1::TForm1(TComponent* owner, const TFormDescription& description) : TForm(owner, Class)
{
  ReadDescription(description);
}

TForm1::~TForm1() = default;

void TForm1::ReadDescription(const TFormDescription& d)
{
  Name = d.Name;
  SetBounds(d.Left, d.Top, d.ClientWidth, d.ClientHeight);
  BorderStyle = d.BorderStyle;
  ClientWidth = d.ClientWidth;
  ClientHeight = d.ClientHeight;
  AutoSize = d.AutoSize;
  Position = d.Position;
  Color = d.Color;
  Caption = d.Caption;
  Font = TFontSettings{d.FontName, d.FontHeight, d.FontCharset, d.FontColor, 0};
  OldCreateOrder = d.OldCreateOrder;
  PixelsPerInch = d.PixelsPerInch;
  TextHeight = d.TextHeight;

  // Handlers are not looked up by name: the description must name exactly the method connected
  // below, or construction fails. The name must not be null, which is why a timer's OnTimer is
  // tested first.
  auto handler = [](std::string_view name, std::string_view expected) {
    if (name != expected) throw Exception("Unknown event handler " + std::string(name));
  };
  handler(d.OnCreate, "FormCreate");
  handler(d.OnActivate, "FormActivate");
  handler(d.OnKeyDown, "FormKeyDown");
  handler(d.OnDestroy, "FormDestroy");
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };

  for (const TComponentDescription& c : d.Components) {
    const std::string_view name = c.Name;
    switch (c.Kind) {
      case TComponentKind::Image: {
        auto* image = new TImage(this);
        image->Name = c.Name;
        image->SetParent(this);
        image->SetBounds(c.Left, c.Top, c.Width, c.Height);
        image->SetVisible(c.Visible);
        image->Transparent = c.Transparent;
        image->SetAutoSize(c.AutoSize);
        if (c.Picture.ClassName) {
          const auto file = FindEmbedded(c.Picture.Asset);
          if (file.empty()) throw Exception(std::string("Missing picture ") + c.Picture.Asset);
          TMemoryStream data(MakePictureData(c.Picture.ClassName, {file.data(), file.size()}));
          image->LoadPicture(data);
        }
        // An image with another name is still created, but no field points to it.
        if (name == "Image1")
          Image1 = image;
        else if (name == "Image2")
          Image2 = image;
        else if (name == "imgBubble")
          imgBubble = image;
        else if (name == "imgLogo")
          imgLogo = image;
        break;
      }
      case TComponentKind::ModPlayer: {
        auto* player = new music::TModPlayer(this);
        player->Name = c.Name;
        player->SetBounds(c.Left, c.Top, c.Width, c.Height);
        if (name == "ModPlayer1") ModPlayer1 = player;
        break;
      }
      case TComponentKind::Timer: {
        auto* timer = new TTimer(this);
        timer->Name = c.Name;
        timer->Enabled = c.Enabled;
        timer->Interval = c.Interval;
        if (c.OnTimer) {
          handler(c.OnTimer, "Timer2Timer");
          timer->OnTimer = [this](TObject* sender) { Timer2Timer(sender); };
        }
        if (name == "Timer2") Timer2 = timer;
        break;
      }
    }
  }
  // Later handlers use Image2, the sprite images and ModPlayer1 without testing them, so an
  // incomplete description has to stop here.
  if (!Image1 || !Image2 || !imgBubble || !imgLogo || !ModPlayer1 || !Timer2)
    throw Exception("The form description lacks a component of the main window");
}

void TForm1::FormCreate(TObject*)
{
  LastFrameTick = GetTickCount();
  Activated = false;
  animation::InitBubbles(Bubbles);
  const animation::TPoint centre = animation::OrbitCentre(Image2->Width(), Image2->Height());
  CentreX = centre.X;
  CentreY = centre.Y;
  BackBuffer = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(static_cast<std::uint16_t>(Image2->Width()),
                                                                 static_cast<std::uint16_t>(Image2->Height()));
  BubbleSprite = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(static_cast<std::uint16_t>(imgBubble->Width()),
                                                                   static_cast<std::uint16_t>(imgBubble->Height()));
  LogoSprite = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(static_cast<std::uint16_t>(imgLogo->Width()),
                                                                 static_cast<std::uint16_t>(imgLogo->Height()));
  LogoSprite->SetAutoSize(true);
  LogoSprite->SetTransparent(true);
  BubbleSprite->SetTransparent(true);
  auto canvasOf = [](TImage* image) -> HDC {
    TBitmap* bitmap = image->Picture.Bitmap();
    return bitmap ? bitmap->Canvas()->Handle() : nullptr;
  };
  BitBlt(BubbleSprite->Canvas()->Handle(), 0, 0, imgBubble->Width(), imgBubble->Height(), canvasOf(imgBubble), 0, 0,
         SRCCOPY);
  BitBlt(LogoSprite->Canvas()->Handle(), 0, 0, imgLogo->Width(), imgLogo->Height(), canvasOf(imgLogo), 0, 0, SRCCOPY);
  // Follows the copy, which writes the sprite's pixels; the opacity of a single bubble comes
  // later, from SetOpacity in ComposeFrame.
  BubbleSprite->FillAlpha(255);
  // The 30 seconds start now, so until the first reshuffle all twenty bubbles move at the start
  // step.
  ReshuffleTick = GetTickCount();
  BubbleCount = animation::kBubbleCount;
  // Installed last, since DoAnimation needs the surfaces, positions and ticks set above.
  if (Application) Application->OnIdle = [this](TObject* sender, bool& done) { DoAnimation(sender, done); };
}

void TForm1::FormActivate(TObject*)
{
  if (Activated) return;
  // Set before loading, so a later activation does not start the music again, even if Load throws.
  Activated = true;
  if (!MusicFile.empty()) {
    ModPlayer1->Load(MusicFile);
    if (!ModPlayer1->Loaded())
      std::fprintf(stderr, "orbits: cannot play '%s': not a readable S3M or XM module; going on without music\n",
                   MusicFile.c_str());
    ModPlayer1->Play();
    // A chosen module replaces the installed one outright: if it cannot be read, song.s3m and
    // song.xm are not tried.
    return;
  }
  // The file names are appended directly, so the folder must end in a separator; without an
  // Application it is empty and the names are relative.
  const std::string folder = ExtractFilePath(Application ? Application->ExeName() : std::string{});
  if (FileExists(folder + "song.s3m"))
    ModPlayer1->Load(folder + "song.s3m");
  else
    ModPlayer1->Load(folder + "song.xm");
  ModPlayer1->Play();
}

void TForm1::Timer2Timer(TObject*)
{
  animation::ComposeFrame(Bubbles, BubbleCount, CentreX, CentreY, *BubbleSprite, *LogoSprite, *BackBuffer);
  BitBlt(Canvas()->Handle(), 0, 0, Image2->Width(), Image2->Height(), BackBuffer->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Comes after the copy to the window, so the blackened buffer is not shown bare: the next frame
  // draws onto it first.
  animation::ReshuffleBubbles(GetTickCount(), Bubbles, BubbleCount, ReshuffleTick, *BackBuffer);
}

void TForm1::DoAnimation(TObject*, bool& done)
{
  // The unsigned difference survives a wrap of the counter: from 0xFFFFFFF0 to 0x0000000A it is
  // 26, and the frame runs. With LowPower, 10 ms waited means a sleep of 15, and the loop tests
  // again in case the sleep was short.
  for (DWORD waited = GetTickCount() - LastFrameTick; waited < animation::kFramePeriod;
       waited = GetTickCount() - LastFrameTick)
    if (LowPower) SleepFor(animation::kFramePeriod - waited);
  Timer2Timer(Timer2);
  // Stamped after the frame, so the period runs from its end: when a frame takes 10 ms, the next
  // starts at least 35 ms after it began.
  LastFrameTick = GetTickCount();
  done = false;
}

void TForm1::FormKeyDown(TObject*, std::uint16_t& key, TShiftState)
{
  if (key == VK_ESCAPE) Close();
}

// No frame may run after this, as Timer2Timer dereferences all three surfaces.
void TForm1::FormDestroy(TObject*)
{
  BackBuffer.reset();
  BubbleSprite.reset();
  LogoSprite.reset();
}

}  // namespace app
