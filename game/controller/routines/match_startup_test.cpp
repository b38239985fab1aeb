// The start of a match as the player meets it: the match scene loads, the
// start-up panel appears, the match begins, the introduction clears the
// board and runs the start-up, and the per-frame update shows the first
// prompt. Also the start-up's parts on their own: the stored players and
// seats, the analysis mode, the seasonal period and the start countdown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/controller_fields.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/board_object_names.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_log.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/match_scene_start.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/panels/card_info_panel.h"
#include "app/localization/localization.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/effects/message_popup.h"
#include "game/panels/panel_fader.h"
#include "match/game_match.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/device.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "platform/services/notifications.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace st = routines::start;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
std::string PlayerKey(int n, std::string_view suffix) { return S(config::kPlayerTag) + std::to_string(n) + S(suffix); }

Ref<CardInfoPanel> CardPanel(int n) {
  const Ref<GameObject> object = GameObject::Find("PlayerCardPanel" + std::to_string(n));
  return object != nullptr ? object->GetComponent<CardInfoPanel>() : nullptr;
}

class MatchStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An offline match of two people, as the set-up screens store it.
    Store(config::kPlayModeKey, config::kOfflinePlayMode);
    Store(board_config::kAnalysisFlagKey, app::prefs::kModeFlagOff);
    Store(st::kPlayerCountKey, "2");
    Store(PlayerKey(1, st::kPlayerNameSuffix), "Ann");
    Store(PlayerKey(1, st::kPlayerColourSuffix), "255128000");
    Store(PlayerKey(1, config::card_actions::kComputerModeKeySuffix), "Person");
    Store(PlayerKey(2, st::kPlayerNameSuffix), "Ben");
    Store(PlayerKey(2, st::kPlayerColourSuffix), "000128255");
    Store(PlayerKey(2, config::card_actions::kComputerModeKeySuffix), "Person");
    Store(st::kRandomSeatKey, st::kSwitchOffText);
    Store(st::kReportEligibleKey, app::prefs::kModeFlagOff);
    Store(st::kReporterEmailKey, "ann@example.org");
    Store(config::kCardKeyFirst, "");
    Store(config::kCardKeySecond, "");
    platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), S(config::kSoundOnValue));
    scenes::RegisterMatchScene();
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // These tests begin their matches themselves: the scene's own first
    // match stays off, switched off as the scene loads (before its Start).
    const int listener = platform::SceneManager::AddSceneLoadedListener([](const platform::Scene&, auto) {
      const Ref<GameObject> controller = GameObject::Find(match::GameMatch::kControllerObjectName);
      controller->GetComponent<scenes::MatchSceneStart>()->set_enabled(false);
    });
    platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
    platform::Engine::RunFrames(2);  // the scene loads and starts at the end of the first
    platform::SceneManager::RemoveSceneLoadedListener(listener);
    const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
    ASSERT_TRUE(object);
    gm = object->GetComponent<GameManager>();
    ASSERT_TRUE(gm);
    // The card panel of the scene's start has been dismissed (its hide
    // routine has run): input waits only for the controller from now on.
    GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
  }
  void TearDown() override { GameManager::logWriter().Close(); }

  // Frames until the per-frame update has shown the first prompt.
  bool StepToFirstPrompt(int maxFrames = 120) {
    for (int i = 0; i < maxFrames && !gm->setup.firstPromptShown; ++i) platform::Engine::Step();
    return gm->setup.firstPromptShown;
  }

  platform::testing::ScopedEngine engine;
  Ref<GameManager> gm;
};

TEST_F(MatchStartTest, FromTheSceneLoadToTheFirstPrompt) {
  // The scene's start: the start-up panel slides in with the stored e-mail.
  const Ref<GameObject> panel = gm->Presentation().startupPanel;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->GetComponent<MessagePopup>()->ShownText(), st::kStartupPanelMessage);
  platform::Engine::RunFrames(70);
  EXPECT_EQ(panel->transform()->Find(st::kEmailFieldName)->GetComponent<platform::InputField>()->text(),
            "ann@example.org");
  EXPECT_NEAR(panel->GetComponent<platform::RectTransform>()->anchoredPosition().y, st::kStartupPanelY, 1e-3);

  // A stale worker piece and marker of an earlier match are on the board.
  auto stale = GameObject::New("OldWorker");
  stale->set_tag(config::WorkerName(2, 3));
  auto oldMark = GameObject::New("OldMark");
  oldMark->set_tag(S(st::kIntroSweepTagsAfterSwap[0]));

  gm->BeginMatch(false);
  ASSERT_TRUE(StepToFirstPrompt());
  // The match's introduction closed the start-up panel: it slides away.
  EXPECT_TRUE(panel == nullptr || panel->GetComponent<MessagePopup>()->closing);
  platform::Engine::RunFrames(70);
  EXPECT_FALSE(panel);

  // The introduction cleared the board and the start-up made the players.
  EXPECT_FALSE(stale);
  EXPECT_FALSE(oldMark);
  ASSERT_EQ(gm->Board().players.size(), 2u);
  EXPECT_EQ(gm->Board().players[0].displayName, "Ann");
  EXPECT_EQ(gm->Board().players[1].displayName, "Ben");
  EXPECT_NEAR(gm->Board().players[0].colour.g, 128.0f / 255.0f, 1e-6);
  EXPECT_NEAR(gm->Board().players[1].colour.b, 1.0f, 1e-6);
  EXPECT_FALSE(gm->Board().players[0].isComputer || gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->Board().players[0].workers.size(), 2u);
  EXPECT_EQ(gm->Seats().totalWorkers, 4);
  EXPECT_FALSE(gm->Seats().isOnline);
  EXPECT_FALSE(gm->Seats().reportEligible);
  EXPECT_EQ(gm->Timers().turnTimeLimit, 45.0f);
  EXPECT_TRUE(gm->Turn().freshMatch);
  EXPECT_EQ(gm->Geometry().cellSize, 4.0f);  // the board model is five cells wide
  EXPECT_EQ(gm->Links().mode, 1);
  // The music restarted on the board at the stored volume.
  EXPECT_TRUE(GameObject::Find(config::kBoardRootName)->GetComponent<platform::StudioEventEmitter>()->IsPlaying());
  // The match log was opened with its header.
  std::ifstream log(gm->Scene().logFilePath);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str().rfind(S(config::kLogHeaderRule) + S(config::kLogHeaderTitle), 0), 0u);
  // The start event carries no device name or hardware details.
  ASSERT_FALSE(platform::Analytics::Events().empty());
  const platform::AnalyticsEvent& event = platform::Analytics::Events().back();
  EXPECT_EQ(event.name, st::kMatchStartEvent);
  for (const auto& [field, value] : event.values) {
    EXPECT_EQ(value.text().find(platform::SystemInfo::deviceName()), std::string::npos) << field;
  }
  // The first prompt stands on the first placer's card panel.
  ASSERT_TRUE(gm->Links().match);
  const int placer = gm->Links().match->CurrentState()->GetCurrentPlayer();
  ASSERT_TRUE(CardPanel(placer));
  EXPECT_FALSE(CardPanel(placer)->headline->text().empty());
  EXPECT_TRUE(CardPanel(placer)->shown);
  EXPECT_FALSE(gm->IsInputBlocked(false));
}

TEST_F(MatchStartTest, ARestartSwapsTheStoredCardsAndShowsBothPlayersOnTheCardPanels) {
  gm->BeginMatch(false);
  ASSERT_TRUE(StepToFirstPrompt());
  ControllerFields::Board(*gm).players[1].rating = 1500;
  Store(config::kCardKeyFirst, "First");
  Store(config::kCardKeySecond, "Second");
  Store(st::kComputerCardKeyFirst, "Cpu1");
  // The card entries the panels show, in the first language.
  const std::string language = app::Localization::CurrentLanguage();
  app::Localization::SetCurrentLanguage("English");
  auto list = GameObject::New(S(kSetupEntriesObjectName))->AddComponent<SetupEntryList>();
  for (const char* name : {"First", "Second"}) {
    SetupEntry entry;
    entry.name = name;
    entry.englishName = std::string(name) + " card";
    entry.mainPicture = entry.sidePicture = platform::Texture2D::New(4, 4);
    list->entries.push_back(entry);
  }
  gm->BeginMatch(true);
  platform::Engine::RunFrames(4);
  app::Localization::SetCurrentLanguage(language);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)), "Second");
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kCardKeySecond)), "First");
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(st::kComputerCardKeyFirst)), "Cpu1");  // a people's match
  // Each panel shows its player's card after the swap, pictures faded in;
  // offline the players' labels stay off the panels.
  EXPECT_EQ(CardPanel(1)->titleLabel->text(), "Second card");
  EXPECT_EQ(CardPanel(2)->titleLabel->text(), "First card");
  for (int n : {1, 2}) {
    EXPECT_EQ(CardPanel(n)->pictureGroup->alpha(), 1.0f);
    EXPECT_TRUE(CardPanel(n)->mainImage->overrideSprite());
  }
  ASSERT_TRUE(StepToFirstPrompt());
}

TEST_F(MatchStartTest, TheIntroductionWaitsForARunningEffect) {
  BoardEffects::EffectFinished = false;
  gm->BeginMatch(false);  // the match begin resets the effect flags
  EXPECT_TRUE(BoardEffects::EffectFinished);
  ASSERT_TRUE(StepToFirstPrompt());
  platform::Engine::RunFrames(60);  // the match's own effects have ended
  BoardEffects::EffectFinished = false;  // an effect is running
  platform::Coroutine intro = gm->StartCoroutine(game::GameManager::RoutineSteps::MatchIntroRoutine(*gm, false));
  platform::Engine::RunFrames(30);
  EXPECT_TRUE(intro.running());
  BoardEffects::EffectFinished = true;
  platform::Engine::RunFrames(6);
  EXPECT_FALSE(intro.running());
}

TEST_F(MatchStartTest, TheStartUpRunsInsideTheCallThatStartsItWhenTheSceneIsComplete) {
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_EQ(gm->Board().players.size(), 2u);
  EXPECT_EQ(gm->Board().players[0].displayName, "Ann");
  EXPECT_TRUE(startup.running());
  platform::Engine::Step();
  EXPECT_FALSE(startup.running());
}

TEST_F(MatchStartTest, AComputerLevelNameMakesTheSeatAComputer) {
  Store(PlayerKey(2, config::card_actions::kComputerModeKeySuffix), "Keen");
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_FALSE(gm->Board().players[0].isComputer);
  EXPECT_TRUE(gm->Board().players[1].isComputer);
  EXPECT_TRUE(gm->Board().players[1].computerAtStart);
}

TEST_F(MatchStartTest, TheAnalysisModeCreatesNoPlayers) {
  Store(board_config::kAnalysisFlagKey, app::prefs::kModeFlagOn);
  ControllerFields::Board(*gm).players.clear();
  platform::Screen::set_sleepTimeout(5);
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_TRUE(gm->Board().players.empty());
  EXPECT_EQ(platform::Screen::sleepTimeout(), 5);
  EXPECT_EQ(gm->Timers().turnTimeLimit, 45.0f);  // the steps before still ran
}

// The map-mode flag as the roads into a match store it: the mode menu and
// the online menu write the false text, a map stage the true text; a data
// folder of earlier versions may still hold "off".
TEST_F(MatchStartTest, TheMapModeFlagMakesTheMatchReportEligible) {
  const struct {
    std::string_view stored;
    bool eligible;
  } cases[] = {{app::prefs::kModeFlagOn, true}, {app::prefs::kModeFlagOff, false}, {"off", false}};
  for (const auto& c : cases) {
    Store(app::prefs::kMapModeFlagKey, c.stored);
    platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
    EXPECT_EQ(gm->Seats().reportEligible, c.eligible) << c.stored;
  }
}

TEST_F(MatchStartTest, BadStoredValuesAreReadSafely) {
  classlib::LogCapture capture;
  Store(st::kPlayerCountKey, "two");
  Store(PlayerKey(1, st::kPlayerColourSuffix), "12");
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_EQ(gm->Board().players.size(), 2u);
  EXPECT_EQ(gm->Board().players[0].colour, platform::Color{});
  Store(st::kPlayerCountKey, "9");
  platform::Coroutine again = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_EQ(gm->Board().players.size(), 2u);
  EXPECT_EQ(gm->Scene().playerCount, 2);
}

// A colour the screens stored wrongly is reported; no colour stored (a first
// match straight from the menu) keeps the default without a word.
TEST_F(MatchStartTest, OnlyAStoredColourThatIsWrongIsReported) {
  classlib::LogCapture capture;
  app::ProtectedPrefs::DeleteKey(PlayerKey(1, st::kPlayerColourSuffix));
  Store(PlayerKey(2, st::kPlayerColourSuffix), "12");
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_EQ(ControllerFields::Board(*gm).players.at(0).colour, platform::Color{});
  EXPECT_FALSE(capture.Contains(classlib::LogLevel::Error, S(st::kBadColour) + "\"\""));
  EXPECT_TRUE(capture.Contains(classlib::LogLevel::Error, S(st::kBadColour) + "\"12\""));
}

TEST_F(MatchStartTest, TheRandomSeatIsOneOfThePlayersAndOffKeepsTheSeat) {
  Store(st::kRandomSeatKey, "on");
  for (int i = 0; i < 20; ++i) {
    platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
    EXPECT_TRUE(gm->Seats().localPlayer == 0 || gm->Seats().localPlayer == 1);
    EXPECT_EQ(gm->Seats().localPlayerCopy, gm->Seats().localPlayer);
  }
  Store(st::kRandomSeatKey, st::kSwitchOffText);
  ControllerFields::Seats(*gm).localPlayer = 1;
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_EQ(gm->Seats().localPlayer, 1);
}

struct SeatCase {
  const char* name;
  const char* friendMatch;
  const char* role;
  const char* ownVariant;
  const char* assignedVariant;
  const char* onlineRole;
  int seat;
};

class OnlineSeat : public MatchStartTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(OnlineSeat, FollowsTheStoredOrderAndColoursTheLocalRecord) {
  const SeatCase& c = GetParam();
  Store(config::kPlayModeKey, "online");
  Store(st::kOnlinePlayerCountKey, "2");
  // Where the friend match panel, the variant screen and the relay write them.
  Store(config::kPrivateMatchKey, c.friendMatch);
  Store(config::matchmaker::kPrivateRoleKey, c.role);
  Store(config::online::kOwnVariantKey, c.ownVariant);
  Store(config::online::kAssignedVariantKey, c.assignedVariant);
  Store(config::kNetworkRoleKey, c.onlineRole);
  Store(st::kOnlineNameKey, "Cleo");
  Store(config::kRatingKey, "1620");
  ControllerFields::Seats(*gm).isOnline = true;
  ControllerFields::Seats(*gm).localPlayer = 0;
  classlib::LogCapture capture;  // no local relay here: logged, the start-up goes on
  platform::Coroutine startup = gm->StartCoroutine(gm->MatchStartupRoutine());
  EXPECT_TRUE(gm->Seats().isOnline);
  EXPECT_EQ(gm->Seats().localPlayer, c.seat);
  const PlayerState& local = gm->Board().players[static_cast<std::size_t>(c.seat)];
  EXPECT_EQ(local.displayName, "Cleo");
  EXPECT_EQ(local.rating, 1620);
  const platform::Color expected = c.seat == 0 ? platform::Color{104 / 255.0f, 219 / 255.0f, 250 / 255.0f, 1}
                                               : platform::Color{1.0f, 174 / 255.0f, 136 / 255.0f, 1};
  EXPECT_NEAR(local.colour.r, expected.r, 1e-6);
  EXPECT_NEAR(local.colour.g, expected.g, 1e-6);
  EXPECT_NEAR(local.colour.b, expected.b, 1e-6);
  EXPECT_TRUE(gm->Board().players[static_cast<std::size_t>(1 - c.seat)].displayName.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Seats, OnlineSeat,
    ::testing::Values(SeatCase{"FriendCreatorVariantB", "True", "creator", "variant.second", "", "host", 1},
                      SeatCase{"FriendJoinerAssignedA", "True", "joiner", "variant.second", "variant.first", "client", 0},
                      SeatCase{"PublicHost", "off", "", "", "", "host", 0},
                      SeatCase{"PublicClient", "off", "creator", "variant.first", "", "client", 1}),
    [](const ::testing::TestParamInfo<SeatCase>& info) { return std::string(info.param.name); });

TEST(SeasonalPeriodTest, RunsFromTheTwentiethOfDecemberToTheSixthOfJanuary) {
  EXPECT_TRUE(GameManager::InSeasonalPeriod(12, 20));
  EXPECT_TRUE(GameManager::InSeasonalPeriod(12, 31));
  EXPECT_TRUE(GameManager::InSeasonalPeriod(1, 1));
  EXPECT_TRUE(GameManager::InSeasonalPeriod(1, 6));
  EXPECT_FALSE(GameManager::InSeasonalPeriod(12, 19));
  EXPECT_FALSE(GameManager::InSeasonalPeriod(1, 7));
  EXPECT_FALSE(GameManager::InSeasonalPeriod(7, 1));
}

class CountdownTest : public MatchStartTest {
 protected:
  void WriteCountdown(const std::string& value) {
    auto ai = gm->gameObject()->AddComponent<AIController>();
    ai->configPath = platform::DataFolder::path() + "/countdown.ini";
    std::ofstream(ai->configPath) << "[" << ai_config::kSection << "]\n" << ai_config::kSettingsCountKey << "=" << value << "\n";
    ControllerFields::Support(*gm).aiController = ai;
  }
  // The per-frame display's countdown as it sees it frame by frame: the
  // whole seconds left while the status is 0, then the status.
  std::vector<std::string> Watch(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      std::string now = gm->Timers().settingsStatus == 0 ? std::to_string(static_cast<int>(gm->Timers().settingsCount))
                                                       : "status " + std::to_string(gm->Timers().settingsStatus);
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      platform::Engine::Step();
    }
    return seen;
  }
};

TEST_F(CountdownTest, ThreeSecondsCountDownThenTheTurnStarts) {
  WriteCountdown("3");
  platform::Coroutine countdown = gm->StartCoroutine(game::GameManager::RoutineSteps::ReadIniSettingsRoutine(*gm));
  EXPECT_EQ(gm->Timers().settingsStatus, 0);
  EXPECT_EQ(gm->Timers().settingsCount, 3.0f);
  const std::vector<std::string> seen = Watch(300);
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_EQ(seen.back(), "status 2");
  EXPECT_FALSE(countdown.running());
}

TEST_F(CountdownTest, ZeroSecondsGoStraightToTheShortWaits) {
  WriteCountdown("0");
  platform::Coroutine countdown = gm->StartCoroutine(game::GameManager::RoutineSteps::ReadIniSettingsRoutine(*gm));
  EXPECT_EQ(gm->Timers().settingsStatus, 0);
  platform::Engine::RunFrames(5);
  EXPECT_EQ(gm->Timers().settingsStatus, 2);
  EXPECT_FALSE(countdown.running());
}

TEST_F(CountdownTest, AnEarlyStartEndsTheCountdownAndABadValueStartsAtOnce) {
  WriteCountdown("10");
  platform::Coroutine countdown = gm->StartCoroutine(game::GameManager::RoutineSteps::ReadIniSettingsRoutine(*gm));
  platform::Engine::RunFrames(70);
  ControllerFields::Timers(*gm).settingsStatus = 2;
  platform::Engine::RunFrames(70);
  EXPECT_FALSE(countdown.running());
  EXPECT_GT(gm->Timers().settingsCount, 7.0f);
  classlib::LogCapture capture;
  WriteCountdown("soon");
  platform::Coroutine bad = gm->StartCoroutine(game::GameManager::RoutineSteps::ReadIniSettingsRoutine(*gm));
  EXPECT_EQ(gm->Timers().settingsCount, 0.0f);
  platform::Engine::RunFrames(5);
  EXPECT_EQ(gm->Timers().settingsStatus, 2);
}

}  // namespace
}  // namespace game
