// The module player's calls into the plug-in, checked against the recording
// fake, and the one-player-per-owner rule.
#include <gtest/gtest.h>

#include <memory>

#include "music/mod_player.h"
#include "npmod32_fake.h"
#include "platform/forms.h"
#include "platform/sysutils.h"

using music::TModPlayer;
using Names = std::vector<std::string>;

namespace {

// The form owns every player the tests make with new, so the tests delete none themselves except
// where removal is the point. The fake's recorded calls and preset answers are shared by the whole
// process, so each test starts from a reset.
class ModPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    platform::UseHeadlessMode();
    fakeplug::Reset();
    // The fake hands out 42 as the instance handle, and the tests look for that number in later
    // calls.
    fakeplug::SetCreateResult(42);
    form = std::make_unique<platform::TForm>(nullptr);
    // The form is narrower than the player's default width of 400, so the width checked after
    // construction cannot have come from the form.
    form->ClientWidth = 100;
    form->ClientHeight = 100;
  }
  void TearDown() override { form.reset(); }

  // A player whose construction calls are already forgotten.
  TModPlayer* MakePlayer()
  {
    auto* player = new TModPlayer(form.get());
    // Only the recorded calls go; the answers preset in the fake stay as they are.
    fakeplug::Calls().clear();
    return player;
  }

  std::unique_ptr<platform::TForm> form;
};

}  // namespace

TEST_F(ModPlayerTest, ConstructionCreatesAndAttachesTheInstance)
{
  auto* player = new TModPlayer(form.get());
  // The order is fixed: the window call needs the handle that the create call returned.
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_CreateEx", "ModPlug_SetWindow"}));
  const auto& calls = fakeplug::Calls();
  EXPECT_EQ(calls[0].Text, TModPlayer::kParameters);
  // Pins the length, so that an edit to kParameters fails here although the comparison above would
  // still hold.
  EXPECT_EQ(calls[0].Text.size(), 109u);
  EXPECT_EQ(calls[1].Handle, 42u);
  EXPECT_EQ(calls[1].Value, reinterpret_cast<std::intptr_t>(player->Handle()));
  EXPECT_NE(player->Handle(), nullptr);
  EXPECT_TRUE(form->HandleAllocated());  // the parent's window came first
  EXPECT_EQ(player->PlugHandle(), 42u);
  EXPECT_EQ(player->FileName(), "");
  EXPECT_FALSE(player->Visible());
  EXPECT_EQ(player->Parent(), form.get());
  EXPECT_EQ(player->Left(), 0);
  EXPECT_EQ(player->Top(), 0);
  EXPECT_EQ(player->Width(), 400);
  EXPECT_EQ(player->Height(), 100);
}

TEST_F(ModPlayerTest, LoadStopsOnlyWhatPlays)
{
  TModPlayer* player = MakePlayer();
  player->Load("/music/a.s3m");
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_IsPlaying", "ModPlug_Load", "ModPlug_SetCurrentPosition"}));
  EXPECT_EQ(fakeplug::Calls()[1].Text, "/music/a.s3m");
  EXPECT_EQ(fakeplug::Calls()[2].Value, 0);
  EXPECT_EQ(player->FileName(), "/music/a.s3m");

  fakeplug::Calls().clear();
  // With a module playing, Stop comes between the question and the load, which moves the load from
  // index 1 to index 2.
  fakeplug::SetPlaying(1);
  player->Load("");
  EXPECT_EQ(fakeplug::CallNames(),
            (Names{"ModPlug_IsPlaying", "ModPlug_Stop", "ModPlug_Load", "ModPlug_SetCurrentPosition"}));
  // An empty name must reach the plug-in as an empty string, not as a null pointer.
  EXPECT_FALSE(fakeplug::Calls()[2].TextIsNull);
  EXPECT_EQ(fakeplug::Calls()[2].Text, "");
  EXPECT_EQ(player->FileName(), "");
}

TEST_F(ModPlayerTest, PlayAndStopAskFirst)
{
  TModPlayer* player = MakePlayer();
  player->Play();  // not ready
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_IsReady"}));

  fakeplug::Calls().clear();
  fakeplug::SetReady(1);
  player->Play();
  player->Play();  // already playing: asked again, started again
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_IsReady", "ModPlug_Play", "ModPlug_IsReady", "ModPlug_Play"}));

  fakeplug::Calls().clear();
  fakeplug::SetPlaying(0);
  player->Stop();
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_IsPlaying"}));
}

TEST_F(ModPlayerTest, OnlyTheLowEightBitsCount)
{
  TModPlayer* player = MakePlayer();
  // The low byte of 0x100 is 0, so this counts as not playing although the whole value is
  // non-zero; 0x101 has a low byte of 1 and counts as playing.
  fakeplug::SetPlaying(0x100);
  EXPECT_FALSE(player->IsPlaying());
  fakeplug::SetPlaying(0x101);
  EXPECT_TRUE(player->IsPlaying());
  fakeplug::Calls().clear();
  // The low byte is 0 again, so Play asks and goes no further.
  fakeplug::SetReady(0x7F00);
  player->Play();
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_IsReady"}));
}

TEST_F(ModPlayerTest, DestroyReleasesTheInstanceAfterTheWindowIsGone)
{
  new TModPlayer(form.get());
  fakeplug::Calls().clear();
  form.reset();
  EXPECT_EQ(fakeplug::CallNames(), (Names{"ModPlug_Destroy"}));
  EXPECT_EQ(fakeplug::Calls()[0].Handle, 42u);
}

namespace {
// Its class record names TModPlayer's as parent, so the one-per-owner rule has to recognise
// descendants, not just the exact class.
class DerivedPlayer final : public TModPlayer {
 public:
  static inline const platform::TClass Class{"DerivedPlayer", &TModPlayer::Class};
  explicit DerivedPlayer(platform::TComponent* owner) : TModPlayer(owner, Class) {}
};
}  // namespace

TEST_F(ModPlayerTest, OnePlayerPerOwner)
{
  TModPlayer* first = MakePlayer();
  // The first pass tries a plain TModPlayer, the second a DerivedPlayer.
  for (int derived = 0; derived < 2; ++derived) {
    fakeplug::Calls().clear();
    try {
      if (derived)
        new DerivedPlayer(form.get());
      else
        new TModPlayer(form.get());
      FAIL() << "second player accepted";
    } catch (const platform::Exception& e) {
      EXPECT_STREQ(e.what(), "Only 1 ModPlayer allowed per form.");
    }
    // Refused before it made an instance, and gone from the owner's list.
    EXPECT_TRUE(fakeplug::Calls().empty());
    // Fatal on failure, because the next line indexes the list.
    ASSERT_EQ(form->Components().size(), 1u);
    EXPECT_EQ(form->Components()[0], first);
  }
  // Another owner, another class, and removal are all fine.
  platform::TForm other(nullptr);
  EXPECT_NO_THROW(new TModPlayer(&other));
  EXPECT_NO_THROW(new platform::TTimer(form.get()));
  // Deleting the first player must come before the next line, which would otherwise be refused as
  // a second player on the same form.
  EXPECT_NO_THROW(delete first);
  EXPECT_NO_THROW(new TModPlayer(form.get()));
}
