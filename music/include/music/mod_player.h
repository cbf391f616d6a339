// TModPlayer: a hidden panel that plays tracker modules (S3M, XM) through the
// music plug-in library. It creates one plug-in instance when it is built,
// attaches it to its own native window, and forwards load, position, play and
// stop requests to it. All playback state lives in the plug-in; the component
// asks for it when it needs it.
//
// At most one player may belong to one owner: a second one added to the same
// owner fails in its construction with "Only 1 ModPlayer allowed per form."
// before it has created a plug-in instance.
//
// Ownership: the player owns its plug-in instance from construction to
// destruction; destroying it ends the music, also after its window is gone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"

namespace music {

class TModPlayer : public platform::TCustomPanel {
 public:
  static inline const platform::TClass Class{"TModPlayer", &platform::TCustomPanel::Class};

  // The owner is taken to be a windowed control: it becomes the parent.
  explicit TModPlayer(platform::TComponent* owner, const platform::TClass& cls = Class);
  ~TModPlayer() override;

  void Notification(platform::TComponent* component, platform::TOperation operation) override;

  bool IsPlaying();
  // Stops playback if it runs, loads the file, sets the position to 0 and
  // remembers the name; neither the file nor the load is checked.
  void Load(const std::string& fileName);
  // Whether the plug-in took the file of the last Load as a module.
  bool Loaded() const { return FLoaded; }
  // Starts playback if the plug-in reports ready.
  void Play();
  void SetPosition(std::int32_t position);
  // Stops playback if the plug-in reports playing.
  void Stop();

  std::uint32_t PlugHandle() const { return FPlugHandle; }
  const std::string& FileName() const { return FFileName; }

  // The fixed parameter text handed to the plug-in.
  static constexpr const char* kParameters =
      "controls|stereo|loop|true|vucolor|#0000ff|bgcolor|#000000|vucolorhi|#ffffff|spcolor|#0000ff|spcolorhi|#ffff00";

 private:
  std::uint32_t FPlugHandle = 0;
  std::string FFileName;
  bool FLoaded = false;
};

}  // namespace music
