// The card rules of the explicit-board predicates, one table of cases per
// predicate: the players, their cards and their workers come from a real
// match (cards as the match's powers, workers placed by playing the placement
// texts); the height board is the trial board the computer opponent would
// pass, the match's board with the case's heights on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/controller/controller_fields.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/rule_predicates.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

// The case tables name only the fields of a position that differ from the
// start position; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace game {
namespace {

using Cell = std::pair<int, int>;
using Setup = std::function<void(GameManager&)>;

// Placement cells: player 0's two workers, then player 1's.
constexpr std::array<Cell, 4> kCells = {Cell{0, 0}, Cell{2, 2}, Cell{1, 0}, Cell{-2, -2}};

// Rows fill this with designated initializers, which must follow the declaration order: card0,
// card1, cells, heights, setup. An empty {} means both players hold the default card on the
// standard cells, with no extra heights and no setup step.
struct Position {
  cards::CardId card0 = cards::DefaultCard;
  cards::CardId card1 = cards::DefaultCard;
  // Worker w of player p starts on cells[2 * p + w], so a row that moves one worker still has to
  // list the four cells. The rows count on this order when they name a worker by p and w.
  std::array<Cell, 4> cells = kCells;
  // A sparse list, laid over the heights taken from the match. These levels go into the fixture's
  // H and not into the match's board, so a rule that asks the match for its legal moves does not
  // see them.
  std::vector<std::array<int, 3>> heights;  // x, y, height
  // Runs last, once the match is started, the workers are placed and H is filled, so what it
  // writes is not overwritten by those steps. It may stay empty.
  Setup setup;
};

// Googletest makes a new fixture object for each TEST_F, but the table tests call SetUpPosition
// many times on the same one. They therefore depend on StartMatch dropping the flags and marks of
// the previous row. For example, two rows set climbBlocked[1], and the row after them expects a
// climb to succeed with just climbBlocked[0] set.
class RulePredicatesTest : public ::testing::Test {
 protected:
  // Must stay declared above gm: members are initialized in declaration order, and gm is bound to
  // the manager that fx hands out.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  // The trial heights handed to the predicates, indexed [x + 2][y + 2]. Tests write to it directly
  // to change a level between two checks without playing a build.
  GameManager::Heights H{};

  // The order matters: the cards must be known before the match starts, the placements need a
  // running match, the case heights go on top of the heights taken from the match, and setup comes
  // last. A card that setup writes by hand therefore plays no part in the placement.
  void SetUpPosition(const Position& pos) {
    fx.StartMatch(std::string(pos.card0.name()), std::string(pos.card1.name()));
    std::vector<std::string> names;
    for (const Cell& c : pos.cells) names.push_back(testing::ControllerFixture::Cell(c.first, c.second));
    // The names are played in list order, which is what ties the four cells to player 0's two
    // workers and then player 1's.
    fx.PlaceAll(names);
    H = gm.Board().heights;
    // Board coordinates run from -2 to 2 and array indexes from 0 to 4, hence the shift by 2: {0,
    // 1, 2} sets H[2][3] to 2. Nothing checks the range, so a coordinate outside the board in a
    // row would write outside the array.
    for (const auto& h : pos.heights) H[h[0] + 2][h[1] + 2] = h[2];
    // An empty std::function throws when it is called, and most rows leave setup empty.
    if (pos.setup) pos.setup(gm);
  }
  // Gives the worker on the match's own board, not a trial copy, so its cell is the one reached by
  // the placements and by any move played since. p and w are not range checked.
  const Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  // Puts the mark into list 3, while table rows use lists 0, 1 and 2. Between them the tests touch
  // four different lists, so a predicate that looked at just one of them would fail here.
  void MarkB(int x, int y) { ControllerFields::Markers(gm).guardedCellLists[3].push_back(Vector2{static_cast<float>(x), static_cast<float>(y)}); }
};

// --- moves ---

enum Opt { kPlain = 0, kNested = 1, kIgnoreClimb = 2, kExclude = 4, kSpecial = 8 };

struct MoveCase {
  // Shown through SCOPED_TRACE when the row fails, which is the way to find the row, since the
  // failing EXPECT line is the same for the whole table.
  const char* what;
  Position pos;
  // The mover is worker w of player p, and (dx, dy) is added to that worker's cell. The target may
  // lie outside the board on purpose: with the edge wrap card, (2, 1) by (1, 1) gives (3, 2),
  // where x wraps to -2 and y stays 2, so the cell entered is (-2, 2).
  int p, w, dx, dy;
  // A bit set of Opt values, kept as int so that options can be combined with |. kNested turns the
  // forcing rules off: with a climb open at (0, 1), the level step to (-1, 0) against a forced
  // climb holder is refused under kPlain and allowed under kNested.
  int opts;
  // Many rules come as a pair of rows that differ in one detail and expect opposite answers. When
  // a rule changes, keep both: the refused row alone would also pass if something unrelated
  // blocked the step.
  bool expected;
};

// Takes a pointer to a bool member, so it suits single switches. Array entries such as
// climbBlocked[1] cannot be named by such a pointer, which is why those rows spell out a lambda.
Setup Flag(bool CardRuleSaved::*field) {
  return [field](GameManager& g) { ControllerFields::CardRules(g).*field = true; };
}
// Overwrites just the first card name of a match that was started with another card. The second
// card name keeps its value, so a rule that reads secondCardName needs that field set as well, as
// the deep drop row with the hold-near card does.
Setup CardByHand(int player, cards::CardId card) {
  return [player, card](GameManager& g) { ControllerFields::Board(g).players[static_cast<std::size_t>(player)].cardName = card.name(); };
}
// Runs a and then b on the same match, so b wins if both write one field. Neither is tested for
// being empty, so both must hold a callable.
Setup Both(Setup a, Setup b) {
  return [a, b](GameManager& g) { a(g); b(g); };
}

// The table is built on the first call and then kept for the rest of the run, so the returned
// reference stays valid. A row reads: text, position, player, worker, dx, dy, options, expected
// answer.
const std::vector<MoveCase>& MoveCases() {
  using namespace cards;
  // Height rows compare the start level with the target level. From level 0 to a target at 2 the
  // rise is 2, one more than a plain step allows, so it fails unless the climb limit is ignored.
  // On the same rise the swap card is still refused, while push through and special entry are
  // allowed. For the deep drop, 2 to 0 gets past the no-descent rule and 1 to 0 does not.
  static const std::vector<MoveCase> cases = {
      {"plain step onto a free ground cell", {}, 0, 0, 0, 1, kPlain, true},
      {"plain step onto another player's worker", {}, 0, 0, 1, 0, kPlain, false},
      {"plain climb of one level", {.heights = {{0, 1, 1}}}, 0, 0, 0, 1, kPlain, true},
      {"plain climb of two levels", {.heights = {{0, 1, 2}}}, 0, 0, 0, 1, kPlain, false},
      {"plain climb of two levels with the climb limit ignored", {.heights = {{0, 1, 2}}}, 0, 0, 0, 1, kIgnoreClimb, true},
      {"plain step into a dome", {.heights = {{0, 1, 4}}}, 0, 0, 0, 1, kPlain, false},
      {"plain step off the board", {}, 0, 1, 1, 0, kPlain, false},
      // Edge wrap: (2, 0) by (1, 0) is a move to (-2, 0).
      {"edge wrap across the edge", {.card0 = EdgeWrapCard, .cells = {Cell{2, 0}, Cell{0, 2}, Cell{1, 1}, Cell{-1, -2}}}, 0, 0, 1, 0, kPlain, true},
      {"edge wrap onto a domed far cell", {.card0 = EdgeWrapCard, .cells = {Cell{2, 0}, Cell{0, 2}, Cell{1, 1}, Cell{-1, -2}}, .heights = {{-2, 0, 4}}}, 0, 0, 1, 0, kPlain, false},
      {"edge wrap on one axis only", {.card0 = EdgeWrapCard, .cells = {Cell{2, 1}, Cell{0, 2}, Cell{1, 1}, Cell{-1, -2}}}, 0, 0, 1, 1, kPlain, true},
      {"no wrap without the card", {.cells = {Cell{2, 0}, Cell{0, 2}, Cell{1, 1}, Cell{-1, -2}}}, 0, 0, 1, 0, kPlain, false},
      // Swap into a neighbouring opponent.
      {"swap into an opponent", {.card0 = SwapIntoCard}, 0, 0, 1, 0, kPlain, true},
      {"swap into an opponent two levels up", {.card0 = SwapIntoCard, .heights = {{1, 0, 2}}}, 0, 0, 1, 0, kPlain, false},
      {"swap into an own worker", {.card0 = SwapIntoCard, .cells = {Cell{0, 0}, Cell{1, 0}, Cell{2, 2}, Cell{-2, -2}}}, 0, 0, 1, 0, kPlain, false},
      {"swap holder in the blocked direction onto an opponent", {.card0 = SwapIntoCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).directionX = 1; ControllerFields::CardRules(g).directionY = 0; }}, 0, 0, 1, 0, kPlain, true},
      {"swap holder in the blocked direction onto a free cell", {.card0 = SwapIntoCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).directionX = 0; ControllerFields::CardRules(g).directionY = 1; }}, 0, 0, 0, 1, kPlain, false},
      {"plain step in the blocked direction", {.setup = [](GameManager& g) { ControllerFields::CardRules(g).directionX = 0; ControllerFields::CardRules(g).directionY = 1; }}, 0, 0, 0, 1, kPlain, false},
      // Special entry: while the match offers a move onto one of the fixed cells
      // (here b2->a1), the holder may enter another player's cell.
      {"special entry into an opponent", {.card0 = SpecialEntryCard, .cells = {Cell{0, 0}, Cell{-1, -1}, Cell{1, 0}, Cell{2, 2}}}, 0, 0, 1, 0, kSpecial, true},
      {"special entry two levels up", {.card0 = SpecialEntryCard, .cells = {Cell{0, 0}, Cell{-1, -1}, Cell{1, 0}, Cell{2, 2}}, .heights = {{1, 0, 2}}}, 0, 0, 1, 0, kSpecial, true},
      {"special entry not allowed by the caller", {.card0 = SpecialEntryCard, .cells = {Cell{0, 0}, Cell{-1, -1}, Cell{1, 0}, Cell{2, 2}}}, 0, 0, 1, 0, kPlain, false},
      {"special entry already used", {.card0 = SpecialEntryCard, .cells = {Cell{0, 0}, Cell{-1, -1}, Cell{1, 0}, Cell{2, 2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).specialEntryUsed[0] = true; }}, 0, 0, 1, 0, kSpecial, false},
      {"special entry without a move onto a fixed cell", {.card0 = SpecialEntryCard, .cells = {Cell{0, 0}, Cell{1, 1}, Cell{1, 0}, Cell{2, 2}}}, 0, 0, 1, 0, kSpecial, false},
      // Transparent workers: the holder's workers do not block others.
      {"into a transparent holder's worker", {.card1 = TransparentWorkersCard}, 0, 0, 1, 0, kPlain, true},
      {"transparent holder into an opponent", {.card1 = TransparentWorkersCard}, 1, 0, -1, 0, kPlain, false},
      // Push through: the cell behind the start must be on the board, free, not domed.
      {"push through with a free cell behind", {.card0 = PushThroughCard}, 0, 0, 1, 0, kPlain, true},
      {"push through with a worker behind", {.card0 = PushThroughCard, .cells = {Cell{0, 0}, Cell{2, 2}, Cell{1, 0}, Cell{-1, 0}}}, 0, 0, 1, 0, kPlain, false},
      {"push through with a dome behind", {.card0 = PushThroughCard, .heights = {{-1, 0, 4}}}, 0, 0, 1, 0, kPlain, false},
      {"push through with the board edge behind", {.card0 = PushThroughCard, .cells = {Cell{-2, 0}, Cell{2, 2}, Cell{-1, 0}, Cell{-2, -2}}}, 0, 0, 1, 0, kPlain, false},
      {"push through while its switch is set", {.card0 = PushThroughCard, .setup = Flag(&CardRuleSaved::pushThroughBlocked)}, 0, 0, 1, 0, kPlain, false},
      {"push through up two levels", {.card0 = PushThroughCard, .heights = {{1, 0, 2}}}, 0, 0, 1, 0, kPlain, true},
      // Level moves.
      {"level move A: level step", {.card0 = SameLevelSecondMoveCard, .setup = Flag(&CardRuleSaved::secondMoveLevelOnly)}, 0, 0, 0, 1, kPlain, true},
      {"level move A: down", {.card0 = SameLevelSecondMoveCard, .heights = {{0, 0, 1}}, .setup = Flag(&CardRuleSaved::secondMoveLevelOnly)}, 0, 0, 0, 1, kPlain, false},
      {"level move A: up", {.card0 = SameLevelSecondMoveCard, .heights = {{0, 1, 1}}, .setup = Flag(&CardRuleSaved::secondMoveLevelOnly)}, 0, 0, 0, 1, kPlain, false},
      {"level move A: up without the flag", {.card0 = SameLevelSecondMoveCard, .heights = {{0, 1, 1}}}, 0, 0, 0, 1, kPlain, true},
      {"level move B: up", {.card0 = WorkerSwitchStepCard, .heights = {{0, 1, 1}}, .setup = Flag(&CardRuleSaved::switchStepLevelOnly)}, 0, 0, 0, 1, kPlain, false},
      {"level move B: level", {.card0 = WorkerSwitchStepCard, .setup = Flag(&CardRuleSaved::switchStepLevelOnly)}, 0, 0, 0, 1, kPlain, true},
      // Double climb.
      {"double climb unused", {.card0 = DoubleClimbCard, .heights = {{0, 1, 2}}}, 0, 0, 0, 1, kPlain, true},
      {"double climb used", {.card0 = DoubleClimbCard, .heights = {{0, 1, 2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).doubleClimbUsed[0] = true; }}, 0, 0, 0, 1, kPlain, false},
      {"double climb of three levels", {.card0 = DoubleClimbCard, .heights = {{0, 1, 3}}}, 0, 0, 0, 1, kPlain, false},
      // No descent, and the deep drop past it.
      {"down next to a no-descent holder", {.card1 = NoDescentCard, .heights = {{0, 0, 1}}}, 0, 0, 0, 1, kPlain, false},
      {"the no-descent holder moves down", {.card1 = NoDescentCard, .heights = {{1, 0, 1}}}, 1, 0, 0, 1, kPlain, true},
      {"deep drop past the no-descent rule", {.card0 = DeepDropCard, .heights = {{0, 0, 2}}, .setup = CardByHand(1, NoDescentCard)}, 0, 0, 0, 1, kPlain, true},
      {"deep drop of one level keeps the no-descent rule", {.card0 = DeepDropCard, .heights = {{0, 0, 1}}, .setup = CardByHand(1, NoDescentCard)}, 0, 0, 0, 1, kPlain, false},
      {"deep drop with a hold-near card in play", {.card0 = DeepDropCard, .heights = {{0, 0, 2}}, .setup = Both(CardByHand(1, NoDescentCard), [](GameManager& g) { ControllerFields::Board(g).players[1].secondCardName = cards::HoldNearCard.name(); })}, 0, 0, 0, 1, kPlain, false},
      // Climb blocked by the other player's entry.
      {"climb while the other player blocks climbing", {.heights = {{0, 1, 1}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).climbBlocked[1] = true; }}, 0, 0, 0, 1, kPlain, false},
      {"level step while the other player blocks climbing", {.setup = [](GameManager& g) { ControllerFields::CardRules(g).climbBlocked[1] = true; }}, 0, 0, 0, 1, kPlain, true},
      {"climb while only the mover's own entry is set", {.heights = {{0, 1, 1}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).climbBlocked[0] = true; }}, 0, 0, 0, 1, kPlain, true},
      // Forced approach: the designated worker must end next to the holder when it can.
      {"forced approach: designated worker moves next to the holder", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).forcedPlayer = 0; ControllerFields::CardRules(g).forcedWorker = 0; }}, 0, 0, 1, 0, kPlain, true},
      {"forced approach: designated worker moves away", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).forcedPlayer = 0; ControllerFields::CardRules(g).forcedWorker = 0; }}, 0, 0, -1, 0, kPlain, false},
      {"forced approach: nobody designated", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}}, 0, 0, -1, 0, kPlain, true},
      {"forced approach: nested checks stop at the forcing rules", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).forcedPlayer = 0; ControllerFields::CardRules(g).forcedWorker = 0; }}, 0, 0, -1, 0, kNested, true},
      {"forced approach: another worker is designated, this one cannot approach", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).forcedPlayer = 0; ControllerFields::CardRules(g).forcedWorker = 0; }}, 0, 1, 1, 0, kPlain, true},
      {"forced approach: another worker is designated, this one could approach", {.card1 = ForcedApproachCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).forcedPlayer = 0; ControllerFields::CardRules(g).forcedWorker = 1; }}, 0, 0, 1, 0, kPlain, false},
      // Return ban.
      {"return ban onto the banned cell", {.card0 = ReturnBanCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).bannedCellX = 0; ControllerFields::CardRules(g).bannedCellY = 1; }}, 0, 0, 0, 1, kPlain, false},
      {"return ban onto another cell", {.card0 = ReturnBanCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).bannedCellX = 0; ControllerFields::CardRules(g).bannedCellY = 1; }}, 0, 0, -1, 1, kPlain, true},
      {"return ban after its second step", {.card0 = ReturnBanCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).cardStepCounter = 2; }}, 0, 0, 0, 1, kPlain, false},
      {"return ban, first step, next to hold-near, moving away", {.card0 = ReturnBanCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{1, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).cardStepCounter = 1; ControllerFields::CardRules(g).returnBanStaysNear = true; ControllerFields::Board(g).players[1].secondCardName = cards::HoldNearCard.name(); }}, 0, 0, -1, 0, kPlain, false},
      {"return ban, first step, next to hold-near, staying near", {.card0 = ReturnBanCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{1, 0}, Cell{-2, -2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).cardStepCounter = 1; ControllerFields::CardRules(g).returnBanStaysNear = true; ControllerFields::Board(g).players[1].secondCardName = cards::HoldNearCard.name(); }}, 0, 0, 0, 1, kPlain, true},
      // Marks.
      {"onto a list-B marked cell", {.setup = [](GameManager& g) { ControllerFields::Markers(g).guardedCellLists[1].push_back(Vector2{0, 1}); }}, 0, 0, 0, 1, kPlain, false},
      {"mark-immune holder onto a list-B marked cell", {.setup = Both(CardByHand(0, MarkImmuneCard), [](GameManager& g) { ControllerFields::Markers(g).guardedCellLists[1].push_back(Vector2{0, 1}); })}, 0, 0, 0, 1, kPlain, true},
      {"onto a named marked cell", {.setup = Both(CardByHand(0, MarkImmuneCard), [](GameManager& g) { ControllerFields::Markers(g).markedCells.push_back(Vector3{0, 1, 7}); })}, 0, 0, 0, 1, kPlain, false},
      {"onto the tracked cell when it is excluded", {.setup = [](GameManager& g) { ControllerFields::CardRules(g).trackedPointSingle = Vector2{0, 1}; }}, 0, 0, 0, 1, kExclude, false},
      {"onto the tracked cell when it is not excluded", {.setup = [](GameManager& g) { ControllerFields::CardRules(g).trackedPointSingle = Vector2{0, 1}; }}, 0, 0, 0, 1, kPlain, true},
      // Hold near: a worker that starts next to the holder's workers must end next to one.
      {"next to a hold-near holder, moving away", {.card1 = HoldNearCard}, 0, 0, -1, 0, kPlain, false},
      {"next to a hold-near holder, staying near", {.card1 = HoldNearCard}, 0, 0, 0, 1, kPlain, true},
      {"the hold-near holder moves away", {.card0 = HoldNearCard}, 0, 0, -1, 0, kPlain, true},
      // Forced climb: a worker that can climb one level must.
      {"forced climb: a level step when a climb is possible", {.card1 = ForcedClimbCard, .heights = {{0, 1, 1}}}, 0, 0, -1, 0, kPlain, false},
      {"forced climb: the one-level climb", {.card1 = ForcedClimbCard, .heights = {{0, 1, 1}}}, 0, 0, 0, 1, kPlain, true},
      {"forced climb: a level step when no climb is possible", {.card1 = ForcedClimbCard}, 0, 0, -1, 0, kPlain, true},
      {"forced climb: nested checks are not forced", {.card1 = ForcedClimbCard, .heights = {{0, 1, 1}}}, 0, 0, -1, 0, kNested, true},
      {"forced climb: the holder is not forced", {.card0 = ForcedClimbCard, .heights = {{0, 1, 1}}}, 0, 0, -1, 0, kPlain, true},
      // Highest worker: a worker strictly higher than all its others may not move.
      {"highest worker may not move", {.card1 = HighestWorkerCard, .heights = {{0, 0, 1}}}, 0, 0, 0, 1, kPlain, false},
      {"the lower worker may move", {.card1 = HighestWorkerCard, .heights = {{0, 0, 1}}}, 0, 1, -1, 0, kPlain, true},
      {"workers on one level may move", {.card1 = HighestWorkerCard}, 0, 0, 0, 1, kPlain, true},
      {"the rule binds its holder too", {.card0 = HighestWorkerCard, .heights = {{0, 0, 1}}}, 0, 0, 0, 1, kPlain, false},
  };
  return cases;
}

// Uses EXPECT and not ASSERT, so a failing row does not hide the rows after it.
TEST_F(RulePredicatesTest, CardMoveRules) {
  for (const MoveCase& c : MoveCases()) {
    SCOPED_TRACE(c.what);
    SetUpPosition(c.pos);
    // Fetched after SetUpPosition, because the workers belong to the match that this row has just
    // started.
    const Worker& w = W(c.p, c.w);
    // The start cell comes from the match, while the levels come from H. The last four arguments
    // are plain bools in the order nested, ignore climb, exclude, special; two of them swapped
    // would still compile, so keep them in step with Opt.
    EXPECT_EQ(game::GameManager::RulePredicates::CheckCardMoveRules(gm, gm.Board().players, H, c.p, c.w, w.cellX, w.cellY, c.dx, c.dy,
                                    (c.opts & kNested) != 0, (c.opts & kIgnoreClimb) != 0,
                                    (c.opts & kExclude) != 0, (c.opts & kSpecial) != 0),
              c.expected);
  }
}

// The swap rule agrees with the match: a swap holder may enter exactly the
// neighbouring opponent cells that the match offers a swap onto.
TEST_F(RulePredicatesTest, SwapIntoAgreesWithTheMatchSwaps) {
  // Player 0 stands on (0, 0) and (1, 0), player 1 on (-1, -1) and (0, 1). No heights are listed,
  // so H has the same levels as the match; the comparison needs that, as the legal texts are
  // worked out from the match's own board.
  SetUpPosition({.card0 = cards::SwapIntoCard, .cells = {Cell{0, 0}, Cell{1, 0}, Cell{-1, -1}, Cell{0, 1}}});
  // Read once before the loops, which is enough because the loops ask questions and never play a
  // move.
  const std::vector<std::string> legal = fx.LegalTexts();
  for (int w = 0; w < 2; ++w) {
    const Worker& mover = W(0, w);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int tx = mover.cellX + dx;
        const int ty = mover.cellY + dy;
        // Free cells are skipped because a plain step onto them can be allowed although no swap
        // text exists for it, which would look like a disagreement. Own workers are kept in: for
        // (0, 0) towards (1, 0) both sides have to say no. The board test stands before the
        // occupancy lookup so that the lookup gets cells on the board.
        if ((dx == 0 && dy == 0) || !IsOnBoard(tx, ty) || GameManager::GetPlayerIndexAt(gm.Board().players, tx, ty) == kNone) continue;
        // A swap is written as the two cells joined by <>, so (0, 0) with (-1, -1) reads c3<>b2. A
        // plain move uses -> and cannot match by accident.
        const std::string swap = testing::ControllerFixture::Cell(mover.cellX, mover.cellY) + "<>" + testing::ControllerFixture::Cell(tx, ty);
        const bool offered = std::find(legal.begin(), legal.end(), swap) != legal.end();
        // The text is added to the message because one test covers several pairs, and the line
        // alone would not tell which pair disagreed.
        EXPECT_EQ(game::GameManager::RulePredicates::CheckCardMoveRules(gm, gm.Board().players, H, 0, w, mover.cellX, mover.cellY, dx, dy, false, false, false, true), offered) << swap;
      }
    }
  }
}

TEST_F(RulePredicatesTest, CanMoveInDirectionOnlyAnswersForOccupiedCellsOfTheOtherSide) {
  // Around (0, 0) there is an own worker on (0, 1), an opponent one cell away on (1, 0) and
  // another two cells away on (2, 0), while (-1, 0) is free. Each check below aims at one of these
  // or off the board.
  SetUpPosition({.cells = {Cell{0, 0}, Cell{0, 1}, Cell{1, 0}, Cell{2, 0}}});
  // A reference into the match's board, so the card written further down through ControllerFields
  // is seen by the later calls.
  const auto& P = gm.Board().players;
  // The last two arguments are the climb limit and the single step limit. Both are on here, but
  // the answer is no because nobody stands on the target.
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, -1, 0, true, true)) << "free target";
  EXPECT_TRUE(gm.CanMoveInDirection(P, H, 0, 0, 1, 0, true, true));
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, 0, 1, false, false)) << "own side";
  // With the step limit off, an offset of 2 is accepted; the next check turns the limit on and the
  // same target is refused.
  EXPECT_TRUE(gm.CanMoveInDirection(P, H, 0, 0, 2, 0, false, false)) << "two cells away, any step";
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, 2, 0, false, true)) << "two cells away, single step";
  // Even without a step limit the target has to be on the board: x = 3 is past the last column, 2.
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, 3, 0, false, false)) << "off the board";
  // H[3][2] is the cell (1, 0). Its level 2 against level 0 at the start is a rise of 2, refused
  // with the climb limit on and accepted with it off.
  H[3][2] = 2;
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, 1, 0, true, true)) << "climb limit";
  EXPECT_TRUE(gm.CanMoveInDirection(P, H, 0, 0, 1, 0, false, true));
  // A mark-immune worker on a list-B marked cell cannot be displaced.
  ControllerFields::Board(gm).players[1].cardName = cards::MarkImmuneCard.name();
  // The card alone changes nothing. This check has to pass before the mark is added, so that the
  // refusal after it can be put down to card and mark together.
  EXPECT_TRUE(gm.CanMoveInDirection(P, H, 0, 0, 1, 0, false, true));
  MarkB(1, 0);
  EXPECT_FALSE(gm.CanMoveInDirection(P, H, 0, 0, 1, 0, false, true));
}

// A player without a card still blocks its cells: the occupancy does not
// depend on the card name.
TEST_F(RulePredicatesTest, AWorkerOfAPlayerWithoutACardBlocksItsCell) {
  SetUpPosition({});
  // Only the name is removed; the worker stays on (1, 0), next to player 0's worker on (0, 0).
  ControllerFields::Board(gm).players[1].cardName.clear();
  // The target is on the board, level and undomed, so the worker standing there is what has to
  // stop the step; the build below is refused for the same reason.
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardMoveRules(gm, gm.Board().players, H, 0, 0, 0, 0, 1, 0, false, false, false, true));
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardBuildRules(gm, gm.Board().players, H, 0, 0, 0, 0, 1, 0));
  // This predicate says yes only for an occupied target, so here true is the proof that the worker
  // was seen.
  EXPECT_TRUE(gm.CanMoveInDirection(gm.Board().players, H, 0, 0, 1, 0, true, true)) << "an occupied cell";
  ControllerFields::Board(gm).players[0].cardName = cards::LowerTargetCard.name();
  // Raises (0, 0) to level 1 above the target at level 0. On equal levels the lower target card
  // would refuse whatever the occupancy, and the check would say nothing about the missing card.
  H[2][2] = 1;
  EXPECT_TRUE(game::GameManager::RulePredicates::CheckCardSpecialRule(gm, gm.Board().players, H, 0, 0, 0, 1, 0)) << "a target worker";
}

TEST_F(RulePredicatesTest, OneLevelClimbAndMovingNextToAHolder) {
  // The holder's worker on (2, 0) is two cells from (0, 0): not a neighbour yet, but a step to (1,
  // 0) would make it one.
  SetUpPosition({.card1 = cards::HoldNearCard, .cells = {Cell{0, 0}, Cell{-2, 2}, Cell{2, 0}, Cell{-2, -2}}});
  const auto& P = gm.Board().players;
  // With the board flat there is nothing to climb. The next two checks raise the same neighbour to
  // 1 and then to 2, and only the rise of exactly one counts.
  EXPECT_FALSE(game::GameManager::RulePredicates::HasOneLevelClimb(gm, P, H, 0, 0, 0, 0));
  H[1][2] = 1;  // (-1, 0)
  EXPECT_TRUE(game::GameManager::RulePredicates::HasOneLevelClimb(gm, P, H, 0, 0, 0, 0));
  H[1][2] = 2;
  EXPECT_FALSE(game::GameManager::RulePredicates::HasOneLevelClimb(gm, P, H, 0, 0, 0, 0));
  // The last four arguments are the player, the worker and its cell.
  EXPECT_TRUE(game::GameManager::RulePredicates::CanMoveNextToCardHolder(gm, P, H, cards::HoldNearCard, 0, 0, 0, 0));
  // Same position, but neither player holds the card that is asked for, so there is no holder to
  // get close to.
  EXPECT_FALSE(game::GameManager::RulePredicates::CanMoveNextToCardHolder(gm, P, H, cards::ForcedApproachCard, 0, 0, 0, 0)) << "card not in play";
  // From (-2, 2) one step reaches at best (-2, 1) or (-1, 1), each three cells from the nearest
  // holder's worker, so no step ends next to one.
  EXPECT_FALSE(game::GameManager::RulePredicates::CanMoveNextToCardHolder(gm, P, H, cards::HoldNearCard, 0, 1, -2, 2)) << "too far";
}

// --- builds ---

struct BuildCase {
  const char* what;
  // Works as in the move table: the levels are those before the build. A build on level 2 gives a
  // block of level 3, and a build on level 3 gives the dome, level 4.
  Position pos;
  // An offset of (0, 0) is a real case here: it asks for a build on the builder's own cell, which
  // is refused without the card for it.
  int p, w, dx, dy;
  bool expected;
};

// Kept for the whole run like the move table, but without an options column. A row reads: text,
// position, player, worker, dx, dy, expected answer.
const std::vector<BuildCase>& BuildCases() {
  using namespace cards;
  // Several rows turn on the level before the build. Next to a dome-only holder a target at 2 is
  // refused and one at 3 accepted, since the latter becomes a dome. Building under oneself is the
  // reverse: 0 and 2 pass, 3 does not. For the inner second build, worker 1 on (2, 2) by (-1, 0)
  // aims at (1, 2), an edge cell because y is 2: refused as the second build, allowed as the
  // first.
  static const std::vector<BuildCase> cases = {
      {"plain build on a free cell", {}, 0, 0, 0, 1, true},
      {"plain build on a worker", {}, 0, 0, 1, 0, false},
      {"plain build on a dome", {.heights = {{0, 1, 4}}}, 0, 0, 0, 1, false},
      {"plain build off the board", {}, 0, 1, 1, 1, false},
      // Edge wrap: (-2, -2) by (-1, -1) builds on (2, 2).
      {"edge wrap build across the corner", {.card1 = EdgeWrapCard, .cells = {Cell{0, 0}, Cell{0, 2}, Cell{1, 0}, Cell{-2, -2}}}, 1, 1, -1, -1, true},
      {"no wrapped build without the card", {.cells = {Cell{0, 0}, Cell{0, 2}, Cell{1, 0}, Cell{-2, -2}}}, 1, 1, -1, -1, false},
      // Build under self.
      {"build under self on level 0", {.card0 = BuildUnderSelfCard}, 0, 0, 0, 0, true},
      {"build under self on level 2", {.card0 = BuildUnderSelfCard, .heights = {{0, 0, 2}}}, 0, 0, 0, 0, true},
      {"build under self on level 3", {.card0 = BuildUnderSelfCard, .heights = {{0, 0, 3}}}, 0, 0, 0, 0, false},
      {"build under self onto an opponent", {.card0 = BuildUnderSelfCard}, 0, 0, 1, 0, false},
      {"plain build under self", {}, 0, 0, 0, 0, false},
      // Transparent workers.
      {"build on a transparent holder's worker", {.card1 = TransparentWorkersCard}, 0, 0, 1, 0, true},
      {"transparent holder builds on an opponent", {.card1 = TransparentWorkersCard}, 1, 0, -1, 0, false},
      // Dome only next to the holder.
      {"block next to a dome-only holder", {.card1 = DomeOnlyNearCard, .heights = {{1, 1, 2}}}, 0, 0, 1, 1, false},
      {"dome next to a dome-only holder", {.card1 = DomeOnlyNearCard, .heights = {{1, 1, 3}}}, 0, 0, 1, 1, true},
      {"block away from a dome-only holder", {.card1 = DomeOnlyNearCard, .heights = {{-1, 1, 2}}}, 0, 0, -1, 1, true},
      {"the dome-only holder builds a block near itself", {.card0 = DomeOnlyNearCard, .heights = {{1, 1, 2}}}, 0, 0, 1, 1, true},
      // Second builds.
      {"inner second build on an edge cell", {.card0 = InnerSecondBuildCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).innerSecondBuildCount = 1; }}, 0, 1, -1, 0, false},
      {"inner second build inside", {.card0 = InnerSecondBuildCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).innerSecondBuildCount = 1; }}, 0, 0, 1, 1, true},
      {"inner card's first build on an edge cell", {.card0 = InnerSecondBuildCard}, 0, 1, -1, 0, true},
      {"stacked second build on its cell", {.card0 = StackSecondBuildCard, .heights = {{0, 1, 2}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).stackSecondBuildCount = 1; ControllerFields::CardRules(g).stackSecondBuildFirstCell = {0, 1}; }}, 0, 0, 0, 1, true},
      {"stacked second build on its cell at level 3", {.card0 = StackSecondBuildCard, .heights = {{0, 1, 3}}, .setup = [](GameManager& g) { ControllerFields::CardRules(g).stackSecondBuildCount = 1; ControllerFields::CardRules(g).stackSecondBuildFirstCell = {0, 1}; }}, 0, 0, 0, 1, false},
      {"stacked second build elsewhere", {.card0 = StackSecondBuildCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).stackSecondBuildCount = 1; ControllerFields::CardRules(g).stackSecondBuildFirstCell = {0, 1}; }}, 0, 0, -1, 1, false},
      {"other second build on the first cell", {.card0 = OtherSecondBuildCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).otherSecondBuildFirstCell = {0, 1}; }}, 0, 0, 0, 1, false},
      {"other second build elsewhere", {.card0 = OtherSecondBuildCard, .setup = [](GameManager& g) { ControllerFields::CardRules(g).otherSecondBuildFirstCell = {0, 1}; }}, 0, 0, -1, 1, true},
      // Marks.
      {"build on a marker point", {.setup = [](GameManager& g) { ControllerFields::Markers(g).markerPoints.push_back(Vector2{0, 1}); }}, 0, 0, 0, 1, false},
      {"build on a list-B marked cell", {.setup = [](GameManager& g) { ControllerFields::Markers(g).guardedCellLists[0].push_back(Vector2{0, 1}); }}, 0, 0, 0, 1, false},
      {"mark-immune build on a list-B marked cell", {.setup = Both(CardByHand(0, MarkImmuneCard), [](GameManager& g) { ControllerFields::Markers(g).guardedCellLists[0].push_back(Vector2{0, 1}); })}, 0, 0, 0, 1, true},
      {"build on a named marked cell", {.setup = [](GameManager& g) { ControllerFields::Markers(g).markedCells.push_back(Vector3{0, 1, 2}); }}, 0, 0, 0, 1, false},
  };
  return cases;
}

TEST_F(RulePredicatesTest, CardBuildRules) {
  for (const BuildCase& c : BuildCases()) {
    SCOPED_TRACE(c.what);
    // Needed for every row, since setup steps leave counters and marks in the match that would
    // otherwise reach the next row.
    SetUpPosition(c.pos);
    const Worker& w = W(c.p, c.w);
    // The builder is taken to stand where the match has it; no move is tried before the build.
    EXPECT_EQ(game::GameManager::RulePredicates::CheckCardBuildRules(gm, gm.Board().players, H, c.p, c.w, w.cellX, w.cellY, c.dx, c.dy), c.expected);
  }
}

// --- special actions on a neighbouring worker ---

struct SpecialCase {
  const char* what;
  Position pos;
  // w serves only to look up the start cell: the predicate gets the player and the cell, not the
  // worker's number.
  int p, w, dx, dy;
  bool expected;
};

// The level tests read start against target. The lower target card passes from 1 to 0 and fails on
// equal levels. The higher target card wants a rise of exactly 2, so rises of 1 and -1 both fail.
// In the partner rows the target is on (1, 0): a partner on (2, 1) differs by 1 on both axes and
// protects it, one on (1, 1) shares the column and does not.
TEST_F(RulePredicatesTest, CardSpecialRule) {
  using namespace cards;
  // Player 0 on (0, 0); player 1 on (1, 0) and (-2, -2).
  const std::vector<SpecialCase> cases = {
      {"lower target one level down", {.card0 = LowerTargetCard, .heights = {{0, 0, 1}}}, 0, 0, 1, 0, true},
      {"lower target on the same level", {.card0 = LowerTargetCard}, 0, 0, 1, 0, false},
      {"lower target on a free cell", {.card0 = LowerTargetCard, .heights = {{0, 0, 1}}}, 0, 0, 0, 1, false},
      {"lower target on an own worker", {.card0 = LowerTargetCard, .cells = {Cell{0, 0}, Cell{1, 0}, Cell{2, 2}, Cell{-2, -2}}, .heights = {{0, 0, 1}}}, 0, 0, 1, 0, false},
      {"lower target on a marked cell", {.card0 = LowerTargetCard, .heights = {{0, 0, 1}}, .setup = [](GameManager& g) { ControllerFields::Markers(g).guardedCellLists[2].push_back(Vector2{1, 0}); }}, 0, 0, 1, 0, false},
      {"higher target exactly two up", {.card0 = HigherTargetCard, .heights = {{1, 0, 2}}}, 0, 0, 1, 0, true},
      {"higher target one up", {.card0 = HigherTargetCard, .heights = {{1, 0, 1}}}, 0, 0, 1, 0, false},
      {"higher target lower down", {.card0 = HigherTargetCard, .heights = {{0, 0, 1}}}, 0, 0, 1, 0, false},
      {"plain worker has no special action", {.heights = {{0, 0, 1}}}, 0, 0, 1, 0, false},
      // A dome-only holder's workers protect each other diagonally.
      {"dome-only target with a diagonal partner", {.card0 = LowerTargetCard, .cells = {Cell{0, 0}, Cell{2, 2}, Cell{1, 0}, Cell{2, 1}}, .heights = {{0, 0, 1}}, .setup = CardByHand(1, DomeOnlyNearCard)}, 0, 0, 1, 0, false},
      {"dome-only target with an orthogonal partner", {.card0 = LowerTargetCard, .cells = {Cell{0, 0}, Cell{2, 2}, Cell{1, 0}, Cell{1, 1}}, .heights = {{0, 0, 1}}, .setup = CardByHand(1, DomeOnlyNearCard)}, 0, 0, 1, 0, true},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPosition(c.pos);
    const Worker& w = W(c.p, c.w);
    // The acting worker's cell comes from the match and the levels from H, so a row can put the
    // two workers on different levels without any build being played.
    EXPECT_EQ(game::GameManager::RulePredicates::CheckCardSpecialRule(gm, gm.Board().players, H, c.p, w.cellX, w.cellY, c.dx, c.dy), c.expected);
  }
}

// --- adjacency, distance and neighbour tests ---

TEST_F(RulePredicatesTest, AdjacencyCountsTheCellItselfAndDiagonalCountsOnlyDiagonals) {
  SetUpPosition({.card1 = cards::HoldNearCard});  // holder's worker on (1, 0)
  const auto& P = gm.Board().players;
  // Distance 0 counts as adjacent, so the holder's own cell passes; (2, 1) passes as a diagonal
  // neighbour, and (-1, 0) fails because it is two columns from (1, 0) and two rows from (-2, -2).
  EXPECT_TRUE(game::GameManager::RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, 1, 0));
  EXPECT_TRUE(game::GameManager::RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, 2, 1));
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, -1, 0));
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardAdjacencyRule(gm, P, cards::DomeOnlyNearCard, 1, 0)) << "card not in play";
  // Unlike the adjacency rule, the diagonal rule needs a difference of 1 on both axes. The
  // holder's own cell has 0 and 0, and (1, 1) has 0 and 1, so both fail, while (2, 1) passes.
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardDiagonalRule(gm, P, cards::HoldNearCard, 1, 0));
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardDiagonalRule(gm, P, cards::HoldNearCard, 1, 1));
  EXPECT_TRUE(game::GameManager::RulePredicates::CheckCardDiagonalRule(gm, P, cards::HoldNearCard, 2, 1));
  // The mark lies on the cell being asked about, not under the holder's worker. Both rules said
  // yes for (2, 1) just above, so the mark is the only thing that can turn them to no.
  MarkB(2, 1);
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, 2, 1)) << "a marked cell";
  EXPECT_FALSE(game::GameManager::RulePredicates::CheckCardDiagonalRule(gm, P, cards::HoldNearCard, 2, 1));
}

TEST_F(RulePredicatesTest, SecondCardRulesLookAtTheOtherPlayersSecondCard) {
  SetUpPosition({.card1 = cards::HoldNearCard});
  // Clears the second name whatever the start of the match put there, so that the card is held as
  // the first card alone.
  ControllerFields::Board(gm).players[1].secondCardName.clear();
  const auto& P = gm.Board().players;
  EXPECT_FALSE(gm.HoldNearRuleApplies(P, 0, 0, 0)) << "held as the first card only";
  ControllerFields::Board(gm).players[1].secondCardName = cards::HoldNearCard.name();
  // The arguments after P are the asking player and a cell: (0, 0) touches the holder's worker on
  // (1, 0), while (-1, 1) in the next check is two columns away from it.
  EXPECT_TRUE(gm.HoldNearRuleApplies(P, 0, 0, 0));
  EXPECT_FALSE(gm.HoldNearRuleApplies(P, 0, -1, 1));
  // The second card is still the hold-near card, so the neighbouring worker alone is not enough:
  // each rule looks for its own card.
  EXPECT_FALSE(gm.DomeOnlyNearRuleApplies(P, 0, 0, 0));
  ControllerFields::Board(gm).players[1].secondCardName = cards::DomeOnlyNearCard.name();
  EXPECT_TRUE(gm.DomeOnlyNearRuleApplies(P, 0, 0, 0));
  // Marks the tested cell itself; card and worker stay as they were in the check above, which
  // passed.
  MarkB(0, 0);
  EXPECT_FALSE(gm.DomeOnlyNearRuleApplies(P, 0, 0, 0));
}

TEST_F(RulePredicatesTest, DistanceRules) {
  // Player 1's workers on (2, -2) and (-2, -2) are both two cells from (0, 0), inside the wider
  // range and outside the narrow one.
  SetUpPosition({.cells = {Cell{0, 0}, Cell{2, 2}, Cell{2, -2}, Cell{-2, -2}}});
  const auto& P = gm.Board().players;
  EXPECT_TRUE(GameManager::AnyWorkerWithinTwo(P, 0, 0, 0, false)) << "(2, -2) is two cells away diagonally";
  EXPECT_FALSE(GameManager::AnyWorkerWithinOne(P, 0, 0, 0, false));
  // Differs from the check above in the last argument alone, which decides whether a worker
  // standing on the cell itself counts.
  EXPECT_TRUE(GameManager::AnyWorkerWithinOne(P, 0, 0, 0, true)) << "the worker on the cell itself";
  EXPECT_TRUE(GameManager::AnyWorkerWithinOne(P, 1, 1, -1, true));
  // Player 0's workers on (0, 0) and (2, 2) are at least two cells from each opponent, so nobody
  // is adjacent until the move below is played.
  EXPECT_FALSE(GameManager::IsNextToOpponentWorker(P, 0));
  // Played through the match and not written by hand; P refers to the match's players, so the
  // checks after it see the new cell.
  fx.Play("c3->d2");  // player 0's (0, 0) worker to (1, -1), next to (2, -2)
  EXPECT_TRUE(GameManager::IsNextToOpponentWorker(P, 0));
  // Being adjacent works both ways, so the player who did not move gets the same answer.
  EXPECT_TRUE(GameManager::IsNextToOpponentWorker(P, 1));
}

TEST_F(RulePredicatesTest, WorkersChainedComparesEachWithTheNext) {
  // Player 0's workers touch diagonally, and player 1's are four columns apart.
  SetUpPosition({.cells = {Cell{0, 0}, Cell{1, 1}, Cell{2, -2}, Cell{-2, -2}}});
  // Not const, since the test adds and removes workers directly.
  auto& P = ControllerFields::Board(gm).players;
  EXPECT_TRUE(GameManager::AreWorkersChained(P, 0));
  EXPECT_FALSE(GameManager::AreWorkersChained(P, 1));
  // A third worker next to the second but not the first: still a chain.
  auto third = platform::GameObject::New("Worker0_2")->AddComponent<WorkerPiece>();
  // (2, 2) touches (1, 1) but is two cells from (0, 0). The links first to second and second to
  // third both hold, which is enough.
  third->cellX = 2;
  third->cellY = 2;
  // The list and the local variable share one worker, so the new cell written to third below also
  // moves the one in the list. Its place at the end matters, because the rule follows list order.
  P[0].workers.push_back(third);
  EXPECT_TRUE(GameManager::AreWorkersChained(P, 0));
  // (-1, 0) touches the first worker but is two columns from the second. The three still form a
  // connected group, yet the link from second to third is broken, so the answer is no.
  third->cellX = -1;
  third->cellY = 0;
  EXPECT_FALSE(GameManager::AreWorkersChained(P, 0)) << "the third is next to the first only";
  // With one worker left there is no pair to compare, so the rule holds without any link. The same
  // player failed above with two.
  P[1].workers.resize(1);
  EXPECT_TRUE(GameManager::AreWorkersChained(P, 1)) << "a single worker";
}

TEST_F(RulePredicatesTest, OtherPlayersOutCountsWorkerSlots) {
  // Started without placements on purpose: the players have worker slots, but nobody is on the
  // board.
  fx.StartMatch();  // no worker placed yet
  EXPECT_FALSE(game::GameManager::RulePredicates::AreOtherPlayersOut(gm, 0)) << "slots but no placed worker";
  // The flag alone puts player 1 out; the worker slots are not touched.
  ControllerFields::Board(gm).players[1].outFlag = true;
  EXPECT_TRUE(game::GameManager::RulePredicates::AreOtherPlayersOut(gm, 0));
  // The question is about the others, so player 1's own flag does not count, and player 0 is still
  // in.
  EXPECT_FALSE(game::GameManager::RulePredicates::AreOtherPlayersOut(gm, 1));
}

TEST_F(RulePredicatesTest, FreeNeighbourCellSkipsWorkersMarksAndTheEdge) {
  // Workers fill (-1, -2) and (-1, -1), leaving (-2, -1) as the only free neighbour of the corner.
  // Blocking that one cell is then enough to turn the answer.
  SetUpPosition({.cells = {Cell{-2, -2}, Cell{2, 2}, Cell{-1, -2}, Cell{-1, -1}}});
  // (-2, -2) has three neighbours on the board: (-1, -2), (-1, -1) and (-2, -1).
  EXPECT_TRUE(game::GameManager::RulePredicates::HasFreeNeighbourCell(gm, -2, -2));
  // Marker points and the guarded lists are separate stores, so each is tried by itself.
  ControllerFields::Markers(gm).markerPoints.push_back(Vector2{-2, -1});
  EXPECT_FALSE(game::GameManager::RulePredicates::HasFreeNeighbourCell(gm, -2, -2));
  // Without this the marker point would still block the cell, and the last check would pass even
  // if the guarded lists were ignored.
  ControllerFields::Markers(gm).markerPoints.clear();
  MarkB(-2, -1);
  EXPECT_FALSE(game::GameManager::RulePredicates::HasFreeNeighbourCell(gm, -2, -2));
}

TEST_F(RulePredicatesTest, PlacementNextToACellPrefersLevelOneNeighboursAndTheFirstOnATie) {
  // No worker is placed, so the match is still waiting for placements and one-cell actions are
  // legal.
  fx.StartMatch();
  auto& P = ControllerFields::Board(gm).players;
  // Done by hand because SetUpPosition, which normally fills H, would also place the workers.
  H = gm.Board().heights;
  // Set beforehand so that the check after the call can tell that choosing a placement leaves the
  // flag cleared; starting from false would prove nothing.
  ControllerFields::Seats(gm).stepFlag = true;
  // Every neighbour of (0, 0) is a legal placement; no level-1 cell: the first in order wins.
  EXPECT_EQ(game::GameManager::RulePredicates::ChoosePlacementNextTo(gm, P, H, 0, 0), (Vector2{-1, -1}));
  EXPECT_FALSE(gm.Seats().stepFlag);
  // H[4][4] is (2, 2). Of the candidates around (0, 0) only (1, 1) touches it, so it is chosen
  // although (-1, -1) comes earlier in the order. What counts is a level-1 cell next to the
  // candidate, not the candidate's own level.
  H[4][4] = 1;  // (2, 2) is a neighbour of (1, 1) only
  EXPECT_EQ(game::GameManager::RulePredicates::ChoosePlacementNextTo(gm, P, H, 0, 0), (Vector2{1, 1}));
  EXPECT_TRUE(game::GameManager::RulePredicates::AnyNeighbourHasLegalMove(gm, P, H, 0, 0));
  // Four placements, two for each player, end the placing phase. From here an action needs more
  // than one cell, so none of the neighbours can be a legal placement.
  fx.PlaceAll({"a1", "e5", "c3", "c1"});  // now the moves: no one-cell action is legal
  // Having no candidate is reported by a special point and not by an error, so a caller has to
  // compare with kNoCellPoint before using the result as a cell.
  EXPECT_EQ(game::GameManager::RulePredicates::ChoosePlacementNextTo(gm, P, H, 0, 0), kNoCellPoint);
  EXPECT_FALSE(game::GameManager::RulePredicates::AnyNeighbourHasLegalMove(gm, P, H, 0, 0));
}

}  // namespace
}  // namespace game
