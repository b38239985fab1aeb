/*
 * Checks that an undo puts the controller, its presented board and two rules matches back to the
 * state of the turn start. A typical test begins a match, starts a turn so that a backup exists,
 * takes a picture, changes the state, calls UndoLastTurn and compares a second picture with the
 * first. Moves go to the controller's match and to the bridge's match alike, since the undo has to
 * rewind both. Other tests write controller fields directly to reach states that moves alone would
 * not give, such as an ended match, a changed card or five worker slots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/controller/undo_and_slots.h"
#include "platform/core/transform.h"
#include "game/controller/controller_fields.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/board/board_cell_input.h"
#include "game/effects/board_effects.h"
#include "game/controller/routines/start_config.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/model/marker_lists.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

class UndoTest : public ::testing::Test, public testing::ControllerFixture {
 protected:
  // An offline match with the opponent's board copy and the bridge's match,
  // at the start of the first turn after both placements.
  void Begin(const std::vector<std::string>& placements = {"b2", "d4", "b4", "d2"}, const std::string& card0 = "",
             const std::string& card1 = "") {
    StartMatch(card0, card1);
    PlaceAll(placements);
    ControllerFields::Seats(gm()).isOnline = false;
    // Without this flag UndoLastTurn takes nothing back and restarts the match presentation
    // instead.
    ControllerFields::CardRules(gm()).matchBegun = true;
    ai_ = gm().gameObject()->AddComponent<AIController>();
    bridge_ = gm().gameObject()->AddComponent<AIEngineBridge>();
    bridge_->match1 = std::make_unique<match::GameMatch>();
    // The JSON round trip gives the bridge a match of its own with the same history, so each later
    // move and each undo must reach both.
    bridge_->match1->FromJson(match().ToJson());
    ControllerFields::Support(gm()).aiController = ai_;
    ControllerFields::Support(gm()).aiBridge = bridge_;
  }
  // Plays on both matches, as the controller does, and marks the turn touched.
  void PlayBoth(const std::string& text) {
    Play(text);
    bridge_->match1->PlayMove(text);
    // A true value tells the undo that the matches hold no move of this turn, so it would leave
    // their histories alone.
    ControllerFields::Links(gm()).turnUntouched = false;
  }
  // Starting the turn again for the same player renews the backup the undo restores from. State
  // written directly into the controller becomes part of that backup only if this runs afterwards.
  void TurnStart() { gm().AdvanceTurn(gm().Turn().currentPlayer, false, false, false, false); }

  // Everything the undo promises to put back, as one comparable picture.
  struct Picture {
    BoardTable<int> heights;
    std::vector<std::vector<std::tuple<bool, int, int, int>>> workers;
    std::vector<std::string> cards;
    MarkerLists markers;
    CardRuleSaved cardRules;
    TurnSwitchesSaved switches;
    SeatsSaved seats;
    SecondKindSaved secondKind;
    int currentPlayer;
    std::vector<std::string> history;
    std::vector<std::string> bridgeHistory;
    std::string status;
    // The comparison covers each member, so a member added here must also be filled in Take. A
    // plain int such as currentPlayer would otherwise hold an indeterminate value.
    bool operator==(const Picture&) const = default;
  };
  Picture Take() {
    Picture p;
    p.heights = gm().Board().heights;
    for (const PlayerState& player : gm().Board().players) {
      std::vector<std::tuple<bool, int, int, int>> ws;
      for (const Ref<Worker>& w : player.workers) {
        // The leading bool keeps an empty slot (false, 0, 0, 0) apart from a worker standing at
        // (0, 0) on level 0. Empty slots are recorded too, so a changed slot count shows up as a
        // difference.
        ws.emplace_back(w != nullptr, w ? w->cellX : 0, w ? w->cellY : 0, w ? w->cellLevel : 0);
      }
      p.workers.push_back(ws);
      // The separator keeps the two names apart: a card A in the first place gives "A|", in the
      // second "|A".
      p.cards.push_back(player.cardName + "|" + player.secondCardName);
    }
    p.markers = gm().Markers();
    p.cardRules = gm().CardRules();
    p.switches = gm().Switches();
    p.seats = gm().Seats();
    p.secondKind = gm().SecondKind();
    p.currentPlayer = gm().Turn().currentPlayer;
    p.history = match().GetHistoryCopy();
    p.bridgeHistory = bridge_->match1->GetHistoryCopy();
    p.status = match().GetSnapshot().StatusText;
    return p;
  }
  // The presented board agrees with the rules match's own position.
  void ExpectBoardMatchesGameMatch() {
    const match::GameSnapshot s = match().GetSnapshot();
    for (int col = 0; col < kBoardSize; ++col) {
      for (int row = 0; row < kBoardSize; ++row) {
        // The presented board has no separate dome flag: a domed cell counts as height 4, whatever
        // height the match reports beneath the dome.
        const match::CellView& cell = s.CellAt(col, row);
        EXPECT_EQ(gm().Board().heights[col][row], cell.Domed ? 4 : cell.Height) << col << "," << row;
      }
    }
    for (std::size_t p = 0; p < 2; ++p) {
      // The match numbers players from 1 and the board from 0, so board player 0 is compared with
      // list 1. Workers are paired by slot, which makes a changed worker order fail as well.
      const auto& views = (*s.Workers)[p + 1];
      for (std::size_t k = 0; k < views.size(); ++k) {
        const Ref<Worker>& w = gm().Board().players[p].workers[k];
        ASSERT_NE(w, nullptr);
        // Match coordinates start at 0 in a corner, board cells are counted from the centre: X = 1
        // is cellX -1, and X = 2 is cellX 0.
        EXPECT_EQ(w->cellX, views[k].X - 2);
        EXPECT_EQ(w->cellY, views[k].Y - 2);
      }
    }
    EXPECT_EQ(gm().Turn().currentPlayer, s.CurrentPlayer - 1);
  }
  // A legal move of the current position that is not a pass or resignation.
  std::string AMove() {
    for (const std::string& t : LegalTexts()) {
      // The length tells moves from short texts. A placement such as "b2" has two characters and
      // is skipped.
      if (t.size() > 5) return t;
    }
    // Reached when no text is long enough. The position must still have at least one legal text,
    // as front() on an empty list is undefined.
    return LegalTexts().front();
  }

  Ref<AIController> ai_;
  Ref<AIEngineBridge> bridge_;
};

TEST_F(UndoTest, UndoAfterAMoveRestoresEveryGroupAndTheMatch) {
  Begin();
  TurnStart();
  // Written between two turn starts: the first sets up the turn, the second takes these values
  // into the backup. Without the second the undo would have no reason to bring back this list or
  // the counter 3.
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{1, 1}};
  ControllerFields::CardRules(gm()).cardCounter[1] = 3;
  TurnStart();  // the backup holds the lists and counters of the turn start
  const Picture before = Take();

  PlayBoth(AMove());
  ControllerFields::Markers(gm()).linkedCellLists[0].push_back({0, 0});
  ControllerFields::Markers(gm()).markedCells.push_back({1, 2, 0});
  ControllerFields::CardRules(gm()).cardCounter[1] = 4;
  ControllerFields::CardRules(gm()).cardStepCounter = 7;
  ControllerFields::Switches(gm()).cardPanelOpen = true;
  gm().StartCoroutine(BoardEffects::RaiseNamedObjectFromCell(0, "RaisedMarker0_0", true, {0, 0, 0}));
  // Guards the test itself: if the changes above left the picture equal, the comparisons after the
  // undo would prove nothing.
  ASSERT_NE(Take(), before);

  gm().UndoLastTurn();
  const Picture after = Take();
  // The groups are compared one by one so that a failure names the group that was not restored.
  EXPECT_EQ(after.heights, before.heights);
  EXPECT_EQ(after.workers, before.workers);
  EXPECT_EQ(after.cards, before.cards);
  EXPECT_EQ(after.markers, before.markers);
  EXPECT_EQ(after.cardRules, before.cardRules);
  EXPECT_EQ(after.switches, before.switches);
  EXPECT_EQ(after.seats, before.seats);
  EXPECT_EQ(after.secondKind, before.secondKind);
  EXPECT_EQ(after.history, before.history);
  EXPECT_EQ(after.bridgeHistory, before.bridgeHistory);
  EXPECT_EQ(after.status, before.status);
  EXPECT_EQ(after.currentPlayer, before.currentPlayer);
  ExpectBoardMatchesGameMatch();
  EXPECT_FALSE(gm().Busy()[BusyFlag::undoBusy]);
  EXPECT_TRUE(gm().Links().turnUntouched);
  EXPECT_TRUE(gm().Links().turnChangeSwitch);
  // The marker objects follow the restored lists.
  const auto raised = GameObject::FindGameObjectsWithTag(config::kRaisedMarkerTag);
  // Must stop the test on a mismatch, because the next line reads raised[0]. The one marker left
  // has to come from the restored entry {1, 1}, not from {0, 0}, which was added during the turn.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0]->name(), "RaisedMarker1_1");
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag(config::kNamedMarkerTag).empty());
  // The same player moves again: the move is legal once more.
  EXPECT_NO_THROW(PlayBoth(AMove()));
}

TEST_F(UndoTest, UndoWithNothingPlayedRewindsNothing) {
  Begin();
  TurnStart();
  const Picture before = Take();
  // The newest history entries are the placements, so an undo that rewound without looking at
  // turnUntouched would take one of them back.
  gm().UndoLastTurn();
  EXPECT_EQ(Take(), before);
  ExpectBoardMatchesGameMatch();
}

TEST_F(UndoTest, RebuildsLostLevelsAndRemovesNewPiecesByName) {
  Begin();
  auto container = GameObject::New(std::string(config::kPiecesContainerName));
  auto prefab = GameObject::New("piece prefab");
  ControllerFields::Scene(gm()).blockPrefabLevel1 = prefab;
  ControllerFields::Scene(gm()).blockPrefabLevel2 = prefab;
  // Has to be set before TurnStart, which records the heights the undo later compares with.
  ControllerFields::Board(gm()).heights[2][2] = 2;  // the reference: two levels on the centre
  TurnStart();
  // During the turn the centre lost both levels and a corner gained one.
  ControllerFields::Board(gm()).heights[2][2] = 0;
  // Table indices run from 0 and piece names use cells counted from the centre, so heights[0][0]
  // belongs to the piece at (-2, -2) and heights[2][2] to the one at (0, 0).
  ControllerFields::Board(gm()).heights[0][0] = 1;
  auto corner = GameObject::New(config::PieceName(1, -2, -2));
  // The undo's result is looked up by name below this container, so the extra piece has to hang
  // there as well.
  corner->transform()->SetParent(container->transform(), true);
  // The heights were edited only on the board. The flag keeps the undo from rewinding the
  // placements, and the match's own heights are not compared here because they never changed.
  ControllerFields::Links(gm()).turnUntouched = true;  // nothing played on the matches

  gm().UndoLastTurn();
  EXPECT_EQ(gm().Board().heights[2][2], 2);
  EXPECT_EQ(gm().Board().heights[0][0], 0);
  EXPECT_EQ(container->transform()->Find(config::PieceName(1, -2, -2)), nullptr);
  EXPECT_NE(container->transform()->Find(config::PieceName(1, 0, 0)), nullptr);
  EXPECT_NE(container->transform()->Find(config::PieceName(2, 0, 0)), nullptr);
}

TEST_F(UndoTest, AWorkerRemovedDuringTheTurnReturnsAtItsSlot) {
  Begin();
  TurnStart();
  const Picture before = Take();
  // Kept to prove identity later: the undo must move this very worker back to slot 1, not build
  // another one in its place.
  Worker* second = ControllerFields::Board(gm()).players[1].workers[1].get();
  game::GameManager::UndoAndSlots::RemoveWorkerSlot(gm(), 1, 0);
  ASSERT_EQ(gm().Board().players[1].workers.size(), 1u);
  // Removing slot 0 closes the gap, so the worker of slot 1 moves down and its stored index has to
  // follow.
  EXPECT_EQ(second->slotIndex, 0);
  EXPECT_EQ(gm().Seats().totalWorkers, 3);

  gm().UndoLastTurn();
  EXPECT_EQ(Take().workers, before.workers);
  EXPECT_EQ(gm().Board().players[1].workers[1].get(), second);
  EXPECT_EQ(second->slotIndex, 1);
  EXPECT_EQ(gm().Seats().totalWorkers, 4);
}

TEST_F(UndoTest, AWorkerAddedDuringTheTurnIsRemoved) {
  Begin();
  TurnStart();
  const Picture before = Take();
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);
  // Two players with two workers each make 4, and the added slot makes 5. The undo must correct
  // this total along with the slot list and the player's own count.
  EXPECT_EQ(gm().Seats().totalWorkers, 5);
  gm().UndoLastTurn();
  EXPECT_EQ(Take().workers, before.workers);
  EXPECT_EQ(gm().Board().players[0].workerCount, 2);
  EXPECT_EQ(gm().Seats().totalWorkers, 4);
}

TEST_F(UndoTest, PlacementUndoRemovesThePlacersWorkersAndGivesBackTheirCells) {
  Begin({});
  PlayBoth("b2");
  PlayBoth("d4");
  auto prefab = GameObject::New("cell prefab");
  prefab->AddComponent<BoardCellInput>();
  ControllerFields::Scene(gm()).cellPrefab = prefab;
  // No current player together with a placing player puts the undo on its placement path, where it
  // removes that player's two workers instead of restoring a turn.
  ControllerFields::Turn(gm()).currentPlayer = kNone;
  ControllerFields::Turn(gm()).placingPlayer = 0;
  ControllerFields::Turn(gm()).placedWorkers = 2;

  gm().UndoLastTurn();
  EXPECT_EQ(gm().Board().players[0].workers[0], nullptr);
  EXPECT_EQ(gm().Board().players[0].workers[1], nullptr);
  EXPECT_EQ(gm().Turn().placedWorkers, 0);
  EXPECT_TRUE(gm().Turn().placementActive);
  EXPECT_EQ(gm().Turn().placingPlayer, kNone);
  // b2 is (-1, -1) and d4 is (1, 1) on the board.
  EXPECT_NE(gm().Board().cellMarkers[2][2], nullptr);
  // This table is offset by 3, unlike the heights with their offset of 2: cell (-1, -1) is at
  // [2][2] and cell (1, 1) at [4][4].
  EXPECT_NE(gm().Board().cellMarkers[4][4], nullptr);
  EXPECT_EQ(gm().Board().cellMarkers[2][2]->name(), config::CellObjectName(2, 2));
  // Both matches are back before the placements, as the board is.
  EXPECT_TRUE(match().GetHistoryCopy().empty());
  EXPECT_TRUE(bridge_->match1->GetHistoryCopy().empty());
  EXPECT_TRUE(gm().Links().turnUntouched);
}

TEST_F(UndoTest, BeforeTheMatchBeginsOrAfterItEndsNothingIsTakenBack) {
  Begin();
  TurnStart();
  PlayBoth(AMove());
  const Picture played = Take();
  ControllerFields::Seats(gm()).isGameOver = true;
  // Cleared first so that the true value checked below can only come from the undo, which sets the
  // switch even when the game is over and nothing is taken back.
  ControllerFields::Links(gm()).turnChangeSwitch = false;
  gm().UndoLastTurn();
  EXPECT_EQ(Take(), played);
  EXPECT_TRUE(gm().Links().turnChangeSwitch);

  // Before the match has begun the undo restarts the match presentation.
  ControllerFields::Seats(gm()).isGameOver = false;
  ControllerFields::CardRules(gm()).matchBegun = false;
  // Drops the calls recorded so far, so the count of 1 below belongs to this undo alone.
  testing::PresentationCalls::Reset();
  gm().UndoLastTurn();
  EXPECT_EQ(Take().history, played.history);
  // The match introduction has begun: its first step hides the intro hint.
  EXPECT_EQ(testing::PresentationCalls::Get().Count("ShowHint:" + std::string(routines::start::kIntroHint) + ":0"), 1);
}

TEST_F(UndoTest, AnOnlineUndoComesOnlyFromThePlayerWhoseTurnItIs) {
  Begin();
  TurnStart();
  const int owner = gm().Turn().currentPlayer;
  const Picture before = Take();
  PlayBoth(AMove());
  const Picture played = Take();
  ControllerFields::Seats(gm()).isOnline = true;
  // Covers the other player and numbers outside the two seats. A refusal must leave the whole
  // picture as it was, not merely return false.
  for (int seat : {1 - owner, -1, 2, 99}) {
    EXPECT_FALSE(game::GameManager::UndoAndSlots::ApplyRemoteUndo(gm(), seat)) << seat;
    EXPECT_EQ(Take(), played) << seat;
  }
  EXPECT_TRUE(game::GameManager::UndoAndSlots::ApplyRemoteUndo(gm(), owner));
  EXPECT_EQ(Take().history, before.history);
  // Offline there is no remote undo.
  ControllerFields::Seats(gm()).isOnline = false;
  EXPECT_FALSE(game::GameManager::UndoAndSlots::ApplyRemoteUndo(gm(), owner));
}

TEST_F(UndoTest, ThirdAndLaterWorkersStayInsideTheirArrays) {
  Begin();
  PlayerState& p0 = ControllerFields::Board(gm()).players[0];
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);
  // Two slots from the start and three added make five for player 0, and the total rises from 4 to
  // 7.
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);  // five slots, more than the four slot counters
  auto piece = GameObject::New(config::WorkerName(0, 4));
  Ref<Worker> fifth = piece->AddComponent<WorkerPiece>();
  fifth->cellX = 2;
  fifth->cellY = 2;
  fifth->slotIndex = 4;
  p0.workers[4] = fifth;
  auto third = GameObject::New(config::WorkerName(0, 2))->AddComponent<WorkerPiece>();
  third->cellX = 0;
  third->cellY = 2;
  third->slotIndex = 2;
  p0.workers[2] = third;
  TurnStart();
  const Picture before = Take();

  // The higher slot goes first. Removing slot 2 before it would shift the fifth worker from index
  // 4 to 3.
  game::GameManager::UndoAndSlots::RemoveWorkerSlot(gm(), 0, 4);  // beyond the counters: nothing is marked
  game::GameManager::UndoAndSlots::RemoveWorkerSlot(gm(), 0, 2);  // marks slot 2
  ASSERT_EQ(p0.workers.size(), 3u);
  gm().UndoLastTurn();
  EXPECT_EQ(Take().workers, before.workers);
  EXPECT_EQ(p0.workerCount, 5);
  EXPECT_EQ(gm().Seats().totalWorkers, 7);
  // The slots are read through p0 again after the undo, and a null one must end the test before
  // its fields are used.
  ASSERT_NE(p0.workers[2], nullptr);
  EXPECT_EQ(p0.workers[2]->slotIndex, 2);
  EXPECT_EQ(p0.workers[2]->gameObject()->name(), config::WorkerName(0, 2));
  ASSERT_NE(p0.workers[4], nullptr);
  EXPECT_EQ(p0.workers[4]->slotIndex, 4);
}

TEST_F(UndoTest, APassStepTakesTheMatchesBackTwoTurns) {
  Begin();
  // Gives the histories enough turns for the undo to go back two and still differ from going back
  // one.
  for (int i = 0; i < 3; ++i) PlayBoth(AMove());
  TurnStart();
  PlayBoth(AMove());
  match::GameMatch once;
  once.FromJson(match().ToJson());
  // Works on a copy loaded from JSON, so the expected history is found without touching the live
  // match.
  once.UndoTurn();
  match::GameMatch expected;
  expected.FromJson(once.ToJson());
  expected.UndoTurn();
  // If one and two undone turns gave equal histories, the test could not tell which of them the
  // undo had done.
  ASSERT_NE(once.GetHistoryCopy(), expected.GetHistoryCopy());
  const int player = gm().Turn().currentPlayer;
  ControllerFields::Board(gm()).players[static_cast<std::size_t>(player)].cardName = std::string(cards::PassStepCard.name());
  // The card is set after the move was played, and on the AI's search state as well as on the
  // board, so that both name the same card when the undo runs.
  ai_->searchState.players[static_cast<std::size_t>(player)].cardName = std::string(cards::PassStepCard.name());
  ControllerFields::CardRules(gm()).passSwitch = true;

  gm().UndoLastTurn();
  EXPECT_EQ(match().GetHistoryCopy(), expected.GetHistoryCopy());
  EXPECT_EQ(bridge_->match1->GetHistoryCopy(), expected.GetHistoryCopy());
}

TEST_F(UndoTest, AnUntouchedHandOverTurnFollowsTheMatchsPlayer) {
  Begin();
  TurnStart();
  const int mover = gm().Turn().currentPlayer;
  ControllerFields::Board(gm()).players[static_cast<std::size_t>(mover)].cardName = std::string(cards::HandOverCard.name());
  ai_->searchState.players[static_cast<std::size_t>(mover)].cardName = std::string(cards::HandOverCard.name());
  ControllerFields::CardRules(gm()).cardSwapActive = true;
  // Only the controller's turn changes here. The match still has the mover as its current player,
  // and that is the player the undo must return to.
  ControllerFields::Turn(gm()).currentPlayer = 1 - mover;  // the turn was handed over
  const auto history = match().GetHistoryCopy();
  gm().UndoLastTurn();
  EXPECT_EQ(gm().Turn().currentPlayer, mover);
  EXPECT_EQ(match().GetHistoryCopy(), history);
}

TEST_F(UndoTest, ClearBusyFlagsKeepsThePassStepFlags) {
  Begin();
  // Everything starts as the opposite of what is expected: flags to be cleared are true, the two
  // ready flags false. A value the function failed to write would therefore show.
  for (bool& v : ControllerFields::Busy(gm()).values) v = true;
  ControllerFields::Busy(gm())[BusyFlag::boardReady] = false;
  BoardEffects::set_effectsReady(false);
  game::GameManager::UndoAndSlots::ClearBusyFlags(gm());
  EXPECT_TRUE(gm().Busy()[BusyFlag::moveDecisionOpen]);
  EXPECT_TRUE(gm().Busy()[BusyFlag::buildDecisionOpen]);
  EXPECT_TRUE(gm().Busy()[BusyFlag::boardReady]);
  // Relies on the order of the enum: flags from undoBusy onwards are cleared, so the two decision
  // flags and boardReady have to stand before it.
  for (std::size_t i = static_cast<std::size_t>(BusyFlag::undoBusy); i < kBusyFlagCount; ++i) {
    EXPECT_FALSE(gm().Busy().values[i]) << kBusyFlagNames[i];
  }
  EXPECT_TRUE(BoardEffects::effectsReady());
}

}  // namespace
}  // namespace game
