// The card action sequence: one more piece for a player in the middle of a
// turn (the extra worker of the add-worker card's placement phase, or the
// edge builder's piece), then the current player's turn set up again card by
// card: which worker continues in which state, the hints, and whether the
// computer, the agent, a move list or the turn advance takes over.
#include <algorithm>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/controller_fields.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/busy_release.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_hud.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/controller/undo_and_slots.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/controller/routines/resolve_config.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "game/records/replay_progress.h"
#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace rc = resolve_config;

namespace {

using platform::Ref;

// Makes an owning copy of a view, because the text constants are views and a std::string cannot be
// joined to a view with +.
std::string S(std::string_view v) { return std::string(v); }

// What a worker of the card action is asked to do (the piece's state texts).
namespace kind {
inline constexpr std::string_view Inactive = WorkerState::Idle;
inline constexpr std::string_view Normal = WorkerState::Move;
inline constexpr std::string_view EdgeBuilder = WorkerState::Build;
inline constexpr std::string_view SwapChoice = WorkerState::PickOwn;
inline constexpr std::string_view RemoveHigh = WorkerState::ActOnNeighbour;
inline constexpr std::string_view RemoveBlock = WorkerState::RemoveAt;
// Has the same text as Inactive, so a worker's stateText alone cannot tell these two apart.
inline constexpr std::string_view SecondCard = WorkerState::Idle;
inline constexpr std::string_view LinkCell = WorkerState::CardCell;
inline constexpr std::string_view BlockThreat = WorkerState::ChooseSpecial;
}  // namespace kind

// Holds the arguments of one card action and does its work in two halves. CardActionRoutine keeps
// the object in its frame: Validate comes first, then Begin starts the placement, and
// AfterPlacement runs once the piece stands or the wait runs out. Nothing is cached between the
// halves. The helpers read the controller and the rules match afresh on each call, so a step sees
// what the steps before it changed.
class CardAction {
 public:
  CardAction(GameManager& gm, int player, int newWorker, float x, float y, bool fromCard)
      : gm(gm), player(player), newWorker(newWorker), x(x), y(y), fromCard(fromCard) {}

  GameManager& gm;
  const int player;
  // Read only by SecondCardTakeover. The piece itself goes into the last slot of the player's
  // list, whatever index is given here.
  const int newWorker;
  // Board cells count from the centre, -2 to 2 on each axis. The value arrives as a float, and
  // Validate refuses one that is not whole.
  const float x;
  const float y;
  const bool fromCard;

  bool Validate() const;
  void Begin();        // steps 1 to 5
  void AfterPlacement();  // steps 7 to 10

 private:
  // The player whose turn it is, who need not be `player`, the one who receives the piece.
  int CP() const { return gm.Turn().currentPlayer; }
  // Returns a reference into the turn state, so an assignment through SW() changes the
  // controller's selected worker.
  int& SW() { return ControllerFields::Turn(gm).selectedWorker; }
  // Gives an empty view for an index outside the player list, so comparing the result with a card
  // name needs no range check first. The view points into the live cardName; do not hold it across
  // a change of that name.
  std::string_view CardOf(int p) const {
    return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size()
               ? std::string_view(gm.Board().players[static_cast<std::size_t>(p)].cardName)
               : std::string_view();
  }
  bool Someone(std::string_view card) const { return gm.GetPlayerIndexWithCard(card) != kNone; }
  PlayerState* Player(int p) const {
    return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() ? &ControllerFields::Board(gm).players[static_cast<std::size_t>(p)]
                                                                           : nullptr;
  }
  // Counts slots, including those that hold no worker yet. An index below Count can therefore
  // still give null from W, and callers test for it.
  int Count(int p) const { return Player(p) != nullptr ? static_cast<int>(Player(p)->workers.size()) : 0; }
  Worker* W(int p, int i) const {
    PlayerState* s = Player(p);
    if (s == nullptr || i < 0 || static_cast<std::size_t>(i) >= s->workers.size()) return nullptr;
    return s->workers[static_cast<std::size_t>(i)].get();
  }
  bool Computer(int p) const { return Player(p) != nullptr && Player(p)->isComputer; }
  // The snapshot numbers players from 1 and the controller from 0: CurrentPlayer 2 becomes index
  // 1. Without a match the result is kNone.
  int RulesPlayer() const { return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer - 1 : kNone; }
  std::string Status() const { return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().StatusText : std::string(); }
  // Copies the texts out of the match. Without a match the list is empty, which the callers treat
  // as having no move to offer.
  std::vector<std::string> Legal() const {
    std::vector<std::string> texts;
    if (gm.Links().match == nullptr) return texts;
    for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) texts.push_back(t.Text);
    return texts;
  }
  void Sweep() { gm.StartCoroutine(MatchEffects::DestroyPairEffects()); }
  // Sets the three fields and nothing else. Callers that want the worker to take up its new state
  // call SelectWorker afterwards. A null worker is ignored.
  static void SetKind(Worker* w, std::string_view k, bool selected, bool enabled) {
    if (w == nullptr) return;
    w->selected = selected;
    w->stateText = S(k);
    w->canAct = enabled;
  }
  bool PhaseEnd();
  bool MorePlacements();
  bool EdgeBuilderPiece();
  bool BlockThreatContinue();
  void CardContinuation();
  bool RemoveBlockStep();
  bool RemoveHighStep();
  bool SecondCardTakeover();
  bool UnderBuildStep();
  bool SwapChoiceStep();
  bool LinkCellStep();
  bool AutomaticPass();
  void Final();
};

// Runs before anything is changed, so a refusal leaves the slots, the queue and the busy flag as
// they were. A cell must be on the board and whole: x = 1.5 is cut to 1, differs from 1.0 and is
// refused. The worker index is not checked.
bool CardAction::Validate() const {
  std::string why;
  if (Player(player) == nullptr) {
    why = "no player " + std::to_string(player);
  } else if (!IsOnBoard(static_cast<int>(x), static_cast<int>(y)) || x != static_cast<float>(static_cast<int>(x)) ||
             y != static_cast<float>(static_cast<int>(y))) {
    why = "not a board cell";
  }
  if (why.empty()) return true;
  platform::Debug::LogError(S(rc::kRefusedCardActionLog) + why);
  return false;
}

void CardAction::Begin() {
  Sweep();  // 1
  const Ref<MatchHud> hud = gm.Support().hud.As<MatchHud>();
  // The panel is compared with the player the rules match names, not with the controller's
  // currentPlayer, and is shown again when the two differ.
  if (hud != nullptr && hud->activePanelIndex != RulesPlayer()) {  // 2
    platform::Debug::Log(S(rc::kHudOutOfStepLog));
    hud->ShowPlayerPanel(true, true);
  }
  ControllerFields::Busy(gm)[BusyFlag::cardActionBusy] = true;  // 3
  // 4: the worker slot.
  const bool edge = CardOf(player) == rc::kEdgeBuild;
  if (edge) {
    // The existing workers are put to rest before the new slot is added, so the loop does not
    // touch the new piece.
    for (int i = 0; i < Count(player); ++i) {
      Worker* w = W(player, i);
      SetKind(w, kind::Inactive, false, false);
      if (w != nullptr) w->SelectWorker(true);
    }
    game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm, player, true);
    // The resolution arrays are indexed by player, and kPairPlayers is the bound kept before each
    // access.
    if (player < kPairPlayers) {
      gm.resolution.edgeBuildUsed[static_cast<std::size_t>(player)] = true;
      gm.resolution.edgeBuildThisTurn[static_cast<std::size_t>(player)] = true;
    }
    if (const Ref<platform::GameObject> o = platform::GameObject::Find(config::kCardIndicatorObjectName)) {
      if (const Ref<CardIndicatorView> indicator = o->GetComponent<CardIndicatorView>()) {
        indicator->SetIndicator(player, false, true);
      }
    }
  } else if (Someone(rc::kAddWorker) && gm.boardInput.outOfTurnStepActive) {
    gm.ShowHint(rc::kPlacementHint, false);
    ControllerFields::CardRules(gm).workerSlotAdded = true;
    game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm, player, true);
    // Taking the front entry here decides step 8. A queue {1, 0} becomes {0} and leads to
    // MorePlacements; {0} becomes empty and leads to PhaseEnd. The player being served is expected
    // at the front.
    std::vector<int>& queue = ControllerFields::CardRules(gm).extraWorkerPlayers;
    if (!queue.empty()) queue.erase(queue.begin());
  }
  // 5: the piece goes down on its cell.
  const int n = Count(player);
  // Read after the branch above, so a piece of the placement phase passes true. A piece that comes
  // from a card passes false whatever the stored value is.
  const bool flagA = fromCard ? false : gm.CardRules().workerSlotAdded;
  // The piece takes the last slot: with two workers and one slot added, Count is 3 and the index
  // is 2. The call returns while the piece is still on its way, which is why the caller waits on
  // presentationBusy. The casts lose nothing, since Validate accepted whole numbers only.
  gm.StartCoroutine(gm.PlacePieceRoutine(player, n - 1, static_cast<int>(x), static_cast<int>(y), false, kNone, flagA,
                                         fromCard));
}

// Each phase step returns true when it applied, and the || and && chains stop there, so their
// order is their priority. The card continuation and Final run whichever phase step was taken.
void CardAction::AfterPlacement() {
  // 7.
  if (gm.CardRules().extraWorkerPlayers.empty() || CardOf(player) == rc::kEdgeBuild) gm.ShowHint(rc::kPlacementHint, false);
  // 8: the first of the phase steps that applies.
  if (!PhaseEnd() && !MorePlacements() && !EdgeBuilderPiece()) BlockThreatContinue();
  CardContinuation();  // 9
  Final();             // 10
}

// Applies when the queue of extra workers has run empty: everybody is put to rest, then the
// current player's selected worker is woken and the step that was put off is played.
bool CardAction::PhaseEnd() {
  if (!(Someone(rc::kAddWorker) && gm.boardInput.outOfTurnStepActive && gm.CardRules().extraWorkerPlayers.empty())) {
    return false;
  }
  for (PlayerState& p : ControllerFields::Board(gm).players) {
    for (const Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      SetKind(w.get(), kind::Inactive, false, false);
      w->SelectWorker(true);
    }
  }
  const int cp = CP();
  Worker* w = W(cp, SW());
  const bool blockCard = CardOf(cp) == rc::kBlockTwoThreats;
  const bool powerUsed = cp >= 0 && cp < kPairPlayers && gm.resolution.blockThreatUsed[static_cast<std::size_t>(cp)];
  if (w != nullptr) {
    w->stateText = S(kind::Normal);
    // For a block-threat holder whose power is unused the call is held back, because the branch
    // below may still change the state text to BlockThreat. SelectWorker is then called there,
    // after the text is final.
    if (!(blockCard && !powerUsed)) w->SelectWorker(true);
    w->selected = true;
    w->canAct = true;
  }
  gm.boardInput.card9CellX = kNoCell;
  gm.boardInput.card9CellY = kNoCell;
  // The phase is closed before HandleCellSelection runs, so the resumed step is handled as part of
  // an ordinary turn.
  gm.boardInput.outOfTurnStepActive = false;
  // The range of cp is tested before blockThreatSteps is indexed; && keeps that order.
  if (!Computer(cp) && blockCard && cp >= 0 && cp < kPairPlayers &&
      gm.resolution.blockThreatSteps[static_cast<std::size_t>(cp)] <= 1) {
    if (!powerUsed) {
      gm.ShowHint(rc::kBlockThreatPowerHint, true);
      gm.ShowHint(rc::kBlockThreatTurnHint, true);
      if (w != nullptr) w->stateText = S(kind::BlockThreat);
    } else {
      gm.ShowHint(rc::kBlockThreatTurnHint, true);
      if (w != nullptr) w->stateText = S(kind::Normal);
      ControllerFields::Turn(gm).stepSwitch = false;
    }
    // Remembered so that BlockThreatContinue can select the same worker again in a later card
    // action.
    gm.resolution.blockThreatWorker = SW();
    if (w != nullptr) w->SelectWorker(true);
  }
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  const CardRuleState& c = gm.CardRules();
  // Resumes the deferred step from the cell and direction kept in the card rules, for the current
  // player and selected worker.
  gm.HandleCellSelection(cp, SW(), c.deferredStepX, c.deferredStepY, c.deferredStepDx, c.deferredStepDy, false);
  return true;
}

// Applies while players still wait in the queue. It returns true even where no hint is shown,
// since the phase goes on and no other phase step may take over.
bool CardAction::MorePlacements() {
  if (!(Someone(rc::kAddWorker) && gm.boardInput.outOfTurnStepActive && !gm.CardRules().extraWorkerPlayers.empty())) {
    return false;
  }
  Worker* w = W(CP(), SW());
  if (w != nullptr) w->StopAllCoroutines();
  for (int cx = -2; cx <= 2; ++cx) {
    for (int cy = -2; cy <= 2; ++cy) {
      // Cell objects are numbered from 1, so -2 becomes 1 and 2 becomes 5. A missing cell, parent
      // or slider is skipped.
      const Ref<platform::GameObject> cell = platform::GameObject::Find(config::CellObjectName(cx + 3, cy + 3));
      if (cell == nullptr) continue;
      const Ref<platform::Transform> parent = cell->transform()->Find(rc::kCellSliderParent);
      const Ref<platform::Transform> child = parent != nullptr ? parent->Find(rc::kCellSliderChild) : nullptr;
      if (child == nullptr) continue;
      if (const Ref<platform::Slider> slider = child->gameObject()->GetComponent<platform::Slider>()) slider->set_value(0.0f);
    }
  }
  if (w != nullptr) w->SelectWorker(true);
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  const int mover = RulesPlayer();
  // Online, only the client whose own player is to place gets the hint. Offline it is shown for a
  // player who is not the computer.
  const bool offered = gm.Seats().isOnline ? mover == gm.Seats().localPlayerCopy : !Computer(mover);
  if (!offered) return true;
  const std::vector<std::string> legal = Legal();
  if (legal.size() == 1 && legal[0] == rc::kPassMoveText) return true;
  // A placement text is a bare cell of two characters such as "b2", while a step such as "b2->b3"
  // is longer. The second entry is looked at too, so a different text at the front does not hide
  // the placements behind it.
  const bool placement = (!legal.empty() && legal[0].size() == 2) || (legal.size() >= 2 && legal[1].size() == 2);
  if (!placement) return true;
  gm.ShowHint(rc::kPlacementHint, true);
  const Ref<MatchHud> hud = gm.Support().hud.As<MatchHud>();
  if (hud != nullptr && hud->activePanelIndex != mover) {
    platform::Debug::Log(S(rc::kHudOutOfStepAfterHintLog));
    hud->ShowPlayerPanel(true, false);
  }
  return true;
}

bool CardAction::EdgeBuilderPiece() {
  if (CardOf(player) != rc::kEdgeBuild) return false;
  // The new piece is the last slot, as in Begin, and becomes the selected worker of the turn.
  SW() = Count(player) - 1;
  if (Worker* w = W(player, SW())) {
    // Where the rules engine has the new worker move before it builds, it is
    // selected for that move.
    const std::string from = GameManager::CellToNotation(static_cast<float>(w->cellX + 2), static_cast<float>(w->cellY + 2)) +
                             S(rules::texts::kStepSeparator);
    // The prefix is the worker's cell plus the step separator, so only steps that start from this
    // very cell count. The notation counts cells from 0: cell (-2, 2) is passed as (0, 4). One
    // match gives the worker a move first; no match makes it build at once.
    const std::vector<std::string> legal = Legal();
    const bool moves = std::any_of(legal.begin(), legal.end(), [&](const std::string& t) { return t.starts_with(from); });
    w->canAct = moves;
    w->selected = true;
    w->stateText = S(moves ? kind::Normal : kind::EdgeBuilder);
    w->ApplyStateMaterials();
    w->SelectWorker(true);
  }
  return true;
}

// Picks up a block-threat turn whose power is used but not done, with no more than one step taken.
// The remembered worker is selected again, and a computer player gets its turn started.
bool CardAction::BlockThreatContinue() {
  const int cp = CP();
  if (cp < 0 || cp >= kPairPlayers || CardOf(cp) != rc::kBlockTwoThreats) return false;
  const auto c = static_cast<std::size_t>(cp);
  ResolutionState& rs = gm.resolution;
  if (!(rs.blockThreatSteps[c] <= 1 && rs.blockThreatUsed[c] && !rs.blockThreatDone[c])) return false;
  if (rs.blockThreatWorker != kNone) SW() = rs.blockThreatWorker;
  if (SW() == kNone) return true;
  if (Worker* w = W(cp, SW())) {
    w->canAct = false;
    w->selected = true;
    w->stateText = S(kind::Normal);
    w->ApplyStateMaterials();
    w->SelectWorker(true);
  }
  const Ref<AIEngineBridge> bridge = gm.Support().aiBridge.As<AIEngineBridge>();
  // The search is started only from the idle or accepted state; a bridge in another state is left
  // alone. The old move is cleared and the matches are synchronised before AiTurnRoutine starts,
  // so it does not begin with a stale answer.
  if (Computer(cp) && bridge != nullptr && (bridge->state == kBridgeIdle || bridge->state == kBridgeAccepted)) {
    bridge->chosenMove.clear();
    bridge->state = kBridgeIdle;
    bridge->modeName = app::ProtectedPrefs::GetString(S(rc::kAiModeKeyPrefix) + std::to_string(cp + 1) +
                                                      S(rc::kAiModeKeySuffix));
    bridge->ResyncMatches("");
    gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
  }
  return true;
}

// Runs only in a match where somebody holds the add-worker card. The steps are tried in order and
// the first that returns true ends the search; AutomaticPass is reached when each of them has
// declined.
void CardAction::CardContinuation() {
  if (!Someone(rc::kAddWorker)) return;
  if (RemoveBlockStep() || RemoveHighStep() || SecondCardTakeover() || UnderBuildStep() || SwapChoiceStep() ||
      LinkCellStep()) {
    return;
  }
  AutomaticPass();
}

bool CardAction::RemoveBlockStep() {
  const int cp = CP();
  if (CardOf(cp) != rc::kRemoveBlock || Count(cp) != 2 || Status().find(rc::kRemoveBlockPhaseMarker) == std::string::npos) {
    return false;
  }
  int& first = ControllerFields::Turn(gm).cardActionWorker;
  // Worked out before `first` gets its default. First 0 gives other 1, and first 1 gives 0. With
  // kNone, other is 0 and first becomes 0 too, so worker 0 is put to rest and then woken. Swapping
  // these two lines would wake worker 1 instead. `first` is a reference, so the default is also
  // stored in the turn state.
  const int other = first == 0 ? 1 : 0;
  if (first == kNone) first = 0;  // kept as it is: a missing first worker makes worker 0 go on
  SetKind(W(cp, first), kind::Inactive, false, false);
  SW() = other;
  if (Worker* w = W(cp, other)) {
    SetKind(w, kind::RemoveBlock, true, true);
    w->SelectWorker(true);
  }
  for (const std::string& t : Legal()) {
    // One removal text, the marker plus a cell, is enough to show the hint.
    if (t.size() == 3 && t[0] == rc::kRemovalMarker) {
      gm.ShowHint(rc::kRemovalHint, true);
      break;
    }
  }
  return true;
}

// Both workers get the neighbour action state, but only the one that acted stays selected. The
// selected flags are written after SelectWorker, so they hold whatever that call did to them.
bool CardAction::RemoveHighStep() {
  const int cp = CP();
  if (CardOf(cp) != rc::kRemoveHighNeighbour || cp < 0 || cp >= kPairPlayers ||
      gm.resolution.removeHighUsed[static_cast<std::size_t>(cp)]) {
    return false;
  }
  const int first = gm.Turn().cardActionWorker;
  if (Worker* w = W(cp, first)) {
    w->stateText = S(kind::RemoveHigh);
    w->SelectWorker(true);
  }
  if (Count(cp) == 2) {
    if (Worker* o = W(cp, first == 0 ? 1 : 0)) {
      o->stateText = S(kind::RemoveHigh);
      o->SelectWorker(true);
      o->selected = false;
    }
  }
  if (Worker* w = W(cp, first)) w->selected = true;
  gm.ShowHint(rc::kNeighbourActionHint, true);
  Sweep();
  return true;
}

// The current player's second card takes the place of the first for the extra turn.
bool CardAction::SecondCardTakeover() {
  const int cp = CP();
  PlayerState* p = Player(cp);
  if (!(Someone(rc::kExtraTurn) && p != nullptr && p->secondCardName == rc::kAddWorker && gm.resolution.extraTurnActive &&
        !p->outFlag)) {
    return false;
  }
  gm.ShowHint(rc::kPlacementHint, false);
  Sweep();
  // The choices hint needs at least two legal texts; with fewer it is hidden, and the offer hint
  // is shown in either case.
  gm.ShowHint(rc::kSecondCardChoicesHint, Legal().size() >= 2);
  gm.ShowHint(rc::kSecondCardOfferHint, true);
  gm.resolution.secondCardTurn = true;
  ControllerFields::CardRules(gm).passPending = true;
  // From here CardOf(cp) gives the add-worker card, so Final no longer sees the card the player
  // held before.
  p->cardName = p->secondCardName;
  SetKind(W(player, newWorker), kind::SecondCard, false, false);
  if (gm.Seats().randomSeat && Computer(cp)) {
    // Started before the selection is cleared: a coroutine runs up to its first yield inside the
    // start call, and that part still sees the selected worker.
    gm.StartCoroutine(game::GameManager::RoutineSteps::AgentMoveRoutine(gm));
    ControllerFields::Turn(gm).previousWorker = SW();
    SW() = kNone;
  }
  return true;
}

bool CardAction::UnderBuildStep() {
  const int cp = CP();
  PlayerState* p = Player(cp);
  if (!(CardOf(cp) == rc::kBuildUnderNeighbour && p != nullptr && !p->outFlag && !gm.resolution.underBuildChecked &&
        !Computer(cp == 0 ? 1 : 0))) {
    return false;
  }
  // Set before the search, so the check is made once whether or not it finds a target.
  gm.resolution.underBuildChecked = true;
  std::vector<int> workers, dxs, dys, targets;
  for (int u = 0; u < Count(cp); ++u) {
    const Worker* w = W(cp, u);
    if (w == nullptr) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (!game::GameManager::RulePredicates::CheckCardSpecialRule(gm, gm.Board().players, gm.Board().heights, cp, w->cellX, w->cellY, dx, dy)) continue;
        // Kept as it is: targets are told apart by worker index only.
        const int target = GameManager::GetWorkerIndexAt(gm.Board().players, w->cellX + dx, w->cellY + dy);
        // When two workers stand beside the same opponent worker, only the first pair found is
        // kept, so that opponent is acted on once. The four lists grow together, and entry i of
        // each belongs to the same action.
        if (std::find(targets.begin(), targets.end(), target) != targets.end()) continue;
        workers.push_back(u);
        dxs.push_back(dx);
        dys.push_back(dy);
        targets.push_back(target);
      }
    }
  }
  if (!workers.empty()) {
    if (gm.Seats().isOnline) {
      // Only the client that owns the current player sends the list. The other client sends
      // nothing, yet the step still counts as handled.
      if (gm.Seats().localPlayer == cp) {
        if (const Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
          ControllerFields::Turn(gm).awaitingNetwork = true;
          relay->CallCmdApplyMoveList(cp, workers, dxs, dys);
        }
      }
    } else {
      gm.StartCoroutine(gm.ApplyMoveListRoutine(cp, workers, dxs, dys));
    }
    return true;
  }
  if (SW() != kNone) {
    if (Worker* w = W(cp, SW())) {
      w->stateText = S(kind::Inactive);
      w->SelectWorker(true);
    }
  }
  gm.ShowHint(rc::kNeighbourActionHint, false);
  // The selection is saved before it is cleared, and both are done before AdvanceTurn passes the
  // turn on.
  ControllerFields::Turn(gm).previousWorker = SW();
  SW() = kNone;
  platform::Debug::Log(S(rc::kNoUnderBuildLog));
  gm.AdvanceTurn(kNone, false, true, false, true);
  return true;
}

// Applies to a pair of workers when neither stands next to an opponent. Both are offered as the
// swap choice, and the one already selected stays marked.
bool CardAction::SwapChoiceStep() {
  const int cp = CP();
  if (!(CardOf(cp) == rc::kSwapWithOpponents && !GameManager::IsNextToOpponentWorker(gm.Board().players, cp) &&
        Count(cp) == 2)) {
    return false;
  }
  Sweep();
  game::GameManager::MatchSteps::SetBoardCollidersEnabled(gm);
  for (int u = 0; u < Count(cp); ++u) {
    Worker* w = W(cp, u);
    if (w == nullptr) continue;
    w->canAct = true;
    w->stateText = S(kind::SwapChoice);
    w->groupStepTaken = false;
    w->selected = u == SW();
    const float s = gm.Geometry().cellSize;
    // The effect stands over the worker's cell: cell (-2, 1) gives -2 and 1 times cellSize on the
    // ground axes, at 5.2 above the building's height.
    gm.StartCoroutine(MatchEffects::SpawnEffectAtPointScaled(
        false, 0, false, nullptr, s * static_cast<float>(w->cellX),
        gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(w->cellX, w->cellY))) + 5.0f + 0.2f,
        s * static_cast<float>(w->cellY)));
  }
  gm.ShowHint(rc::kSwapHint, true);
  return true;
}

bool CardAction::LinkCellStep() {
  const int cp = CP();
  // The range test on cp comes first because it guards the cardCounter index. A computer player
  // gets this step even with a counter of zero.
  if (!(CardOf(cp) == rc::kLinkCells && cp >= 0 && cp < kMaxPlayers &&
        (gm.CardRules().cardCounter[static_cast<std::size_t>(cp)] > 0 || Computer(cp)) &&
        Status().find(rc::kLinkCellPhaseMarker) != std::string::npos)) {
    return false;
  }
  Sweep();
  if (Worker* w = W(cp, gm.Turn().cardActionWorker)) {
    w->stateText = S(kind::LinkCell);
    w->SelectWorker(true);
  }
  gm.ShowHint(rc::kLinkCellHint, true);
  return true;
}

bool CardAction::AutomaticPass() {
  // The card of the player who received the worker decides (kept as it is).
  if (!(CardOf(player) == rc::kLinkCells && Status().find(rc::kLinkCellPhaseMarker) != std::string::npos)) return false;
  ControllerFields::Links(gm).turnUntouched = false;
  if (const Ref<MatchHud> hud = gm.Support().hud.As<MatchHud>()) hud->RefreshTurnIndicator();
  // The pass is played only where the rules offer it.
  if (!gm.IsLegalText(rc::kPassMoveText)) {
    platform::Debug::LogWarning(S(rc::kRefusedCardActionLog) + S(rc::kPassMoveText));
    return true;
  }
  gm.PlayAndLog(rc::kPassMoveText, rc::kPassLogPrefix);
  gm.RefreshWorkerAnimations();
  // The pass adds one entry to the match history, so the expected count moves with it.
  ReplayProgress::expectedHistoryCount() += 1;
  Sweep();
  return true;
}

// Reads the current player again, since UnderBuildStep may have advanced the turn. The flags that
// hold back input are cleared last, after the card steps have set up their state.
void CardAction::Final() {
  const int cp = CP();
  if (CardOf(cp) == rc::kStepTally) Sweep();
  if (cp != kNone && CardOf(cp) == rc::kBlockerToken) {
    Sweep();
    if (SW() != kNone) {
      if (Worker* w = W(cp, SW())) w->SelectWorker(true);
    }
  }
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Busy(gm)[BusyFlag::cardActionBusy] = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

}  // namespace

platform::IEnumerator GameManager::CardActionRoutine(int player, int worker, float x, float y, bool flag) {
  CardAction a(*this, player, worker, x, y, flag);
  // Declared before the first exit, so refusal, error and a stopped coroutine all clear the flag.
  // It is not raised here because Begin does that itself.
  const routines::BusyRelease release(*this, BusyFlag::cardActionBusy, false);
  if (!a.Validate()) {
    turn.awaitingNetwork = false;
    co_yield 0;
    co_return;
  }
  // C++ does not allow co_yield inside a catch handler, so the handler only records the failure
  // and the routine ends after it.
  bool begun = true;
  try {
    a.Begin();
  } catch (const std::exception& e) {
    LogException(e);
    turn.awaitingNetwork = false;
    begun = false;
  }
  if (!begun) {
    co_yield 0;
    co_return;
  }
  // 6: the placement routine set its flag inside its start call.
  for (int f = 0; busy[BusyFlag::presentationBusy]; ++f) {
    // The wait has a limit so that a placement that never reports its end cannot hold the turn.
    // After the warning the routine goes on with AfterPlacement.
    if (f >= rc::kMaxPlacementWaitFrames) {
      platform::Debug::LogWarning(std::string(rc::kWaitTimedOutLog));
      break;
    }
    co_yield nullptr;
  }
  try {
    a.AfterPlacement();
  } catch (const std::exception& e) {
    LogException(e);
    // An error may have skipped Final, so the two flags it would have cleared are cleared here.
    busy[BusyFlag::cardActionBusy] = false;
    turn.awaitingNetwork = false;
  }
  co_yield 0;
}

}  // namespace game
