// A tap on a piece: ignored, the selection of the piece, or the piece as the
// target of the selected piece.
#include <algorithm>

#include "app/protected_prefs.h"
#include "game/controller/actions/card_roles.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "game/board/board_helpers.h"
#include "game/board/drawn_pick.h"
#include "game/board/interface_taps.h"
#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/board_input_ops.h"
#include "game/controller/frame/follower_choice.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/frame/opposing_move.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/board/relay_senders.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"
#include "game/records/card_table.h"

namespace game {

using namespace board_detail;
using platform::Ref;

namespace {

std::string Pref(std::string_view key) { return app::ProtectedPrefs::GetString(std::string(key)); }

bool ScriptModeOn() { return board_config::ScriptModeOn(Pref(board_config::kScriptModeKey)); }

// The turn owner may tap: offline without a random seat, online on the local
// player's turn, or with a random seat on a human player's turn.
bool TurnOwner(const GameManager& gm) {
  const int cur = gm.Turn().currentPlayer;
  if (!gm.Seats().isOnline && !gm.Seats().randomSeat) return true;
  if (gm.Seats().isOnline && cur == gm.Seats().localPlayer) return true;
  return gm.Seats().randomSeat && cur != kNone && !CurrentIsComputer(gm);
}

bool AnyoneWon(const GameManager& gm) {
  return std::any_of(gm.Board().players.begin(), gm.Board().players.end(), [](const PlayerState& p) { return p.won; });
}

// The cards whose player goes on with another of its workers once one has
// moved: the other worker's move (59, 60), a build by a worker that did not
// move (58, 59).
bool OtherWorkerGoesOn(std::string_view card) { return IsCard(card, 58) || IsCard(card, 59) || IsCard(card, 60); }

// The step the rules engine lists for the piece on (x, y): a move from its
// cell, else a build it is named for; empty when it has none.
std::string_view ListedStepOf(const GameManager& gm, int x, int y) {
  const std::string cell = GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  const std::string move = cell + std::string(board_config::kMoveCode);
  const std::string builder = std::string(rules::texts::kSecondCellSeparator) + cell;
  bool builds = false;
  for (const std::string& t : LegalTexts(gm)) {
    if (t.starts_with(move)) return WorkerState::Move;
    builds = builds || t.ends_with(builder);
  }
  return builds ? WorkerState::Build : std::string_view();
}

}  // namespace

void WorkerPiece::OnMouseDown() {
  if (InterfaceTakesPointerTap()) return;
  // This box took the press, but another worker may be what shows there.
  if (const platform::Ref<Worker> drawn = DrawnWorkerAtPointer(); drawn != nullptr && drawn.get() != this) {
    drawn->OnTapped();
    return;
  }
  OnTapped();
}

void WorkerPiece::OnTapped() {
  ++tapCalls;
  GameManager* gmp = Controller();
  if (gmp == nullptr) return;
  GameManager& gm = *gmp;
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  Worker* S = (cur != kNone && sel != kNone) ? WorkerOf(gm, cur, sel) : nullptr;
  const std::string card = CurrentCard(gm);
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, cellX, cellY);
  const int ownIndex = GameManager::GetWorkerIndexAt(gm.Board().players, cellX, cellY);
  const bool own = owner != kNone && owner == cur;

  // 1. The scripted sequence expects the piece on its start cell.
  if (ScriptModeOn() && gm.Links().match != nullptr) {
    const auto& moves = gm.Support().sequenceList;
    const int n = static_cast<int>(moves.size());
    const int ply = PlyCount(gm);
    if (3 < ply && ply < n && ply % 2 == 0) {
      const Vector2 start = GameManager::NotationToCell(std::string_view(moves[static_cast<std::size_t>(ply)]).substr(0, 2));
      if (static_cast<int>(start.x) != cellX + 2 || static_cast<int>(start.y) != cellY + 2) return;
    }
  }
  // 2. The two devices are not in step.
  if (gm.Seats().isOnline && gm.Seats().syncLogToNetwork && gm.Switches().playerOneHistoryCount != gm.Switches().playerTwoHistoryCount) return;
  // 3.
  if (gm.IsInputBlocked(false)) return;
  // 4. A restricted piece takes taps only in three card situations.
  if (tapRestricted) {
    const bool allowed =
        S != nullptr && ((IsCard(card, 58) && SameState(S, WorkerState::Move) && own) ||
                         (IsCard(card, 52) && (SameState(S, WorkerState::PickOwn) || SameState(S, WorkerState::PickOther))) ||
                         (IsCard(card, 31) && SameState(S, WorkerState::DoubleMove)));
    if (!allowed) return;
  }
  // 5, 6. Early taps before the post-placement steps and the match begin.
  const bool analysis = app::prefs::AnalysisModeFromFlag(Pref(board_config::kAnalysisFlagKey));
  const BoardInputState& in = gm.boardInput;
  if (!analysis && in.cellTokenStepDone && (!in.turnGateReached || !gm.CardRules().matchBegun)) {
    board_input::PieceCellTapped(gm, cellX, cellY);
  }
  if (analysis || in.tapsDisabled || !in.cellTokenStepDone || !in.turnGateReached ||
      !gm.CardRules().matchBegun) {
    return;
  }

  // The follow card's move waits for the worker that follows: a tap on one
  // of the marked pieces picks it (a tap on any other piece drops the choice).
  if (follower_choice::PickAt(gm, cellX, cellY)) return;

  // The selected piece has moved and the rules engine lists a step of this
  // other own piece (a move, or a build it is named for): it takes the
  // selection over, in the state of that step, and is selected below.
  // Online the selection goes out as any other and every device hands the
  // step over when it comes back.
  const bool takesStepOver = TurnOwner(gm) && TakeStepOver(gm, !gm.Seats().isOnline);

  // 7 to 10. The target path.
  if ((!canAct && !takesStepOver) || !TurnOwner(gm) || AnyoneWon(gm) || stateText == WorkerState::PickOwn ||
      stateText == WorkerState::PickOther) {
    TargetPath(gm);
    return;
  }

  // 11. Hints.
  if (cur != kNone) {
    if (IsCard(card, 19)) gm.ShowHint(board_config::kCard19Hint, true);
    if (IsCard(card, 53) && sel == kNone) {
      for (const std::string& t : LegalTexts(gm)) {
        if (t.find(board_config::kBlockBuildToken) != std::string::npos ||
            t.find(board_config::kDomeBuildToken) != std::string::npos) {
          gm.ShowHint(board_config::kCard19Hint, true);
        }
      }
    }
    if (IsCard(card, 27)) {
      for (const std::string& t : LegalTexts(gm)) {
        if (t == board_config::kSpendCounterMoveText) gm.ShowHint(board_config::kCard27Hint, true);
      }
    }
  }
  // 12. The selected piece itself as its own target.
  const bool isS = S != nullptr && S == this;
  if (S != nullptr && isS &&
      ((IsCard(card, 43) && SameState(S, WorkerState::Build)) ||
       (IsCard(card, cards::LowerCellsCard.index) && SameState(S, WorkerState::RangedCell)))) {
    board_input::PieceCellTapped(gm, cellX, cellY);
  } else {
    board_input::PieceTapNamesNoCell(gm);
  }
  // 13. Card #58: the choice of another own piece.
  if (S != nullptr && IsCard(card, 58) && SameState(S, WorkerState::Move) && own) {
    if (isS) return;
    const CardRuleSaved& cr = gm.CardRules();
    if (!(cr.cellEffectPlayer == kNone && cr.cellEffectWorker == kNone) && cr.cellEffectPlayer == owner &&
        cr.cellEffectWorker == ownIndex) {
      return;
    }
    if (auto hud = gm.Support().hud.As<PlayerHud>()) hud->RefreshTurnIndicator();
    if (gm.Seats().isOnline) {
      relay_senders::Send(relay_senders::senders.showCellEffectAtHeight, FindLocalRelay(), owner, ownIndex);
    } else {
      board_input::OtherOwnWorkerChosen(gm, owner, ownIndex);
      StartCoroutine(MatchEffects::DestroyPairEffects());
      StartCoroutine(MatchEffects::DestroySwapCellEffects());
    }
    board_input::OtherOwnWorkerChoiceDone(gm);
    if (!gm.Seats().isOnline) StartCoroutine(MatchEffects::SpawnSwapCellEffect(1, CellPoint(gm, cellX, cellY, 5.2f)));
    return;
  }

  const int other = cur == 0 ? 1 : 0;
  const PlayerState* otherPlayer = PlayerOf(gm, other);
  const bool ruleSound = gm.HoldNearRuleApplies(gm.Board().players, cur, cellX, cellY);
  const bool card5Sound = cur != kNone && other < static_cast<int>(gm.CardRules().climbBlocked.size()) &&
                          gm.CardRules().climbBlocked[static_cast<std::size_t>(other)];
  const bool card12Sound =
      cur != kNone && otherPlayer != nullptr && IsCard(otherPlayer->cardName, 12) && HeightOf(gm, cellX, cellY) >= 1;
  const bool clearForCard30 = cur != kNone && IsCard(card, 30) && stateText == WorkerState::Build;
  const bool clearForCard59 = cur != kNone && IsCard(card, 59) && gm.Busy()[BusyFlag::buildDecisionOpen];
  const bool builderSwitch = S != nullptr && IsCard(card, 44) && SameState(S, WorkerState::Build);

  // 14. Online: the selection travels through the relay and comes back.
  if (gm.Seats().isOnline) {
    const Ref<NetworkRelay> relay = FindLocalRelay();
    if (relay.object() == nullptr) {
      platform::Debug::LogWarning("worker tap: no local relay, the selection is not sent");
      return;
    }
    if (ruleSound) GameManager::SendPlaySound(std::string(board_config::kPieceRuleSound));
    if (card5Sound) GameManager::SendPlaySound(std::string(board_config::kPieceCard5Sound));
    if (card12Sound) GameManager::SendPlaySound(std::string(board_config::kPieceCard12Sound));
    if (clearForCard30) GameManager::SendClearCellHighlights();
    if (clearForCard59) GameManager::SendClearCellHighlights();
    relay_senders::Send(relay_senders::senders.playBoardEffects, relay, selected, tapRestricted);
    if (builderSwitch) relay_senders::Send(relay_senders::senders.selectWorker, relay, index);
    board_input::SelectionSent(gm, index);
    relay_senders::Send(relay_senders::senders.applyCellAction, relay, index, gameObject()->tag(), cellX, cellY);
    return;
  }

  // 15. Offline: the selection here and now.
  if (ruleSound) GameManager::PlaySoundOneShot(std::string(board_config::kPieceRuleSound));
  if (card5Sound) GameManager::PlaySoundOneShot(std::string(board_config::kPieceCard5Sound));
  if (card12Sound) GameManager::PlaySoundOneShot(std::string(board_config::kPieceCard12Sound));
  if (clearForCard30) gm.ClearCellHighlights();
  if (clearForCard59) gm.ClearCellHighlights();
  if (builderSwitch) {
    gm.ClearCellHighlights();
    S->stateText = std::string(WorkerState::Idle);
    S->selected = false;
    if (Worker* tapped = WorkerOf(gm, cur, index)) {
      tapped->canAct = true;
      tapped->selected = true;
      tapped->stateText = std::string(WorkerState::Build);
      tapped->SelectWorker(true);
    }
  }
  StartCoroutine(MatchEffects::FadeOutPointEffects(true));
  StartCoroutine(MatchEffects::BurstForcedApproachMarkers(true));
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  StartCoroutine(MatchEffects::DestroyPairEffects());
  StartCoroutine(MatchEffects::DestroyUnusedCleanUpTag());
  if (!tapRestricted) StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  gm.RefreshWorkerAnimations();
  if (!selected && !MatchEffects::ModelHasComponent(gameObject())) {
    StartCoroutine(MatchEffects::AddComponentToModel(gameObject()));
  }
  if (S != nullptr && SameState(S, WorkerState::DoubleMove)) {
    StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
    if (const PlayerState* p = PlayerOf(gm, cur)) {
      for (const auto& w : p->workers) {
        if (w != nullptr) w->doubleMoveFlag = true;
      }
    }
  }
  board_input::WorkerSelected(gm, index);
  for (const PlayerState& p : gm.Board().players) {
    for (const auto& w : p.workers) {
      if (w == nullptr) continue;
      if (auto collider = w->GetComponent<platform::Collider>()) collider->set_enabled(true);
    }
  }
  if (cur != kNone) {
    if (Worker* chosen = WorkerOf(gm, cur, gm.Turn().selectedWorker)) {
      if (auto collider = chosen->GetComponent<platform::Collider>()) collider->set_enabled(false);
    }
  }
  // A worker chosen anew has no opposing worker marked (the mark card) nor
  // one marked to pull (the pull card) yet.
  board_input::NewSelectionDropsMarks(gm, card);
  if (gm.GetPlayerIndexWithCard(CatalogCardName(5)) == kNone) {
    SelectWorker(true);
    return;
  }
  Card5Marks(gm);
  SelectWorker(true);
}

bool WorkerPiece::TakeStepOver(GameManager& gm, bool apply) {
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  Worker* S = (cur != kNone && sel != kNone) ? WorkerOf(gm, cur, sel) : nullptr;
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, cellX, cellY);
  if (S == nullptr || S == this || owner == kNone || owner != cur || AnyoneWon(gm)) return false;
  // The card that moves both workers and then builds with each: once both
  // have moved, the builds may come in either order, so the other worker
  // takes the first build over where the rules engine names it, whether
  // the selected one waits to build or is still offered its build first.
  const bool eitherBuildsFirst = IsCard(CurrentCard(gm), 44) &&
                                 (SameState(S, WorkerState::Build) || SameState(S, WorkerState::Move)) &&
                                 ListedStepOf(gm, S->cellX, S->cellY) != WorkerState::Move &&
                                 ListedStepOf(gm, cellX, cellY) == WorkerState::Build;
  if (!eitherBuildsFirst && (!OtherWorkerGoesOn(CurrentCard(gm)) || !SameState(S, WorkerState::Build))) return false;
  const std::string_view step = ListedStepOf(gm, cellX, cellY);
  if (step.empty()) return false;
  if (!apply) return true;
  gm.ClearCellHighlights();
  S->stateText = std::string(WorkerState::Idle);
  S->selected = false;
  S->canAct = false;
  canAct = true;
  selected = true;
  stateText = std::string(step);
  return true;
}

// The extra cells that card #5's move option opens for this piece, marked.
void WorkerPiece::Card5Marks(GameManager& gm) {
  StartCoroutine(MatchEffects::BurstActionCellMarkers(true));
  if (gm.Links().match == nullptr) return;
  // The rules engine offers no separate card #5 move option: both lists come
  // from the same legal texts, and the difference is empty.
  const std::vector<std::string> a0 = LegalTexts(gm);
  const std::vector<std::string> b = LegalTexts(gm);
  std::vector<std::string> a;
  for (const std::string& t : a0) {
    if (std::find(b.begin(), b.end(), t) == b.end()) a.push_back(t);
  }
  const std::string code(board_config::kMoveCode);
  for (const std::string& t : a) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = t.find(code, start)) != std::string::npos; start = at + code.size()) {
      parts.push_back(t.substr(start, at - start));
    }
    parts.push_back(t.substr(start));
    const Vector2 first = GameManager::NotationToCell(std::string_view(parts[0]).substr(0, 2));
    if (static_cast<int>(first.x) - 2 != cellX || static_cast<int>(first.y) - 2 != cellY) continue;
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const std::string& p = parts[k];
      if (p.size() <= 1) continue;
      const bool inB = std::any_of(b.begin(), b.end(), [&](const std::string& u) {
        return u.size() >= 2 && u.rfind(parts[0], 0) == 0 && u.find(p) != std::string::npos;
      });
      if (inB) continue;
      const Vector2 c = GameManager::NotationToCell(p.substr(0, 2));
      const platform::Vector3 at = CellPoint(gm, static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2, 0.2f);
      StartCoroutine(MatchEffects::SpawnActionCellMarker(1, at.x, at.y, at.z));
    }
  }
}

// Steps 16 to 19: the piece as a target of the selected piece.
void WorkerPiece::TargetPath(GameManager& gm) {
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  Worker* S = (cur != kNone && sel != kNone) ? WorkerOf(gm, cur, sel) : nullptr;
  const std::string card = CurrentCard(gm);
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, cellX, cellY);
  const int ownIndex = GameManager::GetWorkerIndexAt(gm.Board().players, cellX, cellY);
  const bool own = owner != kNone && owner == cur;
  const bool online = gm.Seats().isOnline;
  const CardRuleSaved& cr = gm.CardRules();
  const auto& P = gm.Board().players;
  const auto& H = gm.Board().heights;

  // 16. Card #57: mark an enemy piece next to the selected piece.
  if (S != nullptr && IsCard(card, 57) && SameState(S, WorkerState::Move) && !own &&
      gm.CanMoveInDirection(P, H, S->cellX, S->cellY, cellX - S->cellX, cellY - S->cellY, false, true)) {
    const bool marked = !(cr.pickedPlayer == kNone && cr.pickedWorker == kNone) && cr.pickedPlayer == owner &&
                        cr.pickedWorker == ownIndex;
    if (online && cur != gm.Seats().localPlayer) return;
    if (marked) {
      StartCoroutine(MatchEffects::DestroyPairEffects());
      StartCoroutine(MatchEffects::DestroySelectionMarkers());
      for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
          if (i == 0 && j == 0) continue;
          StartCoroutine(MatchEffects::DestroySelectionMarkers());
          if (gm.CanMoveInDirection(P, H, S->cellX, S->cellY, i, j, false, true) && isActiveAndEnabled()) {
            StartRoutine(InteractionKind::CardStep, cardMoveIndicators[0], S->cellX + i, S->cellY + j, i, j, nullptr);
          }
        }
      }
      if (online) {
        relay_senders::Send(relay_senders::senders.markWorker, FindLocalRelay(), kNone, kNone);
      } else {
        board_input::OpposingWorkerUnmarked(gm);
      }
      return;
    }
    if (online) {
      relay_senders::Send(relay_senders::senders.markWorker, FindLocalRelay(), owner, ownIndex);
      return;
    }
    board_input::OpposingWorkerMarked(gm, owner, ownIndex);
    StartCoroutine(MatchEffects::DestroyPairEffects());
    StartCoroutine(MatchEffects::DestroySelectionMarkers());
    StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
    for (int i = -1; i <= 1; ++i) {
      for (int j = -1; j <= 1; ++j) {
        if (i == 0 && j == 0) continue;
        if (gm.CheckMoveRules(P, H, cur, sel, S->cellX, S->cellY, i, j, false, false, false, true)) {
          StartCoroutine(MatchEffects::SpawnMoveTargetIndicator(cur, false, CellPoint(gm, S->cellX + i, S->cellY + j, 0.2f)));
        }
      }
    }
    StartCoroutine(MatchEffects::SpawnEffectAtPointLarge(CellPoint(gm, cellX, cellY, 5.2f)));
    return;
  }

  // The pull card: an opposing piece beside the selected worker that a step
  // of it may pull into the cell it leaves is marked (a second tap takes
  // the mark back); the next tap on a target plays the move with the pull.
  if (S != nullptr && IsCard(card, 64) && !own && owner != kNone && TurnOwner(gm) && !online) {
    const bool wasMarked = gm.resolution.pullPlayer == owner && gm.resolution.pullWorker == ownIndex;
    if (card_words::TapPullTarget(gm, owner, ownIndex)) {
      StartCoroutine(MatchEffects::DestroyPairEffects());
      if (!wasMarked) StartCoroutine(MatchEffects::SpawnEffectAtPointLarge(CellPoint(gm, cellX, cellY, 5.2f)));
      return;
    }
  }

  // A piece of another player that the leap card's holder may make leap
  // (a legal "d1=>d3" starts on it): chosen as a move of another worker is.
  bool leaps = false;
  if (IsCard(card, 49) && !own && owner != kNone) {
    const std::string start =
        GameManager::CellToNotation(static_cast<float>(cellX + 2), static_cast<float>(cellY + 2)) +
        rules::texts::kContinuationSeparator;
    for (const std::string& t : LegalTexts(gm)) leaps = leaps || (t.size() == 6 && t.starts_with(start));
  }

  // 17.
  if (cur == kNone || (sel == kNone && !IsCard(card, 40) && !leaps)) return;
  if (!TurnOwner(gm) || AnyoneWon(gm)) return;

  // 18. The target rules, in order.
  const PlayerState* player = PlayerOf(gm, cur);
  Worker* F = (player != nullptr && !player->workers.empty()) ? player->workers[0].get() : nullptr;
  const bool hasPieces = player != nullptr && !player->workers.empty();
  auto firstPieceCondition = [&] {
    if (!hasPieces) return true;
    return SameState(F, WorkerState::MoveOther) ||
           (SameState(F, WorkerState::Move) &&
            platform::GameObject::FindWithTag(board_config::kCard40TargetTag) == nullptr);
  };
  const int dx = S != nullptr ? cellX - S->cellX : 0;
  const int dy = S != nullptr ? cellY - S->cellY : 0;
  const std::size_t c = static_cast<std::size_t>(cur);
  bool target = false;
  if (IsCard(card, 13) && SameState(S, WorkerState::Move) && !own &&
      gm.CanMoveInDirection(P, H, S->cellX, S->cellY, dx, dy, true, true)) {
    target = true;
  } else if ((IsCard(card, 14) || IsCard(card, 23)) && SameState(S, WorkerState::ActOnNeighbour) && !own) {
    target = true;
  } else if ((IsCard(card, 20) || IsCard(card, cards::WindSwingCard.index)) && SameState(S, WorkerState::DirectionStep)) {
    target = true;
  } else if (IsCard(card, 31) && SameState(S, WorkerState::DoubleMove) && stateText != WorkerState::Displaced && !own) {
    target = true;
  } else if (IsCard(card, 36) && SameState(S, WorkerState::Move) && !own) {
    target = true;
  } else if (IsCard(card, cards::LowerCellsCard.index) && SameState(S, WorkerState::RangedCell)) {
    target = true;
  } else if (IsCard(card, 40) && !own && firstPieceCondition()) {
    target = true;
  } else if (IsCard(card, 48) && SameState(S, WorkerState::Move) && !own &&
             gm.HasChainStepThrough(P, 0, S->cellX, S->cellY, dx, dy)) {
    target = true;
  } else if (leaps) {
    target = true;
  } else if (SameState(S, WorkerState::Move) && !own && held_walk::Applies(gm, cur) && std::abs(dx) <= 1 &&
             std::abs(dy) <= 1 && !held_walk::Extended(gm, S->cellX, S->cellY, cellX, cellY).empty()) {
    // A walk on through the cell this piece stands on.
    target = true;
  } else if (IsCard(card, 57) && SameState(S, WorkerState::MoveOther) && !own &&
             opposing_move::MayChoose(gm, cellX, cellY)) {
    // The drill card's opposing worker, to be moved after the build.
    target = true;
  } else if (IsCard(card, 49) && SameState(S, WorkerState::Move) && gm.HasStepOntoCorner() &&
             !gm.IsGuardedCell(cellX, cellY)) {
    target = true;
  } else if (IsCard(card, 52)) {
    if (((SameState(S, WorkerState::PickOwn) && own) || (SameState(S, WorkerState::PickOther) && !own)) &&
        !gm.boardInput.card52Flags[c]) {
      target = true;
    } else {
      return;
    }
  }
  if (!target) return;

  // 19. The piece's cell is the pending cell.
  board_input::PieceCellTapped(gm, cellX, cellY);
  if (((IsCard(card, 40) && firstPieceCondition()) || leaps) && !own && sel == kNone) {
    board_input::WorkerSelected(gm, 0);
    if (F != nullptr) F->selected = true;
  }
  if (IsCard(card, 49)) StartCoroutine(MatchEffects::DestroyPairEffects());
}

}  // namespace game
