// The controller's start callback and its network entries: remote move texts
// (checked before anything changes), remote worker taps (bounds-checked), the
// synchronised int's bytes, the score report and the small services.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "game/controller/match_steps.h"
#include "rules/actions/game_action.h"
#include "rules/game_state.h"
#include "app/protected_prefs.h"
#include "platform/core/camera.h"
#include "platform/core/core.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/names/controller_config.h"
#include "game/names/network_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

// Counts starts recorded under exactly this name, not routines that have finished. The list is
// shared, so a fixture has to empty it before its counts mean anything.
std::size_t Started(std::string_view name) {
  return static_cast<std::size_t>(std::count_if(StartedEffectRoutines().begin(), StartedEffectRoutines().end(),
                                                [&](const StartedEffectRoutine& r) { return r.name == name; }));
}

// --- remote move texts --------------------------------------------------------

class RemoteMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    // ApplyRemoteMoveText compares the sender with localPlayer, or with localPlayerCopy when
    // useSecondLocal is set. Setting both to 1 makes seat 0 the other device whichever one is
    // read.
    ControllerFields::Seats(fx.gm()).localPlayer = ControllerFields::Seats(fx.gm()).localPlayerCopy = 1;  // this device plays seat 1
    // Cleared after StartMatch, so that only routines started by the test's own calls are counted.
    StartedEffectRoutines().clear();
  }
  // A refused or skipped move shows up as an unchanged history length.
  std::size_t Played() { return fx.match().GetHistoryCopy().size(); }
  testing::ControllerFixture fx;
  classlib::LogCapture log;
};

TEST_F(RemoteMoveTest, AMoveFromTheOtherSeatIsPlayedAndLogged) {
  // Seat 0 differs from the local seat 1, is to move, and may place on a1, so the text passes the
  // sender checks and reaches PlayMove.
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 0, false, false);
  EXPECT_EQ(Played(), 1u);
  EXPECT_FALSE(fx.gm().Links().turnUntouched);
  EXPECT_EQ(Started("DestroyCellIndicatorsB"), 1u);
  // The call passed showPlacementHints as false, so the old indicators are removed and no new ones
  // are spawned.
  EXPECT_EQ(Started("SpawnCellIndicatorB"), 0u);
  // The status text is read after the move here and in the controller too, because the log line is
  // put together only once PlayMove has run.
  EXPECT_TRUE(log.Contains("Placed" + std::string(config::kMoveLogSeparator) +
                           fx.match().GetSnapshot().StatusText + std::string(config::kMoveLogClosing)));
}

// Covers both ways of recognising the sender. The first call matches localPlayer (1); the second
// sets useSecondLocal and matches localPlayerCopy (0), although localPlayer is still 1. Both skip
// the playing branch but still clear turnUntouched and write the log line.
TEST_F(RemoteMoveTest, TheSendersOwnMoveIsNotPlayedAgain) {
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 1, false, false);
  ControllerFields::Seats(fx.gm()).localPlayerCopy = 0;
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 0, false, true);
  EXPECT_EQ(Played(), 0u);
  EXPECT_FALSE(fx.gm().Links().turnUntouched);
  EXPECT_EQ(Started("DestroyCellIndicatorsB"), 0u);
  EXPECT_TRUE(log.Contains("Placed"));
}

// Plays one valid move first, then sends four texts that each fail one of the sender checks: -1
// and 7 fail the seat range, while a1 and the malformed text fail IsLegal. Seat 0 is still to
// move, so the last two are not stopped earlier by the turn check.
TEST_F(RemoteMoveTest, AnUnknownSeatOrAnIllegalTextChangesNothingAndIsReported) {
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 0, false, false);
  struct Case {
    const char* what;
    const char* move;
    int player;
  };
  // Seat 0 still has its second worker to place.
  const Case cases[] = {{"no seat", "b2", -1},
                        {"a seat beyond the match", "b2", 7},
                        {"an occupied cell", "a1", 0},
                        {"not a move text", "zz->q9", 0}};
  for (const Case& c : cases) {
    log.Clear();
    // The valid move cleared this flag. Raising it again for each case lets the test see whether a
    // refused text got past the checks.
    ControllerFields::Links(fx.gm()).turnUntouched = true;
    fx.gm().ApplyRemoteMoveText(c.move, "Moved", c.player, true, false);
    EXPECT_EQ(Played(), 1u) << c.what;
    EXPECT_TRUE(fx.gm().Links().turnUntouched) << c.what;
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "is refused")) << c.what;
    // The refusal message quotes the move and the seat but not logText, so "Moved" could only come
    // from the normal log line.
    EXPECT_FALSE(log.Contains("Moved")) << c.what;
  }
  // The single start belongs to the valid first move; the four refusals added none.
  EXPECT_EQ(Started("DestroyCellIndicatorsB"), 1u);
}

TEST_F(RemoteMoveTest, TheOtherSeatsMoveWhenItIsSeatZerosIsRefused) {
  // This device is seat 0 here; a move claimed by seat 1 while seat 0 is to
  // place is refused.
  ControllerFields::Seats(fx.gm()).localPlayer = ControllerFields::Seats(fx.gm()).localPlayerCopy = 0;
  // The turn check runs before IsLegal, so the refusal names the wrong seat and says nothing about
  // whether c3 could be played.
  fx.gm().ApplyRemoteMoveText("c3", "Placed", 1, false, false);
  EXPECT_EQ(Played(), 0u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "not that seat's move"));
}

TEST_F(RemoteMoveTest, AMoveAfterTheMatchIsDecidedIsRefused) {
  // A seeded random match played until a worker's climb wins it: nothing is
  // listed then (neither by the match nor by its rules state), and a peer
  // that sends a build beside the winning worker all the same is refused.
  std::mt19937 random(7);
  std::string after;
  // The limit of 400 plies covers all attempts together, because ply keeps counting when a match
  // is reset. If no climb turns up in that span, the assertion after the loop reports it.
  for (int ply = 0; ply < 400 && after.empty(); ++ply) {
    const std::vector<match::LegalMoveText> legal = fx.match().GetLegalMoveTexts();
    if (legal.empty()) break;
    fx.match().PlayMove(legal[random() % legal.size()].Text);
    const rules::GameState* state = fx.match().CurrentState();
    if (!state->IsGameOver()) continue;
    EXPECT_TRUE(state->LegalActions().empty());
    const std::vector<std::string> history = fx.match().GetHistoryCopy();
    const std::string& climb = history.back();  // "c3->d3", or the other player's resignation
    // A step text has six characters: in "c3->d3" the arrow fills positions 2 and 3, and the
    // target's column and row are at 4 and 5.
    if (climb.size() == 6 && climb.substr(2, 2) == "->") {
      // A cell next to the climb's target, inside the board.
      const char column = climb[4] == 'a' ? 'b' : static_cast<char>(climb[4] - 1);
      // Uses the column to the left of the target, or b when the target is in column a, so the
      // cell stays on the board. A climb to d3 gives "blok:c3".
      after = "blok:" + std::string{column, climb[5]};
    } else {
      // This match ended some other way, so a new one starts with a seed taken from the ply: an
      // end at ply 59 seeds with 67. The text stays empty, which keeps the loop going.
      fx.match().Reset();
      random.seed(static_cast<unsigned>(ply) + 8u);
    }
  }
  ASSERT_FALSE(after.empty()) << "no seeded match ended with a climb";
  const int winner = fx.match().GetSnapshot().CurrentPlayer - 1;
  // The local seat is made the loser's, so the winner's text counts as remote. The snapshot still
  // names the winner as the player to move, so the seat and turn checks pass and the game-over
  // check is the one that answers.
  ControllerFields::Seats(fx.gm()).localPlayer = ControllerFields::Seats(fx.gm()).localPlayerCopy = 1 - winner;
  const std::size_t played = Played();
  fx.gm().ApplyRemoteMoveText(after, "Built", winner, false, false);
  EXPECT_EQ(Played(), played);
  // The game-over check comes before IsLegal. Nothing is legal by now either, so this wording
  // shows which of the two refused the text.
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "the match is over"));
  EXPECT_FALSE(log.Contains("Built"));
}

TEST_F(RemoteMoveTest, PlacementHintsMarkEveryFreeCellForAPersonButNotForTheComputer) {
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 0, false, false);
  // Seat 0's second placement, then seat 1 (a person here) places.
  fx.gm().ApplyRemoteMoveText("b2", "Placed", 0, true, false);
  std::size_t oneCellTexts = 0;
  // Adds one for each two-character text, the same length filter the controller applies before it
  // spawns an indicator.
  for (const std::string& t : fx.LegalTexts()) oneCellTexts += t.size() == 2;
  ASSERT_GT(oneCellTexts, 0u);
  // An exact match is possible because the first placement asked for no hints; all the spawns come
  // from the second call.
  EXPECT_EQ(Started("SpawnCellIndicatorB"), oneCellTexts);
  bool c3Marked = false;
  for (const auto& r : StartedEffectRoutines()) {
    if (r.name != "SpawnCellIndicatorB") continue;
    EXPECT_EQ(r.player, 1);
    // An empty cell has no stack levels, so the height is the ground height, zero here, plus the
    // 0.2 lift.
    EXPECT_FLOAT_EQ(r.point.y, 0.2f);
    // c3 is the middle cell: column and row index 2 become 2 - 2 = 0, so x and z are exactly zero
    // whatever the cell size.
    c3Marked |= r.point.x == 0.0f && r.point.z == 0.0f;
  }
  EXPECT_TRUE(c3Marked);

  StartedEffectRoutines().clear();
  // Seat 1 places next, so this device becomes seat 0; otherwise those moves would be taken for
  // its own and not played.
  ControllerFields::Seats(fx.gm()).localPlayer = ControllerFields::Seats(fx.gm()).localPlayerCopy = 0;
  ControllerFields::Board(fx.gm()).players[0].isComputer = true;
  fx.gm().ApplyRemoteMoveText("e5", "Placed", 1, true, false);
  // After e5 seat 1, a person, still has a worker to place, so that call spawns hints of its own.
  // They are dropped here to leave only what d4 causes.
  StartedEffectRoutines().clear();
  fx.gm().ApplyRemoteMoveText("d4", "Placed", 1, true, false);  // seat 0, the computer, moves next
  // Four played moves show that the missing hints are due to the computer being next, not to a
  // refused placement.
  EXPECT_EQ(Played(), 4u);
  EXPECT_EQ(Started("SpawnCellIndicatorB"), 0u);
}

// The fixture never calls StartMatch, so there is no match to play on. That check comes before the
// sender is looked at, so the device's own seat is refused like the other one; the log line would
// need the match's snapshot in either case.
TEST(RemoteMoveWithoutMatchTest, IsRefusedWithoutTouchingTheController) {
  testing::ControllerFixture fx;
  classlib::LogCapture log;
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 0, false, false);  // this device's own seat
  fx.gm().ApplyRemoteMoveText("a1", "Placed", 1, false, false);
  EXPECT_TRUE(fx.gm().Links().turnUntouched);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "no match is being played"));
}

// --- remote worker taps -------------------------------------------------------

class RemoteTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
    for (std::size_t p = 0; p < 2; ++p)
      for (auto& w : fx.gm().Board().players[p].workers) {
        // ApplyCellActionFromNetwork finds the pieces to mark as selected by tag, so each seat's
        // workers need a tag of their own.
        w->gameObject()->set_tag("Player" + std::to_string(p));
        // Colliders start disabled, so one found enabled later must have been switched on by the
        // tap.
        w->gameObject()->AddComponent<platform::BoxCollider>()->set_enabled(false);
      }
    StartedEffectRoutines().clear();
  }
  Ref<Worker> W(int p, int k) { return fx.gm().Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(k)]; }
  bool ColliderOn(int p, int k) { return W(p, k)->gameObject()->GetComponent<platform::Collider>()->enabled(); }
  testing::ControllerFixture fx;
};

// The tap first enables the colliders of all workers and then disables the chosen one's; the
// reverse order would leave the chosen worker's collider on. isSelected follows the tag, not the
// worker index, so both pieces of seat 0 get it.
TEST_F(RemoteTapTest, SelectsTheWorkerAndEnablesEveryColliderButItsOwn) {
  ASSERT_EQ(fx.gm().Turn().currentPlayer, 0);
  fx.gm().ApplyCellActionFromNetwork(1, "Player0", -1, -1);
  EXPECT_EQ(fx.gm().Turn().selectedWorker, 1);
  EXPECT_TRUE(ColliderOn(0, 0));
  EXPECT_FALSE(ColliderOn(0, 1));
  EXPECT_TRUE(ColliderOn(1, 0) && ColliderOn(1, 1));
  EXPECT_TRUE(W(0, 0)->isSelected && W(0, 1)->isSelected);
  EXPECT_FALSE(W(1, 0)->isSelected || W(1, 1)->isSelected);
  // The cleanup routine starts only if the previously selected worker carries the interaction tag,
  // which is not so here.
  EXPECT_EQ(Started("DestroyTaggedC"), 0u);
}

TEST_F(RemoteTapTest, AWorkerOrCellOutOfRangeChangesNothingAndIsReported) {
  ControllerFields::Turn(fx.gm()).selectedWorker = 0;
  struct Case {
    int worker, x, y;
  };
  // Each seat has two workers, so 2 is the first index too high. Cells run from -2 to 2 on both
  // axes, so 3 and -3 lie just outside.
  for (const Case& c : {Case{2, 0, 0}, Case{-1, 0, 0}, Case{1 << 20, 0, 0}, Case{1, 3, 0}, Case{1, 0, -3}}) {
    classlib::LogCapture log;
    fx.gm().ApplyCellActionFromNetwork(c.worker, "Player0", c.x, c.y);
    EXPECT_EQ(fx.gm().Turn().selectedWorker, 0) << c.worker;
    EXPECT_FALSE(ColliderOn(1, 0)) << c.worker;
    EXPECT_FALSE(W(0, 0)->isSelected) << c.worker;
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "refused")) << c.worker;
  }
  // While no player is set the bound is the largest worker list.
  ControllerFields::Turn(fx.gm()).currentPlayer = kNone;
  // Both seats have two workers, so the largest list still refuses index 2 and accepts index 1 in
  // the next call.
  fx.gm().ApplyCellActionFromNetwork(2, "Player0", 0, 0);
  EXPECT_EQ(fx.gm().Turn().selectedWorker, 0);
  fx.gm().ApplyCellActionFromNetwork(1, "Player1", 0, 0);
  EXPECT_EQ(fx.gm().Turn().selectedWorker, 1);
  EXPECT_TRUE(ColliderOn(0, 1));  // no current player: every collider on
}

// Worker 0 is selected in the middle of its interaction when the tap names worker 1. The
// interaction is checked before selectedWorker is overwritten, so the cleanup starts and both
// workers of the current seat get actionFlag, while the other seat's do not.
TEST_F(RemoteTapTest, AnInteractionUnderWayEndsAndTheChosenWorkerPickClears) {
  ControllerFields::Board(fx.gm()).players[0].cardName = std::string(cards::ChosenWorkerCard.name());
  ControllerFields::CardRules(fx.gm()).pickedPlayer = 1;
  ControllerFields::CardRules(fx.gm()).pickedWorker = 0;
  ControllerFields::Turn(fx.gm()).selectedWorker = 0;
  W(0, 0)->stateTag = std::string(config::kInteractionTag);
  fx.gm().ApplyCellActionFromNetwork(1, "Player0", 0, 0);
  EXPECT_EQ(Started("DestroyTaggedC"), 1u);
  EXPECT_TRUE(W(0, 0)->actionFlag && W(0, 1)->actionFlag);
  EXPECT_FALSE(W(1, 0)->actionFlag);
  EXPECT_EQ(fx.gm().CardRules().pickedPlayer, kNone);
  EXPECT_EQ(fx.gm().CardRules().pickedWorker, kNone);
}

// --- the synchronised int's bytes --------------------------------------------

TEST(SyncedIntBytesTest, WritesAndReadsTheValueAndMaskPacked) {
  testing::ControllerFixture fx;
  GameManager& a = fx.gm();
  // A second controller stands in for the receiving device, so that reading cannot simply find the
  // value the writer already holds.
  GameManager& b = *GameObject::New("OtherDevicesController")->AddComponent<GameManager>();
  struct Case {
    const char* what;
    bool initial, dirty;
    int value;
    bool wrote;
    std::vector<uint8_t> bytes;
  };
  // Values up to 240 pack into one byte. For 300 the rest is 300 - 240 = 60, giving 0xF1 and 0x3C.
  // An initial state carries the value alone; later ones put the dirty mask first, so a clean
  // state is a single 0 and OnSerialize returns false.
  const Case cases[] = {
      {"initial", true, false, 5, true, {5}},
      {"initial, a larger value", true, false, 300, true, {0xF1, 0x3C}},
      {"dirty", false, true, 2, true, {1, 2}},
      {"clean", false, false, 9, false, {0}},
  };
  for (const Case& c : cases) {
    ControllerFields::Switches(a).syncedInt = c.value;
    a.ClearAllDirtyBits();
    if (c.dirty) a.SetDirtyBit(1u);
    platform::NetworkWriter w;
    EXPECT_EQ(a.OnSerialize(w, c.initial), c.wrote) << c.what;
    EXPECT_EQ(w.ToArray(), c.bytes) << c.what;
    // No case uses -4, so finding it afterwards proves that OnDeserialize left the field alone
    // when the mask was 0.
    ControllerFields::Switches(b).syncedInt = -4;
    const std::vector<uint8_t> bytes = w.ToArray();
    platform::NetworkReader r(bytes);
    b.OnDeserialize(r, c.initial);
    EXPECT_EQ(b.SyncedInt(), c.wrote ? c.value : -4) << c.what;
  }
}

// The integer starts at 0, so setting 0 is no change and leaves the mask empty. Setting 3 raises
// bit 1, the bit OnSerialize tests before it writes the value.
TEST(SyncedIntBytesTest, TheSetterMarksTheBehavioursDirtyBitOnlyOnAChange) {
  testing::ControllerFixture fx;
  fx.gm().ClearAllDirtyBits();
  fx.gm().SetSyncedInt(0);
  EXPECT_EQ(fx.gm().syncVarDirtyBits(), 0u);
  fx.gm().SetSyncedInt(3);
  EXPECT_EQ(fx.gm().syncVarDirtyBits(), 1u);
}

// --- the start callback -------------------------------------------------------

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = GameObject::New(std::string(config::kInterfaceRootName));
    auto root = GameObject::New(std::string(config::kPanelRootName));
    // Start places the popup under the panel root's parent, so the root needs the canvas above it
    // for the child counts to work.
    root->transform()->SetParent(canvas->transform());
    platform::Resources::RegisterPrefab(std::string(config::kNoConnectionPopupPath),
                                        [] { return GameObject::New("NoConnectionPopup"); });
    auto startObject = GameObject::New(std::string(config::kStartButtonName));
    button = startObject->AddComponent<platform::Button>();
    platform::Resources::RegisterPrefab(std::string(routines::start::kStartupPanelPrefab),
                                        [] { return GameObject::NewUI("StartupPanel"); });
    StartedEffectRoutines().clear();
  }
  bool PanelShown() {
    const Ref<GameObject> panel = fx.gm().Presentation().startupPanel;
    return panel != nullptr && panel->transform()->parent() == canvas->transform();
  }
  // Has to run before the engine steps, since Start reads the stored mode and the reachability
  // once, when it is called. A mode text other than the offline one counts as online.
  void Mode(std::string_view mode, platform::NetworkReachability reach) {
    app::ProtectedPrefs::SetString(std::string(config::kPlayModeKey), std::string(mode));
    platform::Application::set_internetReachability(reach);
  }
  testing::ControllerFixture fx;
  Ref<GameObject> canvas;
  Ref<platform::Button> button;
};

TEST_F(StartTest, AnOnlineMatchWithoutTheInternetShowsOnlyTheNoConnectionPopup) {
  Mode("online", platform::NetworkReachability::NotReachable);
  platform::Engine::Step();  // the engine calls Start
  // The two children are the panel root and the popup. Start returns right after showing it, so
  // the button stays usable and no start-up panel appears.
  EXPECT_EQ(canvas->transform()->childCount(), 2);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(button->interactable());
}

TEST_F(StartTest, AnOfflineMatchStartsWithoutTheInternet) {
  Mode(config::kOfflinePlayMode, platform::NetworkReachability::NotReachable);
  platform::Engine::Step();
  EXPECT_EQ(canvas->transform()->childCount(), 2);  // the panel root and the start-up panel
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(button->interactable());
}

TEST_F(StartTest, AnOnlineMatchWithTheInternetStarts) {
  Mode("online", platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  platform::Engine::Step();
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(button->interactable());
}

// --- small services ------------------------------------------------------------

TEST(ScoreReportTest, ReportsOnlyForASignedInPlayerAndLogsTheResult) {
  testing::ControllerFixture fx;
  classlib::LogCapture log;
  game::GameManager::MatchSteps::ReportLeaderboardScore(fx.gm(), 1620, "towers.rating");
  // Delivers anything queued, so a report sent without a sign-in would show up in the check below.
  platform::Social::DeliverPending();
  EXPECT_FALSE(platform::Social::HasScore("towers.rating"));
  EXPECT_FALSE(log.Contains(config::kScoreReportText));

  platform::Social::localUser().Authenticate([](bool) {});
  // The sign-in completes only when pending callbacks are delivered, so the second report has to
  // wait for this.
  platform::Social::DeliverPending();
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  game::GameManager::MatchSteps::ReportLeaderboardScore(fx.gm(), 1620, "towers.rating");
  // The announcement is logged before the report is sent; the result line comes from
  // LogBoolResult, once the callback is delivered below.
  EXPECT_TRUE(log.Contains(std::string(config::kScoreReportText) + "1620" +
                           std::string(config::kScoreReportBoardText) + "towers.rating"));
  platform::Social::DeliverPending();
  EXPECT_TRUE(platform::Social::HasScore("towers.rating"));
  EXPECT_TRUE(log.Contains(config::kScoreReportOk));
}

// Only a list of exactly two workers has an "other" one, so sizes 1 and 3 give -1, as does a
// player index beyond the list. Worker 0 gives 1 and a different index gives 0, which is why 5
// also yields 0.
TEST(SelectionStateTest, GivesTheOtherWorkerOfATwoWorkerPlayerOnly) {
  std::vector<PlayerState> players(3);
  players[0].workers.resize(1);
  players[1].workers.resize(2);
  players[2].workers.resize(3);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 0, 0), -1);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 2, 0), -1);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 1, 0), 1);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 1, 1), 0);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 1, 5), 0);
  EXPECT_EQ(GameManager::CheckSelectionState(players, 7, 0), -1);
}

// Only the fixed parts are compared, because the date between them depends on the clock and the
// local time zone.
TEST(ScreenshotNameTest, NamesTheSizeAndTheDate) {
  const std::string name = GameManager::MakeScreenshotName(1080, 1920);
  EXPECT_TRUE(name.starts_with(std::string(config::kScreenshotNamePrefix) + "1080x1920_")) << name;
  EXPECT_TRUE(name.ends_with(".png")) << name;
}

TEST(NetworkFlagsTest, TheFlagPairAndOwnHistoryCount) {
  testing::ControllerFixture fx;
  fx.gm().SetNetworkFlagPair(true);
  EXPECT_TRUE(fx.gm().Switches().onlineTapsOpen);
  ControllerFields::Seats(fx.gm()).localPlayerCopy = 1;
  // A non-zero localPlayerCopy selects the second player's count and zero the first's. The values
  // 7 and 4 differ and are read after both calls, so a swap or an overwrite would show.
  game::GameManager::MatchSteps::SetOwnHistoryCount(fx.gm(), 7);
  ControllerFields::Seats(fx.gm()).localPlayerCopy = 0;
  game::GameManager::MatchSteps::SetOwnHistoryCount(fx.gm(), 4);
  EXPECT_EQ(fx.gm().Switches().playerTwoHistoryCount, 7);
  EXPECT_EQ(fx.gm().Switches().playerOneHistoryCount, 4);
}

}  // namespace
}  // namespace game
