// TForm1: the main window. It carries the background and the two sprite
// pictures, the music player and a disabled timer; its handlers set the
// animation up, start the music on the first activation, close on Escape and
// free the surfaces at the end.
//
// Ownership: the form owns its three surfaces (created by FormCreate, freed by
// FormDestroy) and, as their owner, its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "animation/bubble_field.h"
#include "dib/win_dib.h"
#include "music/mod_player.h"
#include "platform/forms.h"

namespace app {

struct TFormDescription;

class TForm1 : public platform::TForm {
 public:
  static inline const platform::TClass Class{"TForm1", &platform::TForm::Class};
  explicit TForm1(platform::TComponent* owner, const TFormDescription& description);
  explicit TForm1(platform::TComponent* owner);
  ~TForm1() override;

  // Components, set from the form description.
  platform::TImage* Image1 = nullptr;
  music::TModPlayer* ModPlayer1 = nullptr;
  platform::TImage* Image2 = nullptr;
  platform::TTimer* Timer2 = nullptr;
  platform::TImage* imgBubble = nullptr;
  platform::TImage* imgLogo = nullptr;

  void FormCreate(platform::TObject* sender);
  void FormActivate(platform::TObject* sender);
  void Timer2Timer(platform::TObject* sender);
  void FormDestroy(platform::TObject* sender);
  void DoAnimation(platform::TObject* sender, bool& done);
  void FormKeyDown(platform::TObject* sender, std::uint16_t& key, platform::TShiftState shift);

  std::uint32_t LastFrameTick = 0;
  bool Activated = false;
  animation::TBubbles Bubbles{};
  std::int32_t CentreX = 0;
  std::int32_t CentreY = 0;
  std::unique_ptr<dib::TWinDIB> BackBuffer;
  std::unique_ptr<dib::TWinDIB> BubbleSprite;
  std::unique_ptr<dib::TWinDIB> LogoSprite;
  std::uint32_t ReshuffleTick = 0;
  std::int32_t BubbleCount = 0;

  // Choices of the command line, set before the window is first shown.
  // The module to play instead of the one beside the executable, when set.
  std::string MusicFile;
  // The frame wait sleeps until the next frame is due instead of polling.
  bool LowPower = false;

 private:
  void ReadDescription(const TFormDescription& description);
};

// The main window of the running program.
extern TForm1* Form1;

}  // namespace app
