// The per-frame update's set-up and placement stages, driven frame by frame
// on a real rules match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/frame_stages.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/step_bodies_stand_in.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;
using platform::Ref;

// Counts the entries of the StartedEffectRoutines log with this exact name. The log grows until it
// is cleared, so the result covers everything started since the last clear(), not just the latest
// frame.
int CountStarted(std::string_view name) {
  return static_cast<int>(std::count_if(StartedEffectRoutines().begin(), StartedEffectRoutines().end(),
                                        [&](const StartedEffectRoutine& r) { return r.name == name; }));
}

// Unlike the placement fixture below, this one starts no match: the stage under test has to create
// it, so Links().match must still be null when a test's first frame runs.
class MatchSetupStageTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<AIEngineBridge> bridge;

  void SetUp() override {
    bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
    // The bridge is attached before any frame runs, because the tests read the matches that set-up
    // stores in it.
    ControllerFields::Support(fx.gm()).aiBridge = bridge;
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), std::string(cards::ReturnBanCard.name()));
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), std::string(cards::ForcedClimbCard.name()));
    GameManager& g = fx.gm();
    // The reset comes before the seat and board fields are written, so that the values set here
    // are the ones the first frame sees.
    g.ResetMatchState();
    ControllerFields::Seats(g).isOnline = false;
    // Two fresh players: the card names a test later finds on them can only have come from the
    // stored keys through the set-up stage.
    ControllerFields::Board(g).players.assign(2, PlayerState{});
    fx.OpenLog();
    StartedEffectRoutines().clear();
  }
};

TEST_F(MatchSetupStageTest, OfflineTheFirstFrameCreatesSixMatchesWithTheCardsOnce) {
  GameManager& g = fx.gm();
  // False lets the frame go on to its later stages; true, as for the waiting guest below, ends it.
  EXPECT_FALSE(g.UpdateMatchSetUp());
  ASSERT_NE(g.Links().match, nullptr);
  EXPECT_TRUE(g.setup.matchCreated && g.setup.firstPromptShown);
  EXPECT_EQ(g.Board().players[0].cardName, cards::ReturnBanCard.name());
  EXPECT_EQ(g.Board().players[1].cardName, cards::ForcedClimbCard.name());
  // The five bridge matches and the main one make the six. Each is compared with the main match by
  // status text and by the number of legal moves, which shows that they started from the same
  // position.
  for (match::GameMatch* m : {bridge->match1.get(), bridge->match2.get(), bridge->match3.get(),
                              bridge->match4.get(), bridge->match5.get()}) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSnapshot().StatusText, g.Links().match->GetSnapshot().StatusText);
    EXPECT_EQ(m->GetLegalMoveTexts().size(), g.Links().match->GetLegalMoveTexts().size());
  }
  EXPECT_EQ(g.setup.setupState, g.Links().match->CurrentState());
  // The first prompt goes to the rules player's card panel.
  EXPECT_EQ(CountStarted("SlideInPlayerCardPanel"), 1);
  EXPECT_EQ(CountStarted("HidePlayerCardPanel"), 1);
  // Later frames keep the same matches.
  const match::GameMatch* first = g.Links().match.get();
  // The addresses are kept to be compared after the second frame, where a rebuilt match would show
  // up as a different object.
  const match::GameMatch* bridgeFirst = bridge->match1.get();
  EXPECT_FALSE(g.UpdateMatchSetUp());
  EXPECT_EQ(g.Links().match.get(), first);
  EXPECT_EQ(bridge->match1.get(), bridgeFirst);
  // The routine log was not cleared between the two frames, so 1 is the total for both: the second
  // frame started no further prompt.
  EXPECT_EQ(CountStarted("SlideInPlayerCardPanel"), 1);
}

// The two versions are 1 and 11 characters long, so the padding has to absorb a difference of ten
// characters.
TEST_F(MatchSetupStageTest, TheLogHeaderBoxesVersionAndFormatToOneWidth) {
  for (const std::string& version : {std::string("1"), std::string("12.345.6789")}) {
    platform::Application::set_version(version);
    GameManager& g = fx.gm();
    // Each pass resets the match so that set-up runs again and writes its header with the version
    // just set. The count of 2 below holds only if the lines read back belong to this pass alone.
    g.ResetMatchState();
    ControllerFields::Seats(g).isOnline = false;
    fx.OpenLog();
    ASSERT_FALSE(g.UpdateMatchSetUp());
    const std::vector<std::string> lines = fx.LogLines();
    int boxed = 0;
    for (const std::string& line : lines) {
      // rfind with position 0 can match only at the start of the line, so this is a starts-with
      // test.
      if (line.rfind(F::kHeaderVersionPrefix, 0) == 0 || line.rfind(F::kHeaderFormatPrefix, 0) == 0) {
        ++boxed;
        // The expected length is that of the width string plus the closing string and does not
        // depend on the version text.
        EXPECT_EQ(line.size(), F::kHeaderWidth.size() + F::kHeaderClose.size()) << line;
      }
      if (line.rfind(F::kHeaderVersionPrefix, 0) == 0) {
        EXPECT_NE(line.find(version), std::string::npos);
      }
    }
    EXPECT_EQ(boxed, 2) << version;
  }
}

TEST_F(MatchSetupStageTest, ThePlatformChoosesTheModePrefix) {
  struct Case {
    platform::RuntimePlatform platform;
    std::string_view prefix;
  };
  // The editor counts as a desktop, the same as the Windows player, while both phone platforms
  // take the device prefix.
  for (const Case c : {Case{platform::RuntimePlatform::IPhonePlayer, F::kDeviceModePrefix},
                       Case{platform::RuntimePlatform::LinuxEditor, F::kDesktopModePrefix},
                       Case{platform::RuntimePlatform::WindowsPlayer, F::kDesktopModePrefix},
                       Case{platform::RuntimePlatform::Android, F::kDeviceModePrefix}}) {
    const platform::RuntimePlatform before = platform::Application::platform();
    platform::Application::set_platform(c.platform);
    GameManager& g = fx.gm();
    g.ResetMatchState();
    ControllerFields::Seats(g).isOnline = false;
    g.UpdateMatchSetUp();
    // The platform is a process-wide setting. It is put back before the assertions, because a
    // failing ASSERT leaves the test at once and would otherwise carry the changed platform into
    // later tests.
    platform::Application::set_platform(before);
    ASSERT_TRUE(g.Links().modeText.has_value());
    EXPECT_EQ(g.Links().modeText->rfind(c.prefix, 0), 0u) << *g.Links().modeText;
  }
}

TEST_F(MatchSetupStageTest, AnOnlineGuestWaitsWithTheWaitingText) {
  GameManager& g = fx.gm();
  auto label = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
  ControllerFields::Presentation(g).playerInfoLabel = label;
  ControllerFields::Seats(g).isOnline = true;
  ControllerFields::Seats(g).localPlayer = 1;
  g.SetSyncedInt(2);
  EXPECT_TRUE(g.UpdateMatchSetUp());  // the frame ends here
  // The second call shows that the wait holds from frame to frame and is not just the answer to
  // the first one.
  EXPECT_TRUE(g.UpdateMatchSetUp());
  EXPECT_EQ(label->text(), F::kWaitingText);
  // A waiting guest builds no match of its own and does not mark set-up as started.
  EXPECT_EQ(g.Links().match, nullptr);
  EXPECT_FALSE(g.setup.setupStarted);
  // The host's rebuild reaches this device: the frames go on.
  g.setup.firstPromptShown = true;
  // Only firstPromptShown has changed since the waiting frames; the match link is still null, so
  // it is this flag that ends the wait.
  EXPECT_FALSE(g.UpdateMatchSetUp());
}

// --- placement ---

class PlacementStageTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;

  void SetUp() override {
    fx.StartMatch();
    GameManager& g = fx.gm();
    ControllerFields::Seats(g).isOnline = false;
    // The match has begun but scriptFlag is still down, which is the state just before placement
    // opens. The first Frame() is expected to raise the flag.
    ControllerFields::CardRules(g).matchBegun = true;
    ControllerFields::CardRules(g).scriptFlag = false;
    ControllerFields::Busy(g)[BusyFlag::boardReady] = true;
    fx.OpenLog();
    // Both routine logs are emptied last, so that whatever StartMatch started does not enter the
    // counts.
    StartedEffectRoutines().clear();
    testing::StartedRoutines().clear();
  }

  // One frame of the placement stage; the placing coroutine's piece is shown
  // as the placement coroutine leaves it (the fixture's mirror), and no
  // turn has a player while placement lasts.
  void Frame() {
    GameManager& g = fx.gm();
    game::GameManager::FrameStages::UpdateWorkerPlacement(g);
    platform::Engine::Step(0.02f);
    const int current = g.Turn().currentPlayer;
    fx.Mirror();
    // The value from before Mirror() is put back as long as a worker is missing. With four workers
    // that applies after the first three placements; after the fourth, the player that Mirror()
    // leaves stands.
    if (g.Turn().placedWorkers < g.Seats().totalWorkers) ControllerFields::Turn(g).currentPlayer = current;
  }
  // Only records the tap. Nothing is placed until the next run of the placement stage reads it.
  void Tap(int x, int y) {
    ControllerFields::Turn(fx.gm()).tappedCellX = x;
    ControllerFields::Turn(fx.gm()).tappedCellY = y;
    ControllerFields::Turn(fx.gm()).cellTapped = true;
  }
  std::vector<std::string> History() {
    return fx.match().GetHistoryCopy();
  }
};

TEST_F(PlacementStageTest, TapsPlaceEveryWorkerAndTheFirstTurnBegins) {
  GameManager& g = fx.gm();
  Frame();
  EXPECT_TRUE(g.CardRules().scriptFlag);
  EXPECT_TRUE(g.Turn().placementActive);
  EXPECT_EQ(g.Turn().placingPlayer, 0);
  EXPECT_EQ(CountStarted("SpawnCellIndicatorB"), 25);  // every free cell is marked

  // Coordinates run from -2 to 2 with the middle cell at 0, so these are b2, d4, b4 and d2: four
  // different cells, none of them taken by an earlier tap.
  const std::vector<std::pair<int, int>> cells = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    // Read before the tap, because the frame that plays the placement may already move on to the
    // next player.
    const int placer = g.GetPlacementPlayerIndex();
    // Cleared for each tap, so that the marker count below covers this one frame and not the 25
    // markers of the opening.
    StartedEffectRoutines().clear();
    Tap(cells[k].first, cells[k].second);
    Frame();
    const std::string name = testing::ControllerFixture::Cell(cells[k].first, cells[k].second);
    // An ASSERT, since back() on an empty history would be undefined.
    ASSERT_EQ(History().size(), k + 1);
    EXPECT_EQ(History().back(), name);
    EXPECT_EQ(g.Turn().placedWorkers, static_cast<int>(k + 1));
    // The same player places again: its cells are marked again at once.
    const bool again = k + 1 < cells.size() && g.GetPlacementPlayerIndex() == placer;
    // For the last tap, k = 3, the test k + 1 < 4 fails, so no marking is expected whoever
    // GetPlacementPlayerIndex() names.
    EXPECT_EQ(CountStarted("SpawnCellIndicatorB") > 0, again) << k;
    // Present the next placing player as the turn switch would.
    for (int f = 0; f < 3 && g.Turn().placedWorkers < g.Seats().totalWorkers; ++f) {
      // A pending turn switch is completed by hand: the flag goes down, placement is opened again
      // and the placing player is taken from the rules. The loop gives this at most three frames
      // and stops early once all workers stand.
      if (g.Busy()[BusyFlag::turnSwitchPending]) {
        ControllerFields::Busy(g)[BusyFlag::turnSwitchPending] = false;
        ControllerFields::Turn(g).placementActive = true;
        ControllerFields::Turn(g).placingPlayer = g.GetPlacementPlayerIndex();
      }
      Frame();
    }
  }
  EXPECT_EQ(g.Turn().placedWorkers, g.Seats().totalWorkers);
  const std::vector<std::string> lines = fx.LogLines();
  // One log line for each of the four taps; a placement logged twice or not at all changes the
  // count.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(F::kPlacementLogPrefix, 0) == 0; }),
            4);
  // The hand-over to the first turn once the last placement is presented.
  ControllerFields::Turn(g).currentPlayer = kNone;
  ControllerFields::Turn(g).placementActive = true;
  Frame();
  EXPECT_NE(g.Turn().currentPlayer, kNone);
  // Once the first turn is presented, the cell-token step is done at once
  // without a holder of that card.
  ControllerFields::Turn(g).placementActive = true;
  Frame();
  EXPECT_TRUE(g.boardInput.cellTokenStepDone);  // no cell-token card
}

TEST_F(PlacementStageTest, OffBoardAndOccupiedTapsPlaceNothing) {
  GameManager& g = fx.gm();
  Frame();
  // Raised by hand so that the check below can see the refused tap lower it again.
  ControllerFields::Busy(g)[BusyFlag::presentationBusy] = true;
  Tap(0, 3);  // the marker grid's outer ring
  // The stage is called directly instead of through Frame(), so no engine step or Mirror() comes
  // between the refusal and the checks.
  game::GameManager::FrameStages::UpdateWorkerPlacement(g);
  EXPECT_EQ(g.Turn().tappedCellX, kNoCell);
  EXPECT_FALSE(g.Busy()[BusyFlag::presentationBusy]);
  EXPECT_TRUE(History().empty());
  Tap(0, 0);
  Frame();
  ASSERT_EQ(History().size(), 1u);
  // A tap on the placed worker's cell is not legal: refused and logged, nothing played.
  for (int f = 0; f < 3; ++f) Frame();
  // Three idle frames, 0.06 s of engine time, have passed since the first placement, so this tap
  // meets a worker already standing on c3.
  Tap(0, 0);
  Frame();
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(PlacementStageTest, TheComputersCellIsPlayedAndPlacedInOneFrame) {
  GameManager& g = fx.gm();
  fx.BuildBoard();  // the cells the placement claims
  auto bridge = g.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(g).aiBridge = bridge;
  // An ASSERT, because bridge->match1 is dereferenced further down.
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ControllerFields::Links(g).modeText = "test";
  ControllerFields::Seats(g).randomSeat = true;
  ControllerFields::Board(g).players[0].isComputer = true;
  Frame();
  // The cell below is checked as player 0's first worker, so the test makes sense only while
  // player 0 is the one placing.
  ASSERT_EQ(g.GetPlacementPlayerIndex(), 0);
  // The computer's choice is in: the bridge holds the cell.
  while (bridge->state != kBridgeIdle && bridge->state != kBridgeAccepted) platform::Engine::Step(0.02f);
  // The loop above has waited for the bridge to be idle or finished, so a search still running
  // cannot write over the cell set here. State and move are then filled in as a finished choice of
  // e5, which is (2, 2).
  bridge->state = kBridgeAccepted;
  bridge->chosenMove = testing::ControllerFixture::Cell(2, 2);
  game::GameManager::FrameStages::UpdateWorkerPlacement(g);
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0], testing::ControllerFixture::Cell(2, 2));
  // The move goes into the bridge's own match as well as the main one, which keeps the two at the
  // same position.
  EXPECT_EQ(bridge->match1->GetHistoryCopy().size(), 1u);
  // Back to idle: the choice has been used up and is not there to be played again by a later
  // frame.
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  // The placement began in the same frame: the piece stands registered on its
  // cell and input waits for its landing.
  const platform::Ref<Worker> placed = g.Board().players[0].workers[0];
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->cellX, 2);
  EXPECT_EQ(placed->cellY, 2);
  EXPECT_TRUE(g.Busy()[BusyFlag::presentationBusy]);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(F::kComputerPlacementKind), std::string::npos);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(OpeningPassStageTest, WithoutTheDirectionCardTheMatchBeginsAtOnceOffline) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  GameManager& g = fx.gm();
  ControllerFields::Seats(g).isOnline = false;
  ControllerFields::Turn(g).currentPlayer = kNone;
  ControllerFields::CardRules(g).matchBegun = false;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateOpeningPass(g));
  EXPECT_TRUE(g.CardRules().matchBegun);
  EXPECT_EQ(g.setup.openingPassCount, 0);
  // Online it waits for the online set-up.
  ControllerFields::CardRules(g).matchBegun = false;
  // matchBegun was lowered again first, since the offline call had raised it. Between the two
  // online calls only syncLogToNetwork changes, so that flag alone decides the outcome.
  ControllerFields::Seats(g).isOnline = true;
  ControllerFields::Seats(g).syncLogToNetwork = false;
  game::GameManager::FrameStages::UpdateOpeningPass(g);
  EXPECT_FALSE(g.CardRules().matchBegun);
  ControllerFields::Seats(g).syncLogToNetwork = true;
  game::GameManager::FrameStages::UpdateOpeningPass(g);
  EXPECT_TRUE(g.CardRules().matchBegun);
}

TEST(OpeningPassStageTest, WithTheDirectionCardTheMatchWaitsForTheChoice) {
  testing::ControllerFixture fx;
  fx.StartMatch(std::string(cards::NoReselectCard.name()), "");
  GameManager& g = fx.gm();
  ControllerFields::Seats(g).isOnline = false;
  ControllerFields::Turn(g).currentPlayer = kNone;
  ControllerFields::CardRules(g).matchBegun = false;
  // Asked before the stage runs, because the stage may play the pass and so change what is legal.
  const bool passOffered = fx.match().IsLegal(std::string(config::kPassText));
  const std::size_t before = fx.match().GetHistoryCopy().size();
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateOpeningPass(g));
  EXPECT_FALSE(g.CardRules().matchBegun);
  EXPECT_EQ(g.setup.openingPassCount, passOffered ? 1 : 0);
  // The counter and the history must agree: with a pass on offer both grow by one, otherwise
  // neither moves. In both cases the match has not begun.
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before + (passOffered ? 1 : 0));
}

}  // namespace
}  // namespace game
