// The end-of-match panels' leave flow by match kind, the result groups of
// the second layout, and the match restarter.
#include "game/panels/in_game_menu_panel.h"

#include <gtest/gtest.h>

#include "platform/net/network_manager.h"

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/panels/overlay_panels_config.h"
#include "game/names/scene_names.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/relay_trace.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace cfg = overlays;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
// Reads from the store RunLeaveFlow writes to; ProtectedPrefs is a different class and is not what
// these checks are about.
std::string Online(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }

// Gives each test a running engine and a controller with two players, which the leave flow and the
// panels look up by themselves.
class EndPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm = GameObject::New(S(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
    ControllerFields::Board(*gm).players.resize(2);
  }
  // Declared before `gm` so that it is built first and destroyed last; the controller reference is
  // then released while the engine still exists.
  platform::testing::ScopedEngine engine;
  Ref<GameManager> gm;
};

TEST_F(EndPanelsTest, TheLeaveFlowChoosesTheWayBackByMatchKind) {
  // The sound is on and no menu music exists in the match scene: the music
  // steps skip what is missing.
  platform::PlayerPrefs::SetString(S(app::AppManagerConfig::SoundSwitchKey), S(app::AppManagerConfig::BoolTrueText));
  // Covers the four combinations of the two flags. The destination follows map mode first, while
  // the state follows `online` alone.
  const struct {
    bool online, mapMode;
    std::string destination, state;
  } cases[] = {
      {false, false, S(cfg::kReturnToMenu), S(config::kMatchStateEndNow)},
      {false, true, S(scenes::kMapSceneName), S(config::kMatchStateEndNow)},
      // Online and in map mode: the map's branch, and no leave command.
      {true, true, S(scenes::kMapSceneName), S(config::kMatchStateEndWhenAlone)},
      // Online without a relay: the match state carries the leave.
      {true, false, "", S(config::kMatchStateEndWhenAlone)},
  };
  // The network manager that takes the request runs.
  GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
  // Without a manager the offline cases would load a scene at once and clear the destination, so
  // the expected values below depend on this.
  ASSERT_NE(platform::NetworkManager::singleton(), nullptr);
  for (const auto& c : cases) {
    ControllerFields::Seats(*gm).isOnline = c.online;
    ControllerFields::Seats(*gm).reportEligible = c.mapMode;
    // Cleared for each case, so a value left by the case before cannot satisfy the check.
    app::ProtectedPrefsCopy::SetString(S(config::kOnlineMatchStateKey), "");
    RunLeaveFlow(false);
    EXPECT_EQ(Online(config::kReturnDestinationKey), c.destination) << c.online << c.mapMode;
    EXPECT_EQ(Online(config::kOnlineMatchStateKey), c.state) << c.online << c.mapMode;
  }
}

TEST_F(EndPanelsTest, WithNoNetworkManagerAMatchOfThisDeviceLeavesAtOnce) {
  // The flow really loads these scenes here, so both names have to be registered; empty builders
  // are enough.
  for (std::string_view scene : {scenes::kMenuSceneName, scenes::kMapSceneName})
    platform::SceneManager::RegisterScene(S(scene), [] {});
  ASSERT_EQ(platform::NetworkManager::singleton(), nullptr);
  for (bool mapMode : {false, true}) {
    // The scene load of the first case took the controller away.
    if (gm == nullptr) {
      // The reference turns null when its object is destroyed, so the second case builds a new
      // controller.
      gm = GameObject::New(S(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
      ControllerFields::Board(*gm).players.resize(2);
    }
    ControllerFields::Seats(*gm).isOnline = false;
    ControllerFields::Seats(*gm).reportEligible = mapMode;
    app::ProtectedPrefsCopy::SetString(S(config::kOnlineMatchStateKey), "");
    RunLeaveFlow(false);
    // The scene change is given two frames to take effect before the active scene is read.
    platform::Engine::RunFrames(2);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, S(mapMode ? scenes::kMapSceneName : scenes::kMenuSceneName));
    // Nothing is left for a later network manager to act on.
    EXPECT_EQ(Online(config::kReturnDestinationKey), "");
    EXPECT_EQ(Online(config::kOnlineMatchStateKey), S(config::kMatchStateEnded));
  }
}

TEST_F(EndPanelsTest, WithTheSoundOnTheMenuMusicIsBroughtBack) {
  platform::PlayerPrefs::SetString(S(app::AppManagerConfig::SoundSwitchKey), S(app::AppManagerConfig::BoolTrueText));
  // The event is registered only if it is not there yet, so an earlier registration does no harm.
  if (!platform::RuntimeManager::HasEvent("event:/Music/Menu"))
    platform::RuntimeManager::RegisterEvent({"event:/Music/Menu", 10.0, true, {S(cfg::kReturnModeParameter)}});
  // The object must carry the configured name, because that is how the flow finds its emitter.
  auto menu = GameObject::New(S(cfg::kMenuMusicName))->AddComponent<platform::StudioEventEmitter>();
  menu->set_eventPath("event:/Music/Menu");
  platform::Engine::Step();
  // Shows that the emitter does not start by itself, so the playing state seen afterwards comes
  // from the flow.
  EXPECT_FALSE(menu->IsPlaying());
  ControllerFields::Seats(*gm).isOnline = false;
  ControllerFields::Seats(*gm).reportEligible = false;
  RunLeaveFlow(false);
  // Checked before another frame runs: with no network manager in this test the flow has also
  // asked for a scene load.
  EXPECT_TRUE(menu->IsPlaying());
}

TEST_F(EndPanelsTest, TheSecondLayoutShowsTheResultOfTheFirstPlayer) {
  for (bool out : {true, false}) {
    ControllerFields::Board(*gm).players[0].outFlag = out;
    auto object = GameObject::NewUI("EndPanelB");
    // Inactive while it is being set up: OnEnable picks the result group, so both groups must be
    // assigned before the object is activated.
    object->SetActive(false);
    auto panel = object->AddComponent<InGameMenuPanelResultGroups>();
    panel->outGroup = GameObject::NewUI("Out")->AddComponent<platform::CanvasGroup>();
    panel->standingGroup = GameObject::NewUI("Standing")->AddComponent<platform::CanvasGroup>();
    panel->outGroup->set_alpha(0.0f);
    panel->standingGroup->set_alpha(0.0f);
    object->SetActive(true);
    // Both groups were set to 0 above, so this also shows that just the matching one was raised.
    EXPECT_EQ(panel->outGroup->alpha(), out ? 1.0f : 0.0f);
    EXPECT_EQ(panel->standingGroup->alpha(), out ? 0.0f : 1.0f);
  }
  // Without its result groups it shows neither and still opens.
  auto object = GameObject::NewUI("EndPanelB");
  object->AddComponent<platform::CanvasGroup>();
  auto panel = object->AddComponent<InGameMenuPanelResultGroups>();
  // 30 frames of 0.02 s make 0.6 s: past the 0.25 s fade and still short of 0.75 s, when the
  // effect would be spawned.
  platform::Engine::RunFrames(30, 0.02f);
  EXPECT_NEAR(object->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f, 1e-4f);
}

TEST_F(EndPanelsTest, OnlineTheLeaveGoesToTheOtherDeviceThroughTheRelayInsteadOfTheMatchState) {
  const Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  // The leave goes out from the host's side, so the role and the local seat are set to match the
  // relay started above.
  app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
  ControllerFields::Seats(*gm).isOnline = true;
  ControllerFields::Seats(*gm).reportEligible = false;
  ControllerFields::Seats(*gm).localPlayer = 0;
  app::ProtectedPrefsCopy::SetString(S(config::kOnlineMatchStateKey), "");
  RunLeaveFlow(false);
  // The command must appear exactly once; a second one would fail the comparison.
  EXPECT_EQ(testing::RelayCommands(*relay, {"HandlePlayerLeft"}), std::vector<std::string>{"HandlePlayerLeft"});
  // Still empty because the relay took the leave, so the flow skipped writing the match state. The
  // destination below is empty too, but there because the online branch writes it so.
  EXPECT_EQ(Online(config::kOnlineMatchStateKey), "");
  EXPECT_EQ(Online(config::kReturnDestinationKey), "");
}

}  // namespace
}  // namespace game
