// The selection of a piece and the targets it offers for its state.
#include <cstdlib>

#include "game/board/board_helpers.h"
#include "game/board/cell_marker.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"
#include "game/records/card_table.h"

namespace game {

using namespace board_detail;
using platform::Ref;

// Refreshes the indicators, then starts one routine or marker for each target that the piece's
// state and the current card allow. Some states offer targets over the whole board and stop there;
// the others go through the steps around the piece. The routines later watch the state themselves,
// so nothing here withdraws an offer one by one.
void WorkerPiece::SelectWorker(bool clearOthers) {
  // Counts calls, including those that return on the next test.
  ++selectCalls;
  // 1.
  if (!HasListedName() || !isActiveAndEnabled()) return;
  GameManager* gmp = Controller();
  // 2.
  if (clearOthers) {
    // With clearOthers false the selection flags stay as they are and only the targets are offered
    // again. The flags of all players are cleared first, and this piece is marked after that, or
    // its own flag would be lost in the loop.
    if (gmp != nullptr) {
      for (const PlayerState& p : gmp->Board().players) {
        for (const auto& w : p.workers) {
          if (w != nullptr) w->selected = false;
        }
      }
    }
    selected = true;
  }
  // Without a controller the piece may still have been marked as selected, but it offers nothing.
  if (gmp == nullptr) return;
  GameManager& gm = *gmp;
  // 3.
  RefreshIndicators();
  // 4. The range.
  const std::string card = CurrentCard(gm);
  const int cur = gm.Turn().currentPlayer;
  // A missing player maps to index 0 to keep the index valid; the test on cur below stops that
  // entry from being used for it.
  const std::size_t c = cur >= 0 ? static_cast<std::size_t>(cur) : 0;
  const BoardInputState& in = gm.boardInput;
  // A view into stateText, valid only as long as the state is not assigned anew.
  const std::string_view st = stateText;
  // Range 1 covers the eight neighbours. Range 4 reaches from one edge of the five-cell board to
  // the other (-2 to 2), so it covers the board from any cell. MoveAgain keeps range 1 even for
  // cards 49 and 64, which widen Move alone.
  int range = 1;
  if (IsCard(card, cards::LinkCellsCard.index) && cur >= 0 && in.card26Counts[c] > 0 && st == WorkerState::Card26Cell) range = 4;
  if (IsCard(card, cards::LowerCellsCard.index) && st == WorkerState::RangedCell) range = 4;
  if (IsCard(card, 49) && cur >= 0 && st == WorkerState::Move) range = 4;
  if (IsCard(card, 58) && st == WorkerState::Move) range = 1;
  if (IsCard(card, 64) && st == WorkerState::Move) range = 2;
  if (IsCard(card, 63) && st == WorkerState::Build && in.card63Flag) range = 4;
  // 5.
  if (st == WorkerState::DoubleMove || st == WorkerState::CardCell || st == WorkerState::ActionSTarget ||
      st == WorkerState::PickOwn || st == WorkerState::PickOther || st == WorkerState::Card54Cell) {
    // These states do not depend on a step from the piece, so the direction loop is skipped.
    ShowWholeBoardTargets(gm);
    return;
  }
  const auto& P = gm.Board().players;
  const auto& H = gm.Board().heights;
  // 6. Card #40: the other players' pieces that may be moved.
  if (IsCard(card, 40) && st == WorkerState::MoveOther) {
    for (std::size_t k = 0; k < P.size(); ++k) {
      if (static_cast<int>(k) == cur) continue;
      for (const auto& w : P[k].workers) {
        if (w == nullptr) continue;
        // A piece is offered if it has a legal move, is not locked, and its occupant card is not
        // 21.
        if (gm.HasLegalMoveAt(P, H, w->cellX, w->cellY) && w->stateText != WorkerState::Locked &&
            !IsCard(gm.GetOccupantAt(P, w->cellX, w->cellY), 21)) {
          // The piece goes along as the second worker, so the routine can end the offer when that
          // piece becomes locked or idle.
          StartRoutine(InteractionKind::OtherWorker, cardMoveIndicators[0], w->cellX, w->cellY, 0, 0, w);
        }
      }
    }
  }
  // 7. Card #58: the player's other pieces.
  if (IsCard(card, 58) && st == WorkerState::Move) {
    for (int a = -2; a <= 2; ++a) {
      for (int b = -2; b <= 2; ++b) {
        // The test on cur matters when there is no current player: kNone could otherwise equal the
        // index found for a cell.
        if (GameManager::GetPlayerIndexAt(P, a, b) == cur && cur != kNone &&
            GameManager::GetWorkerIndexAt(P, a, b) != gm.Turn().selectedWorker && isActiveAndEnabled()) {
          // These offers are added to the ordinary moves, since the direction loop still runs
          // afterwards.
          StartRoutine(InteractionKind::OwnWorker, nullptr, a, b, 0, 0, nullptr);
        }
      }
    }
  }
  // 8.
  SelectionDirectionLoop(gm, range);
  // A person's build where a dome below the top level is on offer: the dome
  // toggle is offered with the targets.
  if (st == WorkerState::Build && selected) dome_toggle::Offer(gm);
}

// Tries each step from -range to range on both axes and passes it to the rule check of the present
// state. Target cells may lie beyond the edge; the loop does not filter them, so that is left to
// the checks and helpers. A state without a branch, such as MoveOther, offers nothing here.
void WorkerPiece::SelectionDirectionLoop(GameManager& gm, int range) {
  const std::string card = CurrentCard(gm);
  const std::string_view st = stateText;
  const int x = cellX, y = cellY;
  const int cur = gm.Turn().currentPlayer;
  const auto& P = gm.Board().players;
  const auto& H = gm.Board().heights;
  const bool active = isActiveAndEnabled();
  for (int dx = -range; dx <= range; ++dx) {
    for (int dy = -range; dy <= range; ++dy) {
      const bool centre = dx == 0 && dy == 0;
      // The piece's own cell is a target in two cases only: a build with card 43 and a ranged cell
      // with the LowerCellsCard.
      if (centre && !((IsCard(card, 43) && st == WorkerState::Build) ||
                      (IsCard(card, cards::LowerCellsCard.index) && st == WorkerState::RangedCell))) {
        continue;
      }
      // The centre has no direction, so DirectionIndex is not asked and 0 is used. An index of 0
      // alone therefore does not tell the centre from a direction, which is why the flag is passed
      // on beside it.
      const int d = centre ? 0 : board_config::DirectionIndex(dx, dy);
      const std::size_t di = static_cast<std::size_t>(d);
      if (st == WorkerState::RangedCell) {
        if (gm.HasShortActionShapedOn(P, H, x, y, dx, dy) && active) {
          StartRoutine(st, neighbourIndicators[di], x + dx, y + dy, dx, dy, nullptr);
        }
      } else if (st == WorkerState::DirectionStep) {
        // No rule is asked here: an active piece offers all eight directions, also those that
        // point off the board.
        if (active) StartRoutine(st, directionIndicators[di], x + dx, y + dy, dx, dy, nullptr);
      } else if (st == WorkerState::ActOnNeighbour) {
        if (gm.CheckNeighbourRule(P, H, cur, x, y, dx, dy) && active) {
          StartRoutine(st, neighbourIndicators[di], x + dx, y + dy, dx, dy, nullptr);
        }
      } else if (st == WorkerState::RemoveAt) {
        if (gm.HasShortActionTextOn(P, H, x, y, dx, dy) && active) {
          StartRoutine(st, neighbourIndicators[di], x + dx, y + dy, dx, dy, nullptr);
        }
      } else if (st == WorkerState::Build || st == WorkerState::Card26Cell) {
        ShowBuildTarget(gm, dx, dy, d, centre);
      } else if (st == WorkerState::Move || st == WorkerState::MoveAgain) {
        if (!centre) ShowMoveTarget(gm, dx, dy, d);
      }
    }
  }
}

// Handles two states in different ways. A build target lights the glow of the cell marker and
// starts no routine; a Card26Cell target starts a routine on the indicator of its direction.
void WorkerPiece::ShowBuildTarget(GameManager& gm, int dx, int dy, int d, bool centre) {
  const int x = cellX, y = cellY;
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  const std::string_view st = stateText;
  bool prefixed = false;
  // The cell must be on the board and its prefixed name must be among the legal texts, compared as
  // a whole.
  if (st == WorkerState::Card26Cell && std::abs(x + dx) <= 2 && std::abs(y + dy) <= 2) {
    const std::string text = std::string(board_config::kCard26CellPrefix) + CellName(x + dx, y + dy);
    for (const std::string& t : LegalTexts(gm)) prefixed = prefixed || t == text;
  }
  // A build needs both a current player and a selected worker before the rules are asked.
  const bool counts = (cur != kNone && sel != kNone && st == WorkerState::Build &&
                       gm.CheckBuildRules(gm.Board().players, gm.Board().heights, cur, sel, x, y, dx, dy)) ||
                      (prefixed && st == WorkerState::Card26Cell);
  if (!counts || !isActiveAndEnabled()) return;
  if (st == WorkerState::Build) {
    // Maps a cell to the marker grid, where -2 to 2 lie at 1 to 5. A single step over the edge
    // comes back on the other side: from 2 by +1 gives 1, the place of -2, and from -2 by -1 gives
    // 5, the place of 2.
    auto gridIndex = [](int c, int dc) {
      const int t = c + dc;
      if (t >= 3) return c - 1;
      if (t <= -3) return c + 7;
      return t + 3;
    };
    const int gx = gridIndex(x, dx), gy = gridIndex(y, dy);
    // Keeps the array access below in bounds; a target outside the grid shows nothing.
    if (gx < 0 || gx >= kMarkerGridSize || gy < 0 || gy >= kMarkerGridSize) return;
    const auto& object = gm.Board().cellMarkers[static_cast<std::size_t>(gx)][static_cast<std::size_t>(gy)];
    const Ref<CellMarker> marker = object != nullptr ? object->GetComponent<CellMarker>() : nullptr;
    if (marker == nullptr || marker->glow == nullptr) return;
    // Start colours on the floating scale, where white is 1: the glow burns
    // far brighter than white.
    const std::pair<std::string_view, platform::Color> colours[] = {
        {board_config::kMarkerGlowChildA, {255, 255, 255, 1}},
        {board_config::kMarkerGlowChildB, {255, 255, 181, 1}},
        {board_config::kMarkerGlowChildC, {255, 255, 255, 1}}};
    for (const auto& [name, colour] : colours) {
      // A missing child is passed over. The colours are set before Play, because a start colour
      // applies to particles as they are emitted.
      if (auto child = marker->GlowChild(name)) child->main().set_startColor(colour);
    }
    marker->glow->Play();
    return;
  }
  // Cells already linked are not offered again, and a computer player gets no indicators.
  if (!gm.IsLinkedCell(x + dx, y + dy) && !CurrentIsComputer(gm)) {
    const auto& object = centre ? centreIndicator : cellActionIndicators[static_cast<std::size_t>(d)];
    StartRoutine(st, object, x + dx, y + dy, dx, dy, nullptr);
  }
}

// Offers one step of a move. A push for card 36 comes first and does not end the method; then
// either a card step or the plain move is offered, and last the jump marker for card 15. A step
// that the rules refuse returns before the jump marker.
void WorkerPiece::ShowMoveTarget(GameManager& gm, int dx, int dy, int d) {
  const int x = cellX, y = cellY;
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  const std::string card = CurrentCard(gm);
  const auto& P = gm.Board().players;
  const auto& H = gm.Board().heights;
  const bool active = isActiveAndEnabled();
  const std::size_t di = static_cast<std::size_t>(d);
  const Ref<platform::Slider>& C = cardMoveIndicators[di];
  // True when the card found for the occupant of the target is not 21.
  const bool notThaw = !IsCard(gm.GetOccupantAt(P, x + dx, y + dy), 21);
  // 1. Card #36: the push across the piece.
  if (IsCard(card, 36) && gm.CanMoveInDirection(P, H, x, y, dx, dy, false, true) && !CurrentIsComputer(gm)) {
    // The text names the target, then the cell opposite it. From (0, 0) with step (1, 0) these are
    // (1, 0) and (-1, 0). It must equal a legal text exactly.
    const std::string push = CellName(x + dx, y + dy) + std::string(board_config::kAltMoveCode) + CellName(x - dx, y - dy);
    bool offered = false;
    for (const std::string& t : LegalTexts(gm)) offered = offered || t == push;
    if (offered && active) StartRoutine(InteractionKind::CardStep, C, x + dx, y + dy, dx, dy, nullptr);
  }
  // 2 to 4.
  const bool allowed = (sel != kNone && gm.CheckMoveRules(P, H, cur, sel, x, y, dx, dy, false, false, false, true)) ||
                       (IsCard(card, 49) && notThaw && gm.HasTwoCellActionFrom(P, H, x, y, dx, dy));
  if (allowed) {
    // 5. A card step in place of the move.
    const bool cardStep =
        notThaw && (((IsCard(card, 13) || IsCard(card, 36)) && gm.CanMoveInDirection(P, H, x, y, dx, dy, false, true)) ||
                    (IsCard(card, 49) && gm.HasTwoCellActionFrom(P, H, x, y, dx, dy)));
    // Once this holds, the plain move is not offered, even if no case below starts a routine. Card
    // 36 has no case here because its push was dealt with above.
    if (cardStep) {
      // 7.
      if (IsCard(card, 13)) {
        // The test that led here differs from this one in a single flag, so for card 13 both forms
        // of the check must pass.
        if (gm.CanMoveInDirection(P, H, x, y, dx, dy, true, true) && active) {
          StartRoutine(InteractionKind::CardStep, C, x + dx, y + dy, dx, dy, nullptr);
        }
      } else if (IsCard(card, 49) && gm.CanMoveInDirection(P, H, x, y, dx, dy, false, false)) {
        const int wp = GameManager::GetPlayerIndexAt(P, x + dx, y + dy);
        Worker* W = WorkerOf(gm, wp, GameManager::GetWorkerIndexAt(P, x + dx, y + dy));
        // An anchored piece cannot be the target, and a cell without a piece gives null. The piece
        // is passed on so that the routine can follow its state.
        if (W != nullptr && W->stateText != WorkerState::Anchored && active) {
          StartRoutine(InteractionKind::TargetWorker, C, x + dx, y + dy, dx, dy, Ref<Worker>(W));
        }
      }
    } else if (active) {
      // 6. The plain move: its indicator, shifted across the edge.
      if (const auto& indicator = moveIndicators[di]) {
        // The indicator is placed from the piece, so a step over the edge is moved by the board
        // width of five cells: from x = 2 with dx = 1 it goes from column 3 to column -2. x and z
        // are shifted separately, so a corner step can need both.
        platform::Vector3 m = transform()->position() + moveIndicatorOffsets[di];
        const float span = 5.0f * gm.Geometry().cellSize;
        if (x + dx >= 3) m.x -= span;
        if (x + dx <= -3) m.x += span;
        if (y + dy >= 3) m.z -= span;
        if (y + dy <= -3) m.z += span;
        indicator->transform()->set_position(m);
      }
      // Card 49 searches up to four cells away, but its plain moves are offered to neighbours
      // only.
      if (!(IsCard(card, 49) && (std::abs(dx) > 1 || std::abs(dy) > 1))) {
        // The state itself is the interaction text, so Move and MoveAgain offers stay apart for
        // the routine.
        StartRoutine(stateText, moveIndicators[di], x + dx, y + dy, dx, dy, nullptr);
      }
    }
  } else if (IsCard(card, 57)) {
    // Card 57 gets here only when the ordinary move was refused; its card step is then tested on
    // its own.
    StartCoroutine(MatchEffects::DestroySelectionMarkers());
    if (gm.CanMoveInDirection(P, H, x, y, dx, dy, false, true) && active) {
      StartRoutine(InteractionKind::CardStep, C, x + dx, y + dy, dx, dy, nullptr);
    }
    return;
  } else {
    return;
  }
  // 8. Card #15: the jump marker.
  if (IsCard(card, 15) && !IsCard(gm.GetOccupantAt(P, x + 2 * dx, y + 2 * dy), 21) &&
      gm.CanMoveInDirection(P, H, x, y, 2 * dx, 2 * dy, false, false) && stateText == WorkerState::Move) {
    // The jump is tested two cells ahead, while the marker takes its name and place from the cell
    // between: from (0, 0) with step (1, 0) the test is on (2, 0) and the marker stands at (1, 0).
    const std::string name = std::string(board_config::kCard15MarkerPrefix) + std::to_string(x + dx) +
                             std::string(board_config::kLinkCode) + std::to_string(y + dy);
    // The name serves as the key: selecting the piece again does not add a second marker while the
    // first can be found.
    if (platform::GameObject::Find(name) == nullptr) {
      StartCoroutine(MatchEffects::SpawnSelectionMarker(name, CellPoint(gm, x + dx, y + dy, 2.2f)));
    }
  }
}

// Offers targets that are not tied to a step, so the routines get step 0, 0 and no indicator, and
// take their slider from the marker of the target cell. The first matching case returns. The
// result is true on each path, and SelectWorker does not read it.
bool WorkerPiece::ShowWholeBoardTargets(GameManager& gm) {
  const std::string card = CurrentCard(gm);
  const std::string_view st = stateText;
  const int cur = gm.Turn().currentPlayer;
  const auto& P = gm.Board().players;
  const auto& H = gm.Board().heights;
  // 1. Card #31.
  if (IsCard(card, 31) && st == WorkerState::DoubleMove) {
    for (std::size_t k = 0; k < P.size(); ++k) {
      for (const auto& w : P[k].workers) {
        if (w == nullptr) continue;
        // Offers the other players' pieces unless they are displaced, and also a selected piece
        // that can still act.
        if ((static_cast<int>(k) != cur && w->stateText != WorkerState::Displaced) || (w->selected && w->canAct)) {
          StartRoutine(WorkerState::DoubleMove, nullptr, w->cellX, w->cellY, 0, 0, nullptr);
        }
      }
    }
    return true;
  }
  // 2. One cell of the board.
  if (st == WorkerState::CardCell) {
    // Asks whether any player holds card 9, not just the current one, since its step can come out
    // of turn.
    const bool card9 = gm.GetPlayerIndexWithCard(CatalogCardName(9)) != kNone;
    for (int a = -2; a <= 2; ++a) {
      for (int b = -2; b <= 2; ++b) {
        // For card 45 only the edge counts: 16 of the 25 cells have a coordinate of 2 or -2.
        if ((std::abs(a) == 2 || std::abs(b) == 2) && IsCard(card, 45) && gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, a, b)) {
          StartRoutine(WorkerState::CardCell, nullptr, a, b, 0, 0, nullptr);
        }
        // The step is judged from the stored card 9 cell, not from the cell of this piece, and
        // only while the out-of-turn step is active.
        if (card9 && gm.HasOneCellActionWithOrigin(P, gm.boardInput.card9CellX, gm.boardInput.card9CellY, 0, a, b) &&
            gm.boardInput.outOfTurnStepActive) {
          StartRoutine(WorkerState::CardCell, nullptr, a, b, 0, 0, nullptr);
        }
      }
    }
    return true;
  }
  // 3. Card #49: the corners.
  if (IsCard(card, 49) && st == WorkerState::ActionSTarget) {
    const std::vector<std::string> legal = LegalTexts(gm);
    for (int a : {-2, 2}) {
      for (int b : {-2, 2}) {
        const std::string corner = CellName(a, b);
        for (const std::string& t : legal) {
          // The text is read by position: two characters, the two-character move code, then the
          // corner. The length is tested first because compare throws when its start lies beyond
          // the end of the string.
          if (t.size() == 6 && t.compare(2, 2, board_config::kAltMoveCode) == 0 && t.compare(4, 2, corner) == 0) {
            const int cx = gm.CardRules().selectionCellX, cy = gm.CardRules().selectionCellY;
            // The piece on the stored selection cell goes along as the second worker, so the offer
            // ends when it becomes anchored.
            Worker* W = WorkerOf(gm, GameManager::GetPlayerIndexAt(P, cx, cy), GameManager::GetWorkerIndexAt(P, cx, cy));
            StartRoutine(WorkerState::ActionSTarget, nullptr, a, b, 0, 0, Ref<Worker>(W));
          }
        }
      }
    }
    return true;
  }
  // 4. Card #52: the pieces to pick (the PickOwn text in both states).
  if (IsCard(card, 52) && (st == WorkerState::PickOwn || st == WorkerState::PickOther) && !CurrentIsComputer(gm)) {
    for (std::size_t k = 0; k < P.size(); ++k) {
      const bool mine = static_cast<int>(k) == cur;
      // Skips the players who do not fit the state: PickOwn keeps the current player's pieces and
      // PickOther keeps those of the others.
      if ((st == WorkerState::PickOwn) != mine) continue;
      for (const auto& w : P[k].workers) {
        if (w != nullptr && !gm.IsGuardedCell(w->cellX, w->cellY)) {
          // The PickOwn text stays valid in both states, because the routine keeps it in any state
          // but Move.
          StartRoutine(WorkerState::PickOwn, nullptr, w->cellX, w->cellY, 0, 0, nullptr);
        }
      }
    }
    return true;
  }
  // 5. Card #54: the neighbour cells.
  if (CurrentIsComputer(gm)) return true;
  if (IsCard(card, cards::BlockerTokenCard.index) && st == WorkerState::Card54Cell) {
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        // Tests the eight cells around the piece and leaves out its own.
        if ((a != 0 || b != 0) && gm.HasMoveOnto(cellX + a, cellY + b)) {
          StartRoutine(WorkerState::Card54Cell, nullptr, cellX + a, cellY + b, 0, 0, nullptr);
        }
      }
    }
  }
  (void)H;
  return true;
}

}  // namespace game
