// The relay lookup, the sound senders and the one-shot sound, the
// synchronised int between two devices, and the begin of a match.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "classlib/log.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/records/card_names.h"
#include "game/names/network_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/start_config.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/model/presentation_state.h"
#include "match/game_match.h"
#include "game/model/board_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using C = app::AppManagerConfig;

constexpr const char* kSound = "event:/Board/Place";

// Writes the switch and the volume to the same two places PlaySoundOneShot reads them from. The
// event is registered even with the sound off, so that a silent result is due to the switch and
// not to an unknown event.
void SoundOn(bool on, float volume) {
  app::ProtectedPrefs::Store().Backend().SetString(std::string(C::SoundSwitchKey),
                                                   std::string(on ? C::BoolTrueText : C::BoolFalseText));
  app::ProtectedPrefs::SetFloat(std::string(C::SoundVolumeKey), volume);
  platform::RuntimeManager::RegisterEvent({kSound, 0.5, false, {}});
}

// Stored settings belong to the device that is running, so the tests with two devices have to call
// this inside that device's Run.
void StoreRole(std::string_view role) {
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(role));
}

// --- the one-shot sound ----------------------------------------------------

class SoundTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
};

TEST_F(SoundTest, PlaysOnlyWithTheSwitchOnAtTheStoredVolume) {
  SoundOn(false, 0.7f);
  GameManager::PlaySoundOneShot(kSound);
  EXPECT_EQ(platform::RuntimeManager::Count("create", kSound), 0u);

  // A volume of 0 is not a second off switch: the event must still be created and started.
  SoundOn(true, 0.0f);
  GameManager::PlaySoundOneShot(kSound);
  EXPECT_EQ(platform::RuntimeManager::Count("create", kSound), 1u);
  EXPECT_EQ(platform::RuntimeManager::StartedPaths(), std::vector<std::string>{kSound});
  // Starts as false, so the test also fails if the volume is never set. With several calls the
  // last one decides.
  bool volumeZero = false;
  for (const auto& call : platform::RuntimeManager::Calls())
    if (call.op == "setVolume") volumeZero = call.value == 0.0f;
  EXPECT_TRUE(volumeZero);
}

TEST_F(SoundTest, AnEventTheAudioProjectLacksIsRefusedAndLogged) {
  SoundOn(true, 1.0f);
  classlib::LogCapture log;
  EXPECT_NO_THROW(GameManager::PlaySoundOneShot("event:/No/Such/Event"));
  // The path is looked up before an instance is created, so a refused event leaves no create call
  // behind.
  EXPECT_EQ(platform::RuntimeManager::Count("create"), 0u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "event:/No/Such/Event"));
}

TEST_F(SoundTest, SendersWithoutARelaySendNothingAndSaySo) {
  StoreRole(config::kHostRole);
  // A tagged object that is not connected anywhere.
  auto player = GameObject::New("Player");
  player->set_tag(std::string(config::kPlayerTag));
  player->AddComponent<platform::NetworkIdentity>();
  auto relay = player->AddComponent<NetworkRelay>();
  // The tag, the component and the host role are all in place, so it is the lack of a running
  // connection that makes the lookup return null.
  EXPECT_EQ(GameManager::FindLocalRelay(), nullptr);
  classlib::LogCapture log;
  GameManager::SendPlaySound(kSound);
  GameManager::SendClearCellHighlights();
  // Shows that no command reached the relay, where the log check alone would prove only that a
  // warning was written.
  EXPECT_TRUE(relay->trace().empty());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "no local relay"));
}

// --- two devices -----------------------------------------------------------

Ref<GameObject> RelayPrefab() {
  // The tag matters as much as the relay component, because the controller finds its relay by
  // searching for tagged objects. The prefab is registered on both devices, since each creates its
  // own copies of the two players.
  platform::Resources::RegisterPrefab("Net/RelayPlayer", [] {
    auto go = GameObject::New("Player");
    go->set_tag(std::string(config::kPlayerTag));
    go->AddComponent<platform::NetworkIdentity>();
    go->AddComponent<NetworkRelay>();
    return go;
  });
  return platform::Resources::Load<GameObject>("Net/RelayPlayer");
}

// Runs a host and a guest in one process, joined by an in-memory network. Lookups and settings
// answer for the device that is current, so what concerns a device goes through its Run. Index 0
// is the host and 1 the guest, in managers and controllers alike.
class TwoDeviceRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto* d : {&host.device(), &guest.device()}) {
      d->Run([&] {
        // Chosen on both devices before either starts its network, so that they meet in the shared
        // in-memory network.
        platform::NetworkTransport::UseMemoryNetwork(&network);
        auto m = GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
        m->playerPrefab = RelayPrefab();
        m->networkAddress = "127.0.0.1";
        m->networkPort = 7100;
        auto controller = GameObject::New(std::string(match::GameMatch::kControllerObjectName));
        controllers.push_back(controller->AddComponent<GameManager>());
        managers.push_back(m);
      });
    }
    // The roles are stored before the wait below, which cannot end until the guest's lookup
    // succeeds, and that lookup reads the role.
    host->Run([&] { StoreRole(config::kHostRole); });
    guest->Run([&] { StoreRole(config::kClientRole); });
    ASSERT_NE(host->Run([&] { return managers[0]->StartHost(); }), nullptr);
    guest->Run([&] { managers[1]->StartClient(); });
    // The set-up is finished once the guest sees both player objects and one of them is its own
    // relay. A test that sent a command earlier could find no relay to send it through.
    ASSERT_TRUE(StepUntil([&] {
      return guest->Run([] { return GameObject::FindGameObjectsWithTag(config::kPlayerTag).size() == 2; }) &&
             guest->Run([] { return GameManager::FindLocalRelay() != nullptr; });
    }));
  }
  // Asks before each pair of steps, so a condition that already holds costs no frame, and once
  // more after the last pair. The host steps before the guest. Returns false if the condition
  // still fails after maxFrames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 500) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      host->Step();
      guest->Step();
    }
    return done();
  }

  platform::testing::ScopedDevice host{"host"};
  platform::testing::ScopedDevice guest{"guest"};
  platform::net::MemoryNetwork network;
  std::vector<Ref<platform::NetworkManager>> managers;
  std::vector<Ref<GameManager>> controllers;  // host's, guest's
};

TEST_F(TwoDeviceRelayTest, EachDeviceFindsARelayOnlyForItsStoredRole) {
  guest->Run([] {
    auto relay = GameManager::FindLocalRelay();
    // A failed ASSERT leaves just this lambda, which is enough to keep the null relay from being
    // used in the next check.
    ASSERT_NE(relay, nullptr);
    // The host's player on the guest has no connection to the server.
    EXPECT_TRUE(relay->isLocalPlayer());
  });
  host->Run([] {
    auto relay = GameManager::FindLocalRelay();
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(relay->isServer());
    EXPECT_NE(relay->connectionToClient(), nullptr);
  });
  // A role that is neither value finds nothing, though relays exist.
  for (auto* d : {&host.device(), &guest.device()}) {
    d->Run([] {
      StoreRole("spectator");
      EXPECT_EQ(GameManager::FindLocalRelay(), nullptr);
    });
  }
  // The guest with the host's role: its relays run on no server.
  guest->Run([] {
    StoreRole(config::kHostRole);
    EXPECT_EQ(GameManager::FindLocalRelay(), nullptr);
  });
}

TEST_F(TwoDeviceRelayTest, ASoundSentByTheGuestPlaysOnBothDevices) {
  // Each device checks its own switch and its own registered events, so both need the sound set
  // up, not just the sender.
  for (auto* d : {&host.device(), &guest.device()}) d->Run([] { SoundOn(true, 0.5f); });
  guest->Run([] { GameManager::SendPlaySound(kSound); });
  auto started = [](platform::Device& d) {
    return d.Run([] { return platform::RuntimeManager::Count("start", kSound); });
  };
  // Expects a count of exactly one on each side: the guest that sent the sound must not hear it a
  // second time.
  ASSERT_TRUE(StepUntil([&] { return started(*host) == 1 && started(*guest) == 1; }));
}

TEST_F(TwoDeviceRelayTest, EveryDeviceThatFinishesItsStartUpCountsOnTheHost) {
  host->Run([&] { controllers[0]->SetSyncedInt(0); });
  guest->Run([] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  // The guest's command has to cross the network, so frames are stepped until the host has counted
  // it. The host's own command below takes effect at once and is checked without a step.
  ASSERT_TRUE(StepUntil([&] { return host->Run([&] { return controllers[0]->SyncedInt(); }) == 1; }));
  host->Run([] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  EXPECT_EQ(host->Run([&] { return controllers[0]->SyncedInt(); }), 2);
  // The guest's controller takes the host's value from the bytes the host
  // writes for its dirty state.
  const std::vector<uint8_t> bytes = host->Run([&] {
    // This is the bit SetSyncedInt passes to SetSyncVar. Without it the partial write below would
    // carry no value.
    EXPECT_EQ(controllers[0]->syncVarDirtyBits(), 1u);
    platform::NetworkWriter w;
    EXPECT_TRUE(controllers[0]->OnSerialize(w, false));
    return w.ToArray();
  });
  guest->Run([&] {
    platform::NetworkReader r(bytes);
    // The second argument has to match the one given to OnSerialize, because a full first state
    // and a later change are laid out differently.
    controllers[1]->OnDeserialize(r, false);
    EXPECT_EQ(controllers[1]->SyncedInt(), 2);
  });
}

// --- the begin of a match ---------------------------------------------------

class BeginMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "");
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "");
    // Cleared after StartMatch, so that the names a test reads are those of routines it started
    // itself.
    StartedEffectRoutines().clear();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& r : StartedEffectRoutines()) names.push_back(r.name);
    return names;
  }
  Ref<GameObject> NoDescentMarker() { return GameObject::New(std::string(config::kNoDescentObjectName)); }
  // Counts introductions by the hint call made in their first step, so a started introduction
  // shows up before any frame has run.
  static int IntroStarts() {
    return testing::PresentationCalls::Get().Count("ShowHint:" + std::string(routines::start::kIntroHint) + ":0");
  }
  testing::ControllerFixture fx;
};

TEST_F(BeginMatchTest, ClearsTheBoardInOrderThenStartsOneIntroduction) {
  // Both are filled beforehand, so that the checks for emptiness at the end prove they were
  // cleared.
  ControllerFields::Presentation(fx.gm()).markerObjects.push_back(GameObject::New("Marker"));
  ControllerFields::Presentation(fx.gm()).outcomeCache["c3"] = true;
  auto leftover = GameObject::New(std::string(config::kLeftoverObjectName));
  fx.gm().BeginMatch(false);
  // The names are those the routines are recorded under, in the order BeginMatch starts them.
  // DestroyTaggedG is DestroySelectionMarkers and stands here twice because it is started twice.
  // Reordering the calls in BeginMatch means reordering this list.
  const std::vector<std::string> expected = {
      "StopAllEffectParticleLoops", "DestroyCellIndicatorsA",   "FadeOutTaggedParticlesD",
      "DestroyTaggedE",             "DestroyCellIndicatorsC",   "DestroyTaggedF",
      "DestroyTaggedG",             "DestroyTaggedC",           "DestroyTaggedG",
      "DestroyTaggedH",             "DestroyTaggedA",           "DestroyTaggedB",
      "ReplaceTaggedWithEffectB",   "DestroyTaggedD",           "DismissAllFloatingLabels",
      "DestroyAllOfTypeB",          "DestroyAllScreenFollowers", "FadeOutTaggedParticlesC",
      "FadeOutTaggedParticlesB",    "ReplaceTaggedWithEffectA"};
  EXPECT_EQ(Names(), expected);
  // The introduction has begun: its first step hides the intro hint.
  EXPECT_EQ(IntroStarts(), 1);
  for (const auto& r : StartedEffectRoutines()) {
    // These are the routines BeginMatch starts with true, and the recorded flag shows that the
    // argument arrived.
    if (r.name.starts_with("FadeOut") || r.name.starts_with("Replace")) {
      EXPECT_TRUE(r.flag) << r.name;
    }
  }
  EXPECT_TRUE(fx.gm().Presentation().markerObjects.empty());
  EXPECT_TRUE(fx.gm().Presentation().outcomeCache.empty());
  // The object goes away with the end of the frame, so one step is needed before its reference
  // tests as false.
  platform::Engine::Step();
  EXPECT_FALSE(leftover);
}

TEST_F(BeginMatchTest, TheForwarderSwapsSeats) {
  app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "First");
  app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "Second");
  fx.gm().BeginMatchForwarder();
  EXPECT_EQ(IntroStarts(), 1);
  // The swap is not done when the call returns: the introduction first waits for quiet frames, and
  // five frames are enough for it to get through.
  platform::Engine::RunFrames(5);
  // The introduction swapped the two people's stored card choices.
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kCardKeyFirst)), "Second");
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kCardKeySecond)), "First");
}

TEST_F(BeginMatchTest, TheNoDescentMarkerHidesWhenTheCardIsHeldOrStoredForEitherSeat) {
  struct Case {
    const char* what;
    bool held, first, second, hidden;
  };
  const Case cases[] = {{"nobody", false, false, false, false},
                        {"held by a player", true, false, false, true},
                        {"first seat's choice", false, true, false, true},
                        {"second seat's choice", false, false, true, true}};
  const std::string card(cards::NoDescentCard.name());
  for (const Case& c : cases) {
    // A new marker is made for each case and destroyed at its end, because BeginMatch only hides
    // it and a marker left over could be found by the next case.
    auto marker = NoDescentMarker();
    ControllerFields::Board(fx.gm()).players[1].cardName = c.held ? card : "";
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), c.first ? card : "");
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), c.second ? card : "");
    fx.gm().BeginMatch(false);
    EXPECT_EQ(!marker->activeSelf(), c.hidden) << c.what;
    platform::Object::DestroyImmediate(marker);
  }
  // A choice stored by the card choice itself (as a peer's pick through the
  // relay is) is the one the match begin reads, before any seat holds it.
  for (const char* key : {"first", "second"}) {
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "");
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "");
    auto marker = NoDescentMarker();
    ASSERT_TRUE(fx.gm().StoreCardChoice(std::string(key[0] == 'f' ? config::kCardKeyFirst : config::kCardKeySecond), card));
    // Clears the held names after the choice is stored, so that only the stored value can be what
    // hides the marker.
    for (PlayerState& p : ControllerFields::Board(fx.gm()).players) p.cardName.clear();
    fx.gm().BeginMatch(false);
    EXPECT_FALSE(marker->activeSelf()) << key;
    platform::Object::DestroyImmediate(marker);
  }
}

TEST_F(BeginMatchTest, TheSweepEndsAFrameLaterAndTheIntroductionOnceTheBoardIsQuiet) {
  platform::Coroutine clean = fx.gm().StartCoroutine(BoardEffects::DestroySelectionMarkers());
  platform::Coroutine intro = fx.gm().StartCoroutine(game::GameManager::RoutineSteps::MatchIntroRoutine(fx.gm(), true));
  // The sweep is recorded already, before any frame, because StartCoroutine runs the first step at
  // once. The introduction adds no effect routine in its own first step.
  EXPECT_EQ(Names(), (std::vector<std::string>{"DestroyTaggedG"}));
  EXPECT_TRUE(clean.running());
  EXPECT_TRUE(intro.running());
  // After two frames the sweep has ended and the introduction has not; after two more it has ended
  // too. An extra wait in either routine would break these counts.
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(clean.running());
  EXPECT_TRUE(intro.running());  // two quiet frames, then its work, then one frame
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(intro.running());
}

// --- leaving and the value label ---------------------------------------------

TEST(SessionEndTest, EachHandlerLogsAndReturnsToTheMenu) {
  platform::testing::ScopedEngine engine;
  platform::SceneManager::RegisterScene(std::string(config::kMenuSceneName), [] { GameObject::New("MenuRoot"); });
  platform::SceneManager::RegisterScene("Match", [] {
    GameObject::New(std::string(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
  });
  const std::function<void(GameManager&)> handlers[] = {
      [](GameManager& gm) { game::GameManager::MatchSteps::OnNetworkSessionEnded(gm, nullptr); },
      [](GameManager& gm) { game::GameManager::MatchSteps::OnNetworkSessionLost(gm, nullptr); },
      [](GameManager& gm) { game::GameManager::MatchSteps::OnNetworkSessionClosed(gm); }};
  const std::string_view texts[] = {config::kSessionEndedText, config::kSessionLostText,
                                    config::kSessionClosedText};
  // Each round loads the match scene again, because the handler of the round before has replaced
  // it with the menu. The index pairs a handler with the text it must log.
  for (int i = 0; i < 3; ++i) {
    platform::SceneManager::LoadScene("Match");
    // A loaded scene becomes active with the next step, so the controller can be looked up only
    // after it. The same holds for the menu scene below.
    platform::Engine::Step();
    auto gm = GameObject::Find(match::GameMatch::kControllerObjectName)->GetComponent<GameManager>();
    classlib::LogCapture log;
    handlers[i](*gm);
    platform::Engine::Step();
    EXPECT_TRUE(log.Contains(texts[i])) << i;
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, config::kMenuSceneName) << i;
    EXPECT_FALSE(GameObject::Find(match::GameMatch::kControllerObjectName)) << i;
  }
}

TEST(ValuePanelTest, TheLabelShowsTheSlidersValue) {
  testing::ControllerFixture fx;
  auto root = GameObject::New(std::string(config::kInterfaceRootName));
  auto label = GameObject::New(std::string(config::kValueLabelName));
  // The label and the slider are made children of the interface root, because SetupValuePanel
  // looks for them under that object and not in the whole scene.
  label->transform()->SetParent(root->transform());
  auto text = label->AddComponent<platform::Text>();
  auto sliderObject = GameObject::New(std::string(config::kValueSliderName));
  sliderObject->transform()->SetParent(root->transform());
  auto slider = sliderObject->AddComponent<platform::Slider>();
  // 0.25 is exact as a float, so the expected text needs no allowance for rounding.
  slider->set_value(0.25f);
  fx.gm().SetupValuePanel();
  EXPECT_EQ(text->text(), "0.25");
}

}  // namespace
}  // namespace game
