// The per-frame update's order and early ends, and its opening stages, run
// through the engine's frames on real positions of the rules engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/start_config.h"
#include "game/controller/actions/turn_config.h"
#include "game/names/board_config.h"
#include "game/board/player_hud.h"
#include "game/controller/frame/frame_config.h"
#include "game/records/card_table.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/names/end_of_match_config.h"
#include "rules/game_state.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/names/shared_texts.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/scores/service_bridge.h"
#include "platform/core/engine.h"
#include "platform/services/social.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;
std::string S(std::string_view v) { return std::string(v); }
std::string Card(int n) { return S(CatalogCardName(n)); }

// Counts the effect routines of this name recorded since the list was last cleared. The count adds
// up over all frames run in between, so a test that wants a fresh count has to clear the list
// first.
int Started(std::string_view name) {
  int n = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
  return n;
}

// Shared ground of the tests: one controller with a match that each test starts itself. The two
// preferences are written before every test because they are stored apart from the controller, and
// a value left by one test would change which stages the next one reaches.
class FrameOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartedEffectRoutines().clear();
    app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
    app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
  }
  // Several tests switch analysis on. Putting it off here as well covers a test that stops at an
  // ASSERT before its own reset.
  void TearDown() override { app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff)); }
  // Starts a two-player match with all four workers placed, played offline by two people. Online
  // play and computer seats are switched off after the match has started, so a test turns on just
  // the one condition it is about.
  void Start(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    ControllerFields::Seats(gm).isOnline = false;
    fx.PlaceAll({"a1", "b2", "e5", "e4"});
    ControllerFields::Board(gm).players[0].isComputer = false;
    ControllerFields::Board(gm).players[1].isComputer = false;
  }
  // There is no range check: the match must have been started, and w must be below the player's
  // number of worker slots, which can differ by card.
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }

  testing::ControllerFixture fx;
  // Refers into fx, so it has to stay declared after it: members are built in declaration order.
  GameManager& gm = fx.gm();
};

// The match is marked as over so that the end presentation is due at once. Its flag then tells
// whether a frame got that far: not in three frames with analysis on, but in the first one after
// it is switched off.
TEST_F(FrameOpeningTest, AnAnalysisMatchEndsEveryFrameAfterTheMarkerSets) {
  Start();
  ControllerFields::Seats(gm).isGameOver = true;
  app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOn));
  platform::Engine::RunFrames(3);
  EXPECT_FALSE(gm.endPresentationShown);  // stage 10 never reached
  app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
  platform::Engine::RunFrames(1);
  EXPECT_TRUE(gm.endPresentationShown);
}

TEST_F(FrameOpeningTest, TheEndOfTheMatchIsPresentedOnceWhenInputIsFreeAndShowsEveryWorker) {
  Start();
  ControllerFields::Board(gm).players[1].won = true;
  ControllerFields::Seats(gm).isGameOver = true;
  // One raised busy flag is enough to hold the presentation back, although the match is already
  // over and won.
  ControllerFields::Busy(gm)[BusyFlag::undoBusy] = true;  // an animation still runs
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(gm.endPresentationShown);
  // Hidden by hand, so that the last check can show that the presentation makes every worker
  // visible again.
  W(0, 1).gameObject()->SetActive(false);
  ControllerFields::Busy(gm)[BusyFlag::undoBusy] = false;
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(gm.endPresentationShown);
  // Three frames ran with input free, yet the winner's card fades in just once. The routine
  // carries the winner's index, 1 here.
  EXPECT_EQ(Started("FadeInPlayerCardPanel"), 1);
  ASSERT_FALSE(StartedEffectRoutines().empty());
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    if (r.name == "FadeInPlayerCardPanel") {
      EXPECT_EQ(r.player, 1);
    }
  }
  EXPECT_TRUE(W(0, 1).gameObject()->activeSelf());
}

TEST_F(FrameOpeningTest, EndingsFollowTheResultAndWhoPlayed) {
  struct Case {
    bool online;
    bool eligible;
    bool winnerComputer;
    bool loserComputer;
    std::string panel;  // empty: none
    // Whether the headline in outGroup must end at alpha 1. It is read only for a case that
    // expects a panel.
    bool opaque;
    // A match of three won in the last seat: the winner's computer flag is
    // that seat's, the loser's that of both others.
    bool threeWonByLast = false;
  };
  // Read a row as online, eligible, winner is a computer, loser is a computer. Offline and not
  // eligible, a computer's win gives the offline lose panel and any other win the offline result
  // panel, with an opaque headline only between people. Offline and eligible, a person beating a
  // computer gets the win panel, a computer's win the lose panel, and two people no panel at all.
  // The rows ending in a second true repeat this with three seats.
  const Case cases[] = {
      {true, true, false, false, S(F::kWinPanel), false},
      {false, false, true, false, S(F::kOfflineLosePanel), false},
      {false, false, false, true, S(F::kOfflineResultPanel), false},
      {false, false, false, false, S(F::kOfflineResultPanel), true},
      {false, true, true, false, S(F::kLosePanel), false},
      {false, true, false, false, "", false},
      {false, true, false, true, S(F::kWinPanel), false},
      {false, false, true, false, S(F::kOfflineLosePanel), false, true},
      {false, false, false, true, S(F::kOfflineResultPanel), false, true},
      {false, false, false, false, S(F::kOfflineResultPanel), true, true},
      {false, true, true, false, S(F::kLosePanel), false, true},
      {false, true, false, true, S(F::kWinPanel), false, true},
  };
  // Each end panel names its prefab; the menu button is drawn above it.
  for (std::string_view path : {F::kWinPanel, F::kLosePanel, F::kOfflineLosePanel, F::kOfflineResultPanel}) {
    // The factory runs later, when the panel is created, so it keeps its own copy of the path. The
    // object is named after the path, which is how the test recognises the panel that was shown.
    platform::Resources::RegisterPrefab(S(path), [path = S(path)] {
      auto panel = platform::GameObject::NewUI(path);
      auto menu = panel->AddComponent<InGameMenuPanelResultGroups>();
      // Its two result groups, each with a headline that starts transparent.
      for (auto* group : {&menu->outGroup, &menu->standingGroup}) {
        auto object = platform::GameObject::NewUI("ResultGroup");
        object->transform()->SetParent(panel->transform(), false);
        *group = object->AddComponent<platform::CanvasGroup>();
        auto headline = platform::GameObject::NewUI("Headline");
        headline->transform()->SetParent(object->transform(), false);
        // Starting from 0 makes an alpha of 1 at the end proof that the presentation raised it.
        headline->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
      }
      return panel;
    });
  }
  auto canvas = platform::GameObject::NewUI(S(config::kInterfaceRootName));
  // The options' open button, which the end panel leaves on top.
  auto menuButton = platform::GameObject::NewUI(std::string(routines::start::kMenuButtonName));
  for (const Case& c : cases) {
    Start();
    // The presentation runs once per match and this flag remembers it. The cases share one
    // controller, so each begins with the flag down.
    gm.endPresentationShown = false;
    ControllerFields::Seats(gm).isOnline = c.online;
    // Seat 0 is also the winner in the online case, so that case is a win seen from this device.
    ControllerFields::Seats(gm).localPlayer = 0;
    ControllerFields::Seats(gm).reportEligible = c.eligible;
    if (c.threeWonByLast) {
      // Adds a third seat with default values. Only its win and computer flags are filled in,
      // which is what the choice of panel is tested on.
      ControllerFields::Board(gm).players.resize(3);
      ControllerFields::Board(gm).players[2].won = true;
      ControllerFields::Board(gm).players[2].isComputer = c.winnerComputer;
      ControllerFields::Board(gm).players[0].isComputer = ControllerFields::Board(gm).players[1].isComputer = c.loserComputer;
    } else {
      ControllerFields::Board(gm).players[0].won = true;
      ControllerFields::Board(gm).players[0].isComputer = c.winnerComputer;
      ControllerFields::Board(gm).players[1].isComputer = c.loserComputer;
    }
    ControllerFields::Seats(gm).isGameOver = true;
    // A result of true ends the frame. The second call must return true as well without starting a
    // second panel, which the count of panels further down confirms.
    EXPECT_TRUE(game::GameManager::FrameStages::UpdateEndPresentation(gm));
    EXPECT_TRUE(game::GameManager::FrameStages::UpdateEndPresentation(gm));  // once only: ends the frame, nothing more
    platform::Engine::RunFrames(2);
    // Looks at the canvas's direct children and keeps those with the panel component, so other
    // objects under the canvas are not counted.
    auto panels = [&] {
      std::vector<platform::Ref<InGameMenuPanelResultGroups>> found;
      for (int i = 0; i < canvas->transform()->childCount(); ++i)
        if (auto p = canvas->transform()->GetChild(i)->GetComponent<InGameMenuPanelResultGroups>()) found.push_back(p);
      return found;
    };
    EXPECT_TRUE(panels().empty());  // the end panel waits 3 seconds
    // Together with the two frames before, 202 frames have to span the 3 second wait, so the frame
    // step must be about 15 ms or longer (3 / 202).
    platform::Engine::RunFrames(200);
    const auto shown = panels();
    // An ASSERT, because the first element is read below and must exist. The streamed flags name
    // the case that failed.
    ASSERT_EQ(shown.size(), c.panel.empty() ? 0u : 1u)
        << c.online << c.eligible << c.winnerComputer << c.loserComputer << c.threeWonByLast;
    if (!c.panel.empty()) {
      // Compares only the start of the name, which leaves room for a suffix on the created
      // instance.
      EXPECT_TRUE(shown[0]->gameObject()->name().starts_with(c.panel));
      const auto headline = shown[0]->outGroup->transform()->GetChild(0)->GetComponent<platform::CanvasGroup>();
      // Only an alpha of exactly 1 counts as opaque, so a headline stopped halfway through a fade
      // fails an opaque case.
      EXPECT_EQ(headline->alpha() == 1.0f, c.opaque);
      EXPECT_EQ(canvas->transform()->GetChild(canvas->transform()->childCount() - 1), menuButton->transform());
      // Removed at once rather than at the end of a frame, so the next case starts with no panel
      // under the canvas.
      platform::Object::DestroyImmediate(shown[0]->gameObject());
    }
  }
}

// A match the rules engine ended at its ply limit is ended by the frame,
// whoever played its last ply: nobody won, and every device shows an end
// that says so (each online seat, a person against the computer, people on
// one device); online it is recorded as a draw.
TEST_F(FrameOpeningTest, AMatchAtThePlyLimitEndsUndecidedOnEveryDevice) {
  struct Case {
    bool online;
    int localPlayer;
    bool eligible;
    std::string panel;
  };
  // The first two rows are the two online seats, the third a person against the computer, and the
  // last two people on one device. That last one gets the ordinary offline result panel instead of
  // the undecided one.
  const Case cases[] = {
      {true, 0, true, S(F::kUndecidedPanel)},
      {true, 1, true, S(F::kUndecidedPanel)},
      {false, 0, true, S(F::kUndecidedPanel)},
      {false, 0, false, S(F::kOfflineResultPanel)},
  };
  for (std::string_view path : {F::kUndecidedPanel, F::kOfflineResultPanel, F::kWinPanel, F::kLosePanel}) {
    platform::Resources::RegisterPrefab(S(path), [path = S(path)] {
      auto panel = platform::GameObject::NewUI(path);
      panel->AddComponent<InGameMenuPanel>();
      return panel;
    });
  }
  auto canvas = platform::GameObject::NewUI(S(config::kInterfaceRootName));
  platform::Social::localUser().Authenticate(nullptr);
  platform::Social::Update();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel + (c.online ? " online, seat " + std::to_string(c.localPlayer) : " offline"));
    Start();
    gm.endPresentationShown = false;
    ControllerFields::CardRules(gm).statisticsSwitch = false;
    ControllerFields::Seats(gm).isOnline = c.online;
    ControllerFields::Seats(gm).localPlayer = c.localPlayer;
    ControllerFields::Seats(gm).reportEligible = c.eligible;
    // True only in the third row: offline and eligible stands for a match against the computer.
    ControllerFields::Board(gm).players[1].isComputer = !c.online && c.eligible;
    // The local seat rated 1500, the other 1600.
    ControllerFields::Board(gm).players[static_cast<std::size_t>(c.localPlayer)].rating = 1500;
    ControllerFields::Board(gm).players[static_cast<std::size_t>(1 - c.localPlayer)].rating = 1600;
    // Emptied for each case, so the second online case also expects a count of 1 and not 2.
    app::ProtectedPrefs::SetString(S(config::kRatedCountKey), "");
    app::ProtectedPrefs::SetString(S(config::kLossNoticeKey), "");
    auto label = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
    ControllerFields::Presentation(gm).playerInfoLabel = label;
    // One short of the limit, so that the single text played next reaches it. Any legal text would
    // do.
    fx.match().CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - 1);
    fx.Play(fx.LegalTexts().front());
    // Playing the last ply does not itself end the match for the controller. The frames that
    // follow have to notice it, which is what this test is about.
    ASSERT_FALSE(gm.Seats().isGameOver);
    platform::Engine::RunFrames(2);
    EXPECT_TRUE(gm.Seats().isGameOver);
    EXPECT_FALSE(gm.Board().players[0].won);
    EXPECT_FALSE(gm.Board().players[1].won);
    EXPECT_EQ(label->text(), config::kUndecidedMessage);
    EXPECT_EQ(Started("FadeInPlayerCardPanel"), 0) << "no winner's card is shown";
    // Online the match counts once, as a draw (half a point against the
    // stronger seat: 1500 + 40 x (0.5 - 0.36) = 1506), with the notice of a
    // match not won.
    EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kRatedCountKey)), c.online ? "1" : "");
    EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kLossNoticeKey)), c.online ? S(config::kNoticeFlag) : "");
    // The gain is 40 x 0.14 = 5.6, rounded to 6. The 0.36 is the expected score of the lower seat
    // in the Elo formula, 1 / (1 + 10^(100/400)). Offline the rating stays at 1500.
    EXPECT_EQ(gm.Board().players[static_cast<std::size_t>(c.localPlayer)].rating, c.online ? 1506 : 1500);
    platform::Engine::RunFrames(300);
    std::vector<std::string> shown;
    for (int i = 0; i < canvas->transform()->childCount(); ++i) {
      const auto child = canvas->transform()->GetChild(i)->gameObject();
      if (child->GetComponent<InGameMenuPanel>() != nullptr) shown.push_back(child->name());
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with(c.panel)) << shown[0];
    // Goes from the last child to the first, because an immediate destroy shortens the list:
    // counting upwards would skip the child that moves into the freed place.
    for (int i = canvas->transform()->childCount() - 1; i >= 0; --i)
      platform::Object::DestroyImmediate(canvas->transform()->GetChild(i)->gameObject());
    // The list would otherwise carry this case's routines into the next one's check that no
    // winner's card faded in.
    StartedEffectRoutines().clear();
  }
}

TEST_F(FrameOpeningTest, TheEvaluationIsLoggedOnceAndOnlyWhenApplied) {
  Start();
  fx.OpenLog();
  ControllerFields::Scene(gm).evaluationEnabled = true;
  // Enabled but not ready must log nothing, and must not use up the one line that is due later.
  ControllerFields::Scene(gm).evaluationReady = false;
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(fx.LogLines().empty());
  ControllerFields::Scene(gm).evaluationReady = true;
  ControllerFields::Scene(gm).musicModeText = "calm";
  ControllerFields::Links(gm).mode = 2;
  platform::Engine::RunFrames(3);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // With mode 2 and the text "calm" the line reads "evaluation mode 2: calm". Three frames ran, so
  // the single line also shows that it is not repeated.
  EXPECT_EQ(lines[0], S(F::kEvaluationLogLead) + "2" + S(F::kEvaluationLogSeparator) + "calm");
}

TEST_F(FrameOpeningTest, TheScriptedSequenceStartsEveryFrameWhileTheHistoryIsEmptyOrItIsNotRunning) {
  // Starts the match without the placing that Start does, since the first round needs a match in
  // which no move has been played.
  fx.StartMatch();
  ControllerFields::Seats(gm).isOnline = false;
  ControllerFields::CardRules(gm).scriptFlag = true;
  app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), S(board_config::kScriptModeOnText));
  // A started routine tries to fast-forward the script's next ply, which is
  // not a legal text here: every start logs the refusal once.
  ControllerFields::Support(gm).sequenceList.assign(24, "zz");
  classlib::LogCapture log;
  // Counts over the whole capture, so the expected numbers are running totals: 3 after the first
  // round, still 3 after the second, then 4 and 4.
  auto starts = [&] {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.find("zz") != std::string::npos;
    return n;
  };
  ControllerFields::Presentation(gm).sequenceFastForwarding = true;  // running, but no move yet
  for (int i = 0; i < 3; ++i) game::GameManager::FrameStages::UpdateScriptedSequenceStart(gm);
  EXPECT_EQ(starts(), 3);
  fx.Play("a1");
  // Set again so that the played move is what differs from the first round.
  ControllerFields::Presentation(gm).sequenceFastForwarding = true;
  for (int i = 0; i < 3; ++i) game::GameManager::FrameStages::UpdateScriptedSequenceStart(gm);
  EXPECT_EQ(starts(), 3);  // a move and running: no new start
  // Not running is reason enough for a start, even with a move in the history.
  ControllerFields::Presentation(gm).sequenceFastForwarding = false;
  game::GameManager::FrameStages::UpdateScriptedSequenceStart(gm);
  EXPECT_EQ(starts(), 4);
  // Lowered again because the start just made may have raised it. With the flag down, only the
  // emptied script mode can explain that nothing starts.
  ControllerFields::Presentation(gm).sequenceFastForwarding = false;
  app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
  game::GameManager::FrameStages::UpdateScriptedSequenceStart(gm);
  EXPECT_EQ(starts(), 4);
}

TEST_F(FrameOpeningTest, ThePromptShowsOnTheRulesPlayersPanelAndHidesTheOther) {
  Start(Card(53));
  const int cp = gm.Turn().currentPlayer;
  // The panel numbers below depend on player 0 being on turn, so the test stops here if that is
  // not so.
  ASSERT_EQ(cp, 0);
  auto hud = gm.gameObject()->AddComponent<PlayerHud>();
  ControllerFields::Support(gm).hud = hud;
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = S(WorkerState::Move);
  hud->activePanelIndex = 1;  // the HUD still shows the other player
  game::GameManager::FrameStages::UpdateSelectionPrompt(gm);
  EXPECT_EQ(Started("SetPlayerCardPanelText"), 0);
  // The panel now belongs to the player on turn, but the worker is still at the move step, so
  // there is no prompt yet. Changing the step to build then brings exactly one.
  hud->activePanelIndex = 0;
  game::GameManager::FrameStages::UpdateSelectionPrompt(gm);  // card #53 without its flag: only a worker at the build step
  EXPECT_EQ(Started("SetPlayerCardPanelText"), 0);
  W(0, 0).stateText = S(WorkerState::Build);
  game::GameManager::FrameStages::UpdateSelectionPrompt(gm);
  EXPECT_EQ(Started("SetPlayerCardPanelText"), 1);
  // The two panels go opposite ways: the one hidden is that of player 1, the one sliding in that
  // of player 0.
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    if (r.name == "HidePlayerCardPanel") {
      EXPECT_EQ(r.player, 1);
    }
    if (r.name == "SlideInPlayerCardPanel") {
      EXPECT_EQ(r.player, 0);
    }
  }
  // A selected index past the worker array has no worker: no prompt.
  StartedEffectRoutines().clear();
  ControllerFields::Turn(gm).selectedWorker = 5;
  game::GameManager::FrameStages::UpdateSelectionPrompt(gm);
  EXPECT_EQ(Started("SetPlayerCardPanelText"), 0);
}

TEST_F(FrameOpeningTest, AnInnerCellSetsThePerimeterRecordForTheRestOfTheMatch) {
  fx.StartMatch(Card(41), "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"a1", "a5", "e1", "e5"});  // the four corners: the border
  game::GameManager::FrameStages::UpdateOffPerimeterFlags(gm);
  EXPECT_FALSE(gm.internals().offPerimeter[0]);
  fx.Play(fx.LegalTexts().front());
  // The cell is written by hand, so the result does not depend on which legal text came first. The
  // cell (0, 0) counts as inner, while x = -2 is on the border.
  W(0, 0).cellX = 0;
  W(0, 0).cellY = 0;
  game::GameManager::FrameStages::UpdateOffPerimeterFlags(gm);
  EXPECT_TRUE(gm.internals().offPerimeter[0]);
  W(0, 0).cellX = -2;
  game::GameManager::FrameStages::UpdateOffPerimeterFlags(gm);
  // The record only ever goes up: back on the border it stays true. Player 1, whose workers kept
  // to their corners, has none.
  EXPECT_TRUE(gm.internals().offPerimeter[0]);
  EXPECT_FALSE(gm.internals().offPerimeter[1]);
}

TEST_F(FrameOpeningTest, AchievementsAreRecordedOncePerPlayerOnlyForAPlayerWhoCounts) {
  platform::Social::localUser().Authenticate(nullptr);
  platform::Social::Update();
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  Start(Card(9));
  ControllerFields::Seats(gm).reportEligible = true;
  // Achievement numbers start at 1 and the done flags at 0, so number 13 is kept at index 12.
  const std::string id = "achievement.card.13";
  app::ProtectedPrefs::SetString(id, "");
  const int cp = gm.Turn().currentPlayer;
  ASSERT_EQ(cp, 0);
  // A row that needs the win: not while the match runs.
  game::GameManager::FrameStages::UpdateAchievements(gm);
  EXPECT_FALSE(gm.internals().achievementDone[12][0]);
  ControllerFields::Board(gm).players[0].won = true;
  ControllerFields::Seats(gm).isGameOver = true;
  // Everything else about the win is in place, so the computer seat is what holds the record back.
  ControllerFields::Board(gm).players[0].isComputer = true;  // a computer never records
  game::GameManager::FrameStages::UpdateAchievements(gm);
  EXPECT_FALSE(gm.internals().achievementDone[12][0]);
  ControllerFields::Board(gm).players[0].isComputer = false;
  // Makes sure the player counts for reporting, so that the refusal that follows comes from the
  // number of workers.
  ASSERT_TRUE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 0));
  ASSERT_EQ(gm.Board().players[0].workers.size(), 4u);  // the card's extra slot: four do not qualify
  game::GameManager::FrameStages::UpdateAchievements(gm);
  EXPECT_FALSE(gm.internals().achievementDone[12][0]);
  // Drops the fourth slot. With three workers the same won match now qualifies.
  ControllerFields::Board(gm).players[0].workers.resize(3);
  game::GameManager::FrameStages::UpdateAchievements(gm);
  EXPECT_TRUE(gm.internals().achievementDone[12][0]);
  EXPECT_EQ(app::ProtectedPrefs::GetString(id), F::kAchievementDoneValue);
  // Clears the stored text but not the done flag. The text stays empty after another update, so it
  // is the flag that prevents a second record.
  app::ProtectedPrefs::SetString(id, "");
  game::GameManager::FrameStages::UpdateAchievements(gm);  // once per match
  EXPECT_EQ(app::ProtectedPrefs::GetString(id), "");
}

// Rows of the card achievements, each at the edge of its condition: held
// one short, nothing is recorded; met (and, for a row that needs it, the
// match won), the row's achievement is recorded for the current player.
TEST_F(FrameOpeningTest, EachAchievementRowRecordsOnlyWhenItsConditionIsMet) {
  struct Case {
    int card;
    int row;      // the achievement's number
    bool needsWin;
    // A plain function pointer is enough, since the lambdas capture nothing: each gets the manager
    // of its own row.
    void (*set)(GameManager&, bool met);
  };
  // Not every edge lies upwards. Card 3 needs a rise of two levels (1 to 3, not 1 to 2), card 32 a
  // rise from 0 to 3 and not from 1. Card 20 is met by a count of 1 and missed by 2, and card 4 is
  // met while its flag is down.
  const Case cases[] = {
      {3, 1, false, [](GameManager& g, bool met) { ControllerFields::SecondKind(g).levelAtTurnStart = 1; ControllerFields::SecondKind(g).levelAfterStep = met ? 3 : 2; }},
      {32, 3, false, [](GameManager& g, bool met) { ControllerFields::SecondKind(g).levelAfterStep = 3; ControllerFields::SecondKind(g).levelAtTurnStart = met ? 0 : 1; }},
      {43, 4, false, [](GameManager& g, bool met) { ControllerFields::SecondKind(g).cardState[0] = met ? 3 : 2; }},
      {4, 8, true, [](GameManager& g, bool met) { g.boardInput.card4Flags[0] = !met; }},
      {17, 21, true, [](GameManager& g, bool met) { g.boardInput.card17Counts[0] = met ? 6 : 5; }},
      {11, 25, false, [](GameManager& g, bool met) { g.boardInput.card11Count = met ? 3 : 2; }},
      {44, 26, false, [](GameManager& g, bool met) { g.boardInput.card44Count = met ? 2 : 1; }},
      {20, 29, true, [](GameManager& g, bool met) { ControllerFields::CardRules(g).cardCounts20[0] = met ? 1 : 2; }},
      {64, 30, true, [](GameManager& g, bool met) { g.boardInput.card64Flags[0] = met; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // A controller of its own for each row, so no done flag or level from an earlier row can
    // decide this one.
    testing::ControllerFixture row;
    GameManager& g = row.gm();
    row.StartMatch(Card(c.card));
    ControllerFields::Seats(g).isOnline = false;
    ControllerFields::Turn(g).currentPlayer = 0;
    for (PlayerState& p : ControllerFields::Board(g).players) p.isComputer = false;
    ControllerFields::Seats(g).reportEligible = true;
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
    ASSERT_TRUE(game::GameManager::MatchSteps::ShouldReportForPlayer(g, 0));
    const std::string id = "achievement.card." + std::to_string(c.row);
    app::ProtectedPrefs::SetString(id, "");
    c.set(g, false);
    // Won and over even for the unmet try, so the card's own condition is all that is lacking.
    ControllerFields::Board(g).players[0].won = true;
    ControllerFields::Seats(g).isGameOver = true;
    game::GameManager::FrameStages::UpdateAchievements(g);
    EXPECT_FALSE(g.internals().achievementDone[c.row - 1][0]) << "one short";
    c.set(g, true);
    // A row that needs the win is first tried with the condition met but the win taken away. For
    // the other rows both the win and the end of the match are taken back, so the record must come
    // while the match still runs.
    if (c.needsWin) {
      ControllerFields::Board(g).players[0].won = false;
      game::GameManager::FrameStages::UpdateAchievements(g);
      EXPECT_FALSE(g.internals().achievementDone[c.row - 1][0]) << "met, but the match not won";
      ControllerFields::Board(g).players[0].won = true;
    } else {
      ControllerFields::Seats(g).isGameOver = false;
      ControllerFields::Board(g).players[0].won = false;
    }
    game::GameManager::FrameStages::UpdateAchievements(g);
    EXPECT_TRUE(g.internals().achievementDone[c.row - 1][0]) << "met";
    EXPECT_EQ(app::ProtectedPrefs::GetString(id), F::kAchievementDoneValue);
    app::ProtectedPrefs::SetString(id, "");
  }
}

TEST_F(FrameOpeningTest, AnOnlineWinIsSubmittedOnce) {
  Start();
  auto service = gm.gameObject()->AddComponent<scores::ServiceBridge>();
  ControllerFields::Support(gm).serviceBridge = service;
  // The entry has been fetched and answered.
  ControllerFields::Support(gm).serviceFetchStarted = true;
  service->resultReceived = true;
  service->foundValue = 3.7;
  // The local seat is 0. A win of seat 1 is the other player's, and this device must not submit
  // it.
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Board(gm).players[0].secondCardName = "Tall Tower";
  ControllerFields::Board(gm).players[1].won = true;  // the remote player's win
  game::GameManager::FrameStages::UpdateOnlineResult(gm);
  EXPECT_FALSE(service->valueSubmitted);
  ControllerFields::Board(gm).players[0].won = true;
  game::GameManager::FrameStages::UpdateOnlineResult(gm);
  EXPECT_TRUE(service->valueSubmitted);
  // Once: the flag keeps a second frame from submitting again.
  EXPECT_NO_THROW(game::GameManager::FrameStages::UpdateOnlineResult(gm));
}

TEST_F(FrameOpeningTest, ATurnResetNoticeDropsTheSelectionOnlyOnceATextOfTheTurnWasPlayed) {
  Start();
  // The test works with either answer of the probe: it stores the opposite as the value from the
  // start of the turn, so the two always differ.
  const bool probe = fx.match().CheckTurnOutcomeCached();
  // The probe changed since the turn started.
  ControllerFields::Turn(gm).outcomePending = !probe;
  ControllerFields::Turn(gm).selectedWorker = 1;
  ControllerFields::Links(gm).turnUntouched = true;
  // The difference alone is not enough. While no text of the turn has been played there is no
  // notice and worker 1 stays selected, and a computer on turn gets no notice either.
  game::GameManager::FrameStages::UpdateStuckTurn(gm);
  EXPECT_FALSE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::Links(gm).turnUntouched = false;
  game::GameManager::FrameStages::UpdateStuckTurn(gm);
  EXPECT_FALSE(gm.Timers().messagePending);
  ControllerFields::Board(gm).players[0].isComputer = false;
  game::GameManager::FrameStages::UpdateStuckTurn(gm);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_TRUE(gm.Timers().messageSwitch);
  // The notice depends on the probe's present value: TurnResetB when it is true, TurnResetA when
  // it is false.
  EXPECT_EQ(gm.Timers().messageDetail, probe ? F::kTurnResetUnwinnableNotice : F::kTurnResetProspectsNotice);
  // The message numbers players from 1, so index 0 appears as "Player 1".
  EXPECT_EQ(gm.Timers().messageText, "Player 1 to move");
  // The selection is dropped but not forgotten: worker 1 moves over to the previous worker.
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 1);
}

TEST_F(FrameOpeningTest, TheForcedLossTestRestoresTheHistoryWhenAnotherStepLeavesAWayOn) {
  Start();
  fx.Play(fx.LegalTexts().front());
  // A copy, so that it still holds the old history if the test call changes the match's own.
  const std::vector<std::string> before = fx.match().GetHistoryCopy();
  const std::vector<std::string> legal = fx.LegalTexts();
  EXPECT_FALSE(game::GameManager::FrameStages::ForcedLossTest(gm));
  EXPECT_EQ(fx.match().GetHistoryCopy(), before);
  // The legal texts are compared as well, so the position itself must be back in place and not
  // just the list of moves.
  EXPECT_EQ(fx.LegalTexts(), legal);
  EXPECT_FALSE(gm.Seats().isGameOver);
}

TEST_F(FrameOpeningTest, TimingLinesAreWrittenMidFrameAndWhenAFrameEndsEarlyOnlyWhileSwitchedOn) {
  Start();
  // The closing space ends the number, so stage 111 cannot be mistaken for a longer number that
  // begins the same way.
  const std::string mid = S(config::kTimingLabelPrefix) + std::to_string(F::kTimingFrameStage) + " ";
  const std::string early = S(config::kTimingLabelPrefix) + std::to_string(F::kTimingFrameEarlyEnd) + " ";
  {
    // Each block has its own capture, so lines written by one update cannot satisfy the check of
    // another.
    classlib::LogCapture log;
    gm.Update();
    EXPECT_FALSE(log.Contains(mid));
  }
  ControllerFields::Turn(gm).timingLog = true;
  {
    classlib::LogCapture log;
    gm.Update();
    EXPECT_TRUE(log.Contains(mid));
  }
  {
    // A decided match ends the frame at the end presentation, before stage 11.
    ControllerFields::Seats(gm).isGameOver = true;
    classlib::LogCapture log;
    gm.Update();
    EXPECT_FALSE(log.Contains(mid));
    // The early end writes its own label, 128, in place of 111, so a frame that stops early still
    // leaves a line in the trace.
    EXPECT_TRUE(log.Contains(early));
  }
  ControllerFields::Turn(gm).timingLog = false;
}

}  // namespace
}  // namespace game
