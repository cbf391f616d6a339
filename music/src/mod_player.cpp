/*
 * Passes each request on to the plug-in through the handle the constructor obtains and the
 * destructor gives back. Load stops a playing module first and then rewinds through SetPosition,
 * while Play and Stop ask the plug-in for its state before they act.
 */
#include "music/mod_player.h"

#include "platform/npmod32.h"
#include "platform/sysutils.h"

namespace music {

using namespace platform;

TModPlayer::TModPlayer(TComponent* owner, const TClass& cls) : TCustomPanel(owner, cls)
{
  SetParent(dynamic_cast<TWinControl*>(owner));
  SetVisible(false);
  SetBounds(0, 0, 400, 100);
  FPlugHandle = ModPlug_CreateEx(kParameters);
  try {
    ModPlug_SetWindow(FPlugHandle, Handle());
  } catch (...) {
    // The destructor does not run for a failed construction.
    if (FPlugHandle != 0) ModPlug_Destroy(FPlugHandle);
    throw;
  }
  FFileName.clear();
}

TModPlayer::~TModPlayer()
{
  if (FPlugHandle != 0) ModPlug_Destroy(FPlugHandle);
}

void TModPlayer::Notification(TComponent* component, TOperation operation)
{
  // The test against this lets the player's own insertion pass; the throw comes before the base
  // class handles the second player.
  if (component && component->InheritsFrom(TModPlayer::Class) && operation == TOperation::opInsert && component != this)
    throw Exception("Only 1 ModPlayer allowed per form.");
  TCustomPanel::Notification(component, operation);
}

// Just the low byte of the answer counts: 0x100 reads as false, 0x101 as true.
bool TModPlayer::IsPlaying() { return (ModPlug_IsPlaying(FPlugHandle) & 0xFF) != 0; }

void TModPlayer::Load(const std::string& fileName)
{
  if (IsPlaying()) ModPlug_Stop(FPlugHandle);
  FLoaded = (ModPlug_Load(FPlugHandle, fileName.c_str()) & 0xFF) != 0;
  SetPosition(0);
  FFileName = fileName;
}

void TModPlayer::Play()
{
  if ((ModPlug_IsReady(FPlugHandle) & 0xFF) != 0) ModPlug_Play(FPlugHandle);
}

void TModPlayer::SetPosition(std::int32_t position) { ModPlug_SetCurrentPosition(FPlugHandle, position); }

void TModPlayer::Stop()
{
  if (IsPlaying()) ModPlug_Stop(FPlugHandle);
}

}  // namespace music
