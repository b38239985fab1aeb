// Plays a card's match hot-seat through the board as a person does: taps
// on the worker and the cell each legal text names, or the pass and
// end-of-step buttons, with frames stepped until input is free; after every
// step the presented board, the history, the player to move and the
// bridge's match are compared with the rules engine's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <exception>
#include <utility>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/board/board_cell_input.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/board/interface_taps.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/queries_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/mark_kind_choice.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/game_manager.h"
#include "game/scenes/mark_kind_buttons.h"
#include "game/testing/board_tap_points.h"
#include "game/testing/computer_match_runner.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

struct RoadCell {
  int x;
  int y;
};

inline RoadCell CellOf(std::string_view name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

// The cell names inside a move text, in order.
inline std::vector<std::string> CellsIn(std::string_view t) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const bool letter = t[i] >= 'a' && t[i] <= 'e';
    const bool digit = t[i + 1] >= '1' && t[i + 1] <= '5';
    const bool alone = (i == 0 || !(t[i - 1] >= 'a' && t[i - 1] <= 'z')) &&
                       (i + 2 >= t.size() || !(t[i + 2] >= '0' && t[i + 2] <= '9'));
    if (letter && digit && alone) {
      cells.emplace_back(t.substr(i, 2));
      ++i;
    }
  }
  return cells;
}

// A text of the plain rules' shapes (placement, one step, plain build).
inline bool PlainShape(std::string_view t) {
  if (t.size() == 2) return true;
  if (t.size() == 6 && t.substr(2, 2) == "->") return true;
  return t.size() == 7 && (t.starts_with("blok:") || t.starts_with("dome:"));
}

struct RoadResult {
  int plies = 0;     // plies played by taps
  int special = 0;   // of them, texts of the card's own shapes
  std::vector<std::string> specialTexts;
  int buildPairs = 0;  // a build played right after a build of the same turn
  std::string broken;  // a text the taps did not play, and why
  // Plies of the card's own road in plain shapes: a text the plain rules
  // would refuse here ("!" before it), or an extra step, a move or build by
  // the same player where a plain turn has ended or goes to the build ("+").
  int own = 0;
  std::vector<std::string> ownTexts;
  std::vector<std::string> untapped;  // a few offered texts no tap plays
};

class RoadsTapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ProtectedPrefs::SetString(std::string(board_config::kAnalysisFlagKey), std::string(app::prefs::kModeFlagOff));
    app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "");
    rules::GameState::SetVerbose(false);
  }

  void Begin(const std::string& card0, const std::string& card1) {
    fx.StartMatch(card0, card1);
    // The card a player holds comes back into force at every turn change.
    for (PlayerState& player : ControllerFields::Board(gm).players) player.secondCardName = player.cardName;
    // Every worker slot the rules engine gives is placed (three for a
    // three-worker card).
    ControllerFields::Seats(gm).totalWorkers = 0;
    for (const PlayerState& player : gm.Board().players) ControllerFields::Seats(gm).totalWorkers += static_cast<int>(player.workers.size());
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(gm).aiBridge = bridge;
    ControllerFields::Links(gm).modeText = "0";
    bridge->modeName = "Relaxed";
    ASSERT_TRUE(bridge->ResyncMatches(""));
    ControllerFields::Seats(gm).isOnline = false;
    SeatAsTheMatchSetUpDoes();
    ControllerFields::Seats(gm).randomSeat = true;
    for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = false;
    ControllerFields::Turn(gm).currentPlayer = kNone;
    ControllerFields::CardRules(gm).matchBegun = false;
    ControllerFields::CardRules(gm).scriptFlag = false;
    ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
    // As the match scene sets it: a turn whose only way on is the resign is
    // lost by force.
    ControllerFields::Scene(gm).autoResignEnabled = true;
  }

  // The worker slots a match's set-up gives (see the computer match runner).
  void SeatAsTheMatchSetUpDoes() { testing::SeatAsTheMatchSetUpDoes(gm); }

  bool Settle(int maxFrames = 600) {
    platform::Engine::RunFrames(2);
    int held = 0;
    for (int f = 0; f < maxFrames; ++f) {
      const bool blocked = gm.IsInputBlocked(true);
      if (!blocked && !gm.Busy()[BusyFlag::turnSwitchPending]) return true;
      held = !blocked ? held + 1 : 0;
      if (held == 3) {
        fx.CountDownTurnBubble();
        held = 0;
      }
      platform::Engine::Step();
    }
    return false;
  }

  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }

  // The presented board, the player to move and the bridge's match are the
  // rules engine's: where they differ, or empty.
  std::string Difference() {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    for (int c = 0; c < kBoardSize; ++c) {
      for (int r = 0; r < kBoardSize; ++r) {
        const match::CellView& cell = s.CellAt(c, r);
        if (gm.Board().heights[c][r] != (cell.Domed ? 4 : cell.Height)) {
          return "height of " + ControllerFixture::Cell(c - 2, r - 2);
        }
      }
    }
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      // A player who resigned has its workers taken off the board.
      if (gm.Board().players[p].outFlag) continue;
      const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
      const auto& pieces = gm.Board().players[p].workers;
      std::vector<std::pair<int, int>> engineCells, pieceCells;
      for (const match::WorkerView& v : views) {
        if (v.X >= 0) engineCells.emplace_back(v.X - 2, v.Y - 2);
      }
      for (const auto& w : pieces) {
        if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2) pieceCells.emplace_back(w->cellX, w->cellY);
      }
      for (std::size_t k = 0; k < views.size(); ++k) {
        if (views[k].X < 0) continue;
        const Worker* w = k < pieces.size() ? pieces[k].get() : nullptr;
        if (w != nullptr && w->cellX == views[k].X - 2 && w->cellY == views[k].Y - 2) continue;
        // A worker taken off the board leaves a gap among the engine's
        // workers, while the controller closes up its list: the same pieces
        // on the same cells are what counts.
        std::sort(engineCells.begin(), engineCells.end());
        std::sort(pieceCells.begin(), pieceCells.end());
        if (engineCells.size() == views.size() || engineCells != pieceCells) {
          return "worker " + std::to_string(p) + "/" + std::to_string(k);
        }
        break;
      }
      // A piece on the board that the rules engine has no worker for (a
      // worker placed twice, or for the wrong player).
      if (pieceCells.size() > engineCells.size()) {
        return "player " + std::to_string(p) + " has " + std::to_string(pieceCells.size()) +
               " pieces on the board, the rules " + std::to_string(engineCells.size()) + " workers";
      }
    }
    // While the extra-worker card's holder adds a worker in another
    // player's turn, the turn stays that player's and the screen names the
    // holder, the head of the queue, as the one to act.
    const bool queued = gm.CardRules().extraWorkerBonusPending && !gm.CardRules().extraWorkerPlayers.empty() &&
                        gm.GetPlayerIndexWithCard(cards::ExtraWorkerCard) != kNone;
    const int mover = queued ? ControllerFields::CardRules(gm).extraWorkerPlayers.front() : gm.Turn().currentPlayer;
    if (!gm.Seats().isGameOver && s.CurrentPlayer > 0 && gm.Turn().placedWorkers >= gm.Seats().totalWorkers &&
        mover != s.CurrentPlayer - 1) {
      return "the controller's player to move is " + std::to_string(mover);
    }
    if (bridge->match1 != nullptr && bridge->match1->GetHistoryCopy() != History()) return "the bridge's match";
    return {};
  }

  // Taps a point on the cell's top that the camera sees unhidden.
  void TapCellTop(RoadCell c) { fx.TapScreen(CellTopScreenPoint(gm, c.x, c.y)); }

  // Taps the worker piece where the camera sees it: a point on the piece
  // whose ray reaches the piece and not a tower in front of it.
  void TapWorkerPiece(int player, int worker) {
    const platform::Ref<Worker>& piece =
        ControllerFields::Board(gm).players.at(static_cast<std::size_t>(player)).workers.at(static_cast<std::size_t>(worker));
    const platform::Ref<platform::Camera> camera = platform::Camera::main();
    const platform::Vector3 base = piece->transform()->position();
    constexpr float kLifts[] = {1.2f, 0.8f, 1.6f, 0.4f, 2.0f};
    constexpr float kSides[] = {0.0f, 0.25f, -0.25f};
    for (float lift : kLifts) {
      for (float side : kSides) {
        const platform::Vector3 s = camera->WorldToScreenPoint(base + platform::Vector3{side, lift, side});
        if (InterfaceTakesTapAt({s.x, s.y})) continue;  // a button there would take the tap
        platform::RaycastHit hit;
        if (!platform::Physics::Raycast(camera->ScreenPointToRay(s), hit) || hit.gameObject() == nullptr) continue;
        platform::Ref<Worker> struck = hit.gameObject()->GetComponent<Worker>();
        if (struck == nullptr) struck = hit.gameObject()->GetComponentInParent<Worker>();
        if (struck.get() == piece.get()) {
          fx.TapScreen({s.x, s.y});
          return;
        }
      }
    }
    fx.TapWorker(player, worker);
  }

  int WorkerOn(int player, RoadCell c) {
    if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return kNone;
    const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
    for (std::size_t k = 0; k < p.workers.size(); ++k) {
      if (p.workers[k] != nullptr && p.workers[k]->cellX == c.x && p.workers[k]->cellY == c.y) {
        return static_cast<int>(k);
      }
    }
    return kNone;
  }

  static bool IsDirectionName(std::string_view t) {
    for (const config::DirectionName& d : config::kDirectionNames) {
      if (d.name == t) return true;
    }
    return false;
  }

  const Worker* SelectedPiece() {
    const int p = gm.Turn().currentPlayer;
    const int w = gm.Turn().selectedWorker;
    if (p < 0 || w < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
    const PlayerState& player = gm.Board().players[static_cast<std::size_t>(p)];
    return static_cast<std::size_t>(w) < player.workers.size() ? player.workers[static_cast<std::size_t>(w)].get()
                                                               : nullptr;
  }

  // The cell token of the token card waits for its holder after the
  // placements: taps on free cells beside it walk it, its button confirms.
  bool CellTokenOpen() const {
    return gm.CardRules().cellMarkerObject != nullptr && gm.CardRules().cellMarkerObject->activeSelf() &&
           !gm.CardRules().cellMarkerPlaced;
  }

  RoadCell CellTokenCell() const {
    const platform::Vector3 p = gm.CardRules().cellMarkerObject->transform()->position();
    const float s = gm.Geometry().cellSize;
    return {static_cast<int>(std::lround(p.x / s)), static_cast<int>(std::lround(p.z / s))};
  }

  // The cells to tap, one beside the other over free cells, that walk the
  // cell token to `to` (empty when it stands there or cannot get there).
  std::vector<RoadCell> CellTokenPath(RoadCell to) {
    const RoadCell from = CellTokenCell();
    auto index = [](RoadCell c) { return (c.x + 2) * kBoardSize + (c.y + 2); };
    std::vector<int> came(kBoardSize * kBoardSize, -1);
    std::vector<RoadCell> queue{from};
    came[static_cast<std::size_t>(index(from))] = index(from);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const RoadCell c = queue[q];
      for (const RoadCell d : {RoadCell{1, 0}, RoadCell{-1, 0}, RoadCell{0, 1}, RoadCell{0, -1}}) {
        const RoadCell n{c.x + d.x, c.y + d.y};
        if (std::abs(n.x) > 2 || std::abs(n.y) > 2 || came[static_cast<std::size_t>(index(n))] >= 0) continue;
        if (!gm.IsCellFree(gm.Board().players, n.x, n.y)) continue;
        came[static_cast<std::size_t>(index(n))] = index(c);
        queue.push_back(n);
      }
    }
    std::vector<RoadCell> path;
    if (came[static_cast<std::size_t>(index(to))] < 0) return path;
    for (RoadCell c = to; index(c) != index(from);) {
      path.insert(path.begin(), c);
      const int k = came[static_cast<std::size_t>(index(c))];
      c = {k / kBoardSize - 2, k % kBoardSize - 2};
    }
    return path;
  }

  // The area token of the zone card waits for its holder's confirmation
  // before any worker is placed.
  bool AreaTokenOpen() const {
    return gm.CardRules().zoneObject != nullptr && gm.CardRules().zoneObject->activeSelf() && !gm.CardRules().zonePlaced;
  }

  // The taps (or the button) that play the text; false when a person has no
  // way to play it here (a dome below the top level needs the dome toggle,
  // a chain of several steps is tapped step by step).
  bool Tappable(const std::string& t) {
    if (t == "pass" || t == "done") return true;
    // A card word (no cell named): its screen button.
    if (config::card_words::IsCardWord(t)) return true;
    // A move that pulls an opposing worker into the cell it leaves: the
    // worker, the opposing piece, then the target.
    if (PullsOpponent(t)) return true;
    // A direction named after a build: the tap on the selected worker's
    // neighbouring cell that way.
    if (IsDirectionName(t)) return SelectedPiece() != nullptr;
    if (t.starts_with("tokn:") && CellTokenOpen()) {
      const RoadCell c = CellOf(t.substr(5, 2));
      const RoadCell at = CellTokenCell();
      return (c.x == at.x && c.y == at.y) || !CellTokenPath(c).empty();
    }
    if (t.starts_with("dome:") && t.size() >= 7) {
      const RoadCell c = CellOf(t.substr(5, 2));
      // Below the top level through the dome toggle, where the scene has one.
      return gm.Board().HeightAt(c.x, c.y) == 3 || dome_toggle::SceneToggle() != nullptr;
    }
    // A raise of a low cell by two levels: two taps on the cell.
    if (IsRaiseText(t)) return true;
    // A move that another worker of the holder follows into the cell left:
    // the worker and the cell of its step.
    if (FollowedMove(t)) return true;
    // A worker the extra-worker card adds after a dome: a tap on its cell.
    if (AddedWorker(t)) return true;
    // A worker brought onto an edge cell after the placements: the card's
    // button with a worker selected, then the cell.
    if (BroughtInWorker(t)) return true;
    // A step that pushes a worker on or slides on: the person taps the
    // worker and the cell of the step; the rest follows by itself.
    if (CarriedOn(t)) return true;
    const std::vector<std::string> cells = CellsIn(t);
    if (MoveChain(t, cells)) return true;
    if (cells.empty() || cells.size() > 2) return false;
    return true;
  }

  // A move of several steps, "a1->b2->c3": the worker, then each cell of
  // the walk in turn.
  static bool MoveChain(const std::string& t, const std::vector<std::string>& cells) {
    if (cells.size() < 3) return false;
    std::string joined = cells.front();
    for (std::size_t k = 1; k < cells.size(); ++k) joined += "->" + cells[k];
    return joined == t;
  }

  // The selected worker of the player to move stands on the cell.
  bool SelectedWorkerOn(RoadCell c) {
    const int p = gm.Turn().currentPlayer;
    const int w = gm.Turn().selectedWorker;
    return p >= 0 && w >= 0 && WorkerOn(p, c) == w;
  }

  // A one-step move that forced steps carry on: a push ("b1->c1!c1=>d1") or
  // a slide ("b2->b3=>b4", "b2->b3,b3=>b5").
  static bool CarriedOn(std::string_view t) {
    if (t.size() <= 6 || !IsMoveText(t)) return false;
    if (t[6] == '!' || t.substr(6, 2) == "=>") return true;
    return t.size() >= 11 && t[6] == ',' && t.substr(7, 2) == t.substr(4, 2) && t.substr(9, 2) == "=>";
  }

  // "twin:c3": a cell raised by two levels at once.
  static bool IsRaiseText(std::string_view t) { return t.size() == 7 && t.starts_with("twin:"); }

  // "b3->a4&d2=>b3": the move, then the other worker that follows into the
  // cell left.
  static bool FollowedMove(std::string_view t) {
    return t.size() == 13 && IsMoveText(t) && t[6] == '&' && t.substr(9, 2) == "=>" && t.substr(11, 2) == t.substr(0, 2);
  }

  // A cell text while the extra-worker card's holder is queued to add a
  // worker (after a dome, in its own turn or another's): the person taps the
  // free cell the worker goes on.
  bool AddedWorker(std::string_view t) const { return t.size() == 2 && AddedWorkerPending(); }
  bool AddedWorkerPending() const {
    return gm.Turn().placedWorkers >= gm.Seats().totalWorkers && !gm.CardRules().extraWorkerPlayers.empty();
  }

  // A cell text of the player to move once every worker of the match's start
  // stands: a worker the card brings in.
  bool BroughtInWorker(std::string_view t) const {
    return t.size() == 2 && gm.Turn().placedWorkers >= gm.Seats().totalWorkers && gm.Turn().currentPlayer >= 0;
  }

  // The second build on the cell of the first is pending (the first tap on a
  // low cell of the two-level card plays nothing yet).
  bool SecondBuildPendingOn(RoadCell c) const {
    return gm.CardRules().stackBuildCount == 1 && gm.CardRules().firstBuildX == c.x && gm.CardRules().firstBuildY == c.y;
  }

  // "c3->b4&d4=>c3" with an opposing worker on d4: the mover's step, and the
  // worker pulled from beside its start into the cell it leaves.
  bool PullsOpponent(std::string_view t) {
    if (t.size() != 13 || !IsMoveText(t) || t[6] != '&' || t.substr(9, 2) != "=>" || t.substr(11, 2) != t.substr(0, 2)) {
      return false;
    }
    const RoadCell pulled = CellOf(t.substr(7, 2));
    const int p = gm.Turn().currentPlayer;
    for (int other = 0; other < static_cast<int>(gm.Board().players.size()); ++other) {
      if (other != p && WorkerOn(other, pulled) != kNone) return true;
    }
    return false;
  }

  void PerformPull(const std::string& t) {
    const int p = gm.Turn().currentPlayer;
    const int w = WorkerOn(p, CellOf(t.substr(0, 2)));
    if (w != kNone && gm.Turn().selectedWorker != w) {
      TapWorkerPiece(p, w);
      Settle();
    }
    const RoadCell pulled = CellOf(t.substr(7, 2));
    for (int other = 0; other < static_cast<int>(gm.Board().players.size()); ++other) {
      const int o = other != p ? WorkerOn(other, pulled) : kNone;
      if (o != kNone) TapWorkerPiece(other, o);
    }
    Settle();
    TapCellTop(CellOf(t.substr(4, 2)));
  }

  // Where the scene has the mark kind buttons, a person taps the kind a
  // mark text names (a ring or a bar) before the cell, unless it is chosen.
  void ChooseMarkKindFor(const std::string& t) {
    std::string prefix;
    if (!mark_kind_choice::IsCellMarkText(t, &prefix) || mark_kind_choice::CurrentKind(gm) == prefix) return;
    const std::vector<std::string> kinds = mark_kind_choice::OfferedKinds(gm);
    const auto at = std::find(kinds.begin(), kinds.end(), prefix);
    if (at == kinds.end()) return;
    const platform::Ref<platform::GameObject> button = platform::GameObject::Find(
        std::string(scenes::kMarkKindButtonPrefix) + std::to_string(at - kinds.begin()));
    auto* rect = button != nullptr ? dynamic_cast<platform::RectTransform*>(button->transform().get()) : nullptr;
    if (rect == nullptr) return;
    platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    fx.TapScreen({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    ++markKindTaps;
    Settle();
  }

  void Perform(const std::string& t) {
    ChooseMarkKindFor(t);
    // The two-level raise: the cell tapped twice; a one-level block on a low
    // cell of the same card: the cell tapped, then the end-of-step button.
    const bool block = t.size() == 7 && t.starts_with("blok:");
    if (IsRaiseText(t) || block) {
      const RoadCell c = CellOf(t.substr(5, 2));
      if (!SecondBuildPendingOn(c)) {
        const std::size_t before = History().size();
        PerformTaps(block ? t : "blok:" + t.substr(5, 2));
        Settle();
        if (History().size() != before || !SecondBuildPendingOn(c)) return;
      }
      if (IsRaiseText(t)) {
        TapCellTop(c);
      } else if (!TapEndStepButton()) {
        gm.PassCardStep(false);
      }
      return;
    }
    if (AddedWorker(t)) {
      TapCellTop(CellOf(t));
      return;
    }
    // The worker brought in: a worker of the player selected, the card's
    // button, the cell.
    if (BroughtInWorker(t)) {
      const int p = gm.Turn().currentPlayer;
      const PlayerState& player = gm.Board().players[static_cast<std::size_t>(p)];
      if (!player.workers.empty() && gm.Turn().selectedWorker == kNone) {
        for (std::size_t k = 0; k < player.workers.size(); ++k) {
          if (player.workers[k] == nullptr) continue;
          TapWorkerPiece(p, static_cast<int>(k));
          Settle();
          break;
        }
      }
      gm.BringInWorker(false);
      Settle();
      TapCellTop(CellOf(t));
      return;
    }
    PerformTaps(t);
    // A move that several workers may follow waits for the follower's tap.
    if (FollowedMove(t)) PickFollower(t);
  }

  // While the followers of a move are marked: a tap on the piece of the one
  // the text names.
  void PickFollower(const std::string& t) {
    Settle();
    if (!gm.resolution.followerChoice.open) return;
    const int p = gm.Turn().currentPlayer;
    const int w = WorkerOn(p, CellOf(t.substr(7, 2)));
    if (w != kNone) TapWorkerPiece(p, w);
  }

  void PerformTaps(const std::string& t) {
    if (t == "pass") {
      gm.PlayPassMove(false);
      return;
    }
    if (config::card_words::IsCardWord(t)) {
      card_words::PlayCardWord(gm, t);
      return;
    }
    if (PullsOpponent(t)) {
      PerformPull(t);
      return;
    }
    if (t == "done" && AddedWorkerPending()) {
      gm.DeclineCardAction(false);  // the card action's button declines the added worker
      return;
    }
    if (t == "done") {
      if (!TapEndStepButton()) gm.EndSpecialStep(false);
      return;
    }
    if (IsDirectionName(t)) {
      const Worker* w = SelectedPiece();
      const Vector2 d = GameManager::OffsetFromDirectionName(t);
      TapCellTop({w->cellX + static_cast<int>(d.x), w->cellY + static_cast<int>(d.y)});
      return;
    }
    if (t.starts_with("tokn:") && CellTokenOpen()) {
      for (const RoadCell c : CellTokenPath(CellOf(t.substr(5, 2)))) {
        TapCellTop(c);
        Settle();
      }
      gm.SyncOnePoint(false);  // the token's confirm button
      return;
    }
    if (IsBuildText(t)) {
      PressArmingButton();
      SetDomeToggleFor(t);
    }
    const std::vector<std::string> cells = CellsIn(t);
    const int p = gm.Turn().currentPlayer;
    // A walk whose steps the card holds back for a further one: the worker
    // stands on the end cell and the player ends the move there with the
    // finish button.
    const bool walk = MoveChain(t, cells) || (cells.size() == 2 && t == cells.front() + "->" + cells.back());
    if (walk && SelectedWorkerOn(CellOf(cells.back())) && WorkerOn(p, CellOf(cells.front())) == kNone) {
      // Where the scene shows the end-of-step button (in the frame drawn
      // after the step), a person taps it.
      platform::Engine::RunFrames(1);
      if (!TapEndStepButton()) gm.CommitSelectedMove(false);
      return;
    }
    if (MoveChain(t, cells)) {
      // Taps the worker, then each cell it has not reached yet, letting each
      // step play out; a step taken already is not tapped again.
      std::size_t at = 0;
      for (std::size_t k = cells.size(); k-- > 0;) {
        if (SelectedWorkerOn(CellOf(cells[k]))) {
          at = k;
          break;
        }
      }
      if (at == 0) {
        const int w = WorkerOn(p, CellOf(cells.front()));
        if (w != kNone && gm.Turn().selectedWorker != w) fx.TapWorker(p, w);
      }
      const std::size_t before = History().size();
      for (std::size_t k = at + 1; k < cells.size(); ++k) {
        TapCellTop(CellOf(cells[k]));
        if (k + 1 < cells.size()) Settle();
      }
      // The walk is held back for a further step: it ends here.
      Settle();
      if (History().size() == before && SelectedWorkerOn(CellOf(cells.back()))) {
        platform::Engine::RunFrames(1);
        if (!TapEndStepButton()) gm.CommitSelectedMove(false);
      }
      return;
    }
    const bool stepFirst = CarriedOn(t) || FollowedMove(t);
    std::string target = stepFirst ? cells[1] : cells.back();
    std::string from = cells.size() == 2 || stepFirst ? cells.front() : std::string();
    if (t.find(" using ") != std::string::npos) std::swap(target, from);
    // A move of another player's worker (a card that moves opposing
    // workers, or makes one leap): that worker's piece is tapped, then its
    // target.
    const bool stepOfOther = t.size() == 6 && (t.substr(2, 2) == "->" || t.substr(2, 2) == "=>");
    if (!from.empty() && stepOfOther && WorkerOn(p, CellOf(from)) == kNone) {
      for (int other = 0; other < static_cast<int>(gm.Board().players.size()); ++other) {
        const int w = other != p ? WorkerOn(other, CellOf(from)) : kNone;
        if (w != kNone) TapWorkerPiece(other, w);
      }
    }
    if (!from.empty()) {
      const int w = WorkerOn(p, CellOf(from));
      if (w != kNone) {
        const Worker* piece = gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)].get();
        if (gm.Turn().selectedWorker != w || piece == nullptr || !piece->selected) TapWorkerPiece(p, w);
        // A build before the move: the worker is chosen to build first (the
        // card's build button), then its cell is tapped.
        const bool build = t.starts_with("blok:") || t.starts_with("dome:");
        if (build && gm.Turn().selectedWorker == w && piece != nullptr && piece->stateText != WorkerState::Build) {
          gm.ChooseBuildFirst(false);
        }
      }
    }
    TapCellTop(CellOf(target));
  }

  // Where the scene shows the card's button that arms an extra build, a
  // person presses it before the build.
  void PressArmingButton() {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    const platform::Ref<platform::Transform> hint = container != nullptr ? container->Find(armed_extra::kArmHint) : nullptr;
    if (hint == nullptr || !hint->gameObject()->activeInHierarchy()) return;
    if (const platform::Ref<platform::Button> button = hint->GetComponent<platform::Button>()) {
      button->Press();
      Settle();
    }
  }

  // Where the scene's hint column shows the end-of-step button, a person
  // taps it on the screen (false where it is not shown).
  bool TapEndStepButton() {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    const platform::Ref<platform::Transform> hint = container != nullptr ? container->Find(end_step::kEndStepHint) : nullptr;
    if (hint == nullptr || !hint->gameObject()->activeInHierarchy()) return false;
    auto* rect = dynamic_cast<platform::RectTransform*>(hint.get());
    if (rect == nullptr) return false;
    platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    fx.TapScreen({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    ++endStepTaps;
    return true;
  }

  // Where the scene has the dome toggle, a person taps it before a build
  // so that it is on for a dome below the top level and off otherwise.
  void SetDomeToggleFor(const std::string& t) {
    const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
    if (toggle == nullptr || t.size() < 7) return;
    const RoadCell c = CellOf(t.substr(5, 2));
    const bool want = t.starts_with("dome:") && gm.Board().HeightAt(c.x, c.y) < 3;
    if (toggle->isOn() != want) toggle->Click();
  }

  static bool IsMoveText(std::string_view t) { return t.size() >= 6 && t.substr(2, 2) == "->"; }
  static bool IsBuildText(std::string_view t) { return t.starts_with("blok:") || t.starts_with("dome:"); }

  // Whether the plain rules allow a text of the plain shapes in the engine's
  // position: a one-step move onto a free, undomed neighbour at most one
  // level up; a block onto a free, undomed neighbour of one of the player's
  // workers below the top level, a dome onto the top level only.
  static bool PlainAllows(const match::GameSnapshot& s, std::string_view t) {
    if (!PlainShape(t) || t.size() == 2) return true;
    auto at = [](std::string_view name) { return std::pair<int, int>{name[0] - 'a', name[1] - '1'}; };
    auto level = [&](std::pair<int, int> c) {
      const match::CellView& v = s.CellAt(c.first, c.second);
      return v.Domed ? 4 : v.Height;
    };
    auto occupied = [&](std::pair<int, int> c) { return s.CellAt(c.first, c.second).WorkerOwner > 0; };
    auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
      return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
    };
    const std::size_t p = static_cast<std::size_t>(s.CurrentPlayer);
    if (IsMoveText(t)) {
      const auto from = at(t.substr(0, 2));
      const auto to = at(t.substr(4, 2));
      return near(from, to) && !occupied(to) && level(to) < 4 && level(to) - level(from) <= 1;
    }
    const auto to = at(t.substr(5, 2));
    if (occupied(to) || level(to) >= 4 || (t.starts_with("dome:") ? level(to) != 3 : level(to) == 3)) return false;
    if (p >= s.Workers->size()) return false;
    for (const match::WorkerView& w : (*s.Workers)[p]) {
      if (w.X >= 0 && near({w.X, w.Y}, to)) return true;
    }
    return false;
  }

  // Whether the text leads on to an extra step of the same player: after a
  // build the player is still to move, after a move a further move is
  // offered (tried on a copy of the engine's state).
  bool LeadsToExtraStep(std::string_view t) {
    if (!IsMoveText(t) && !IsBuildText(t)) return false;
    const rules::GameState* current = fx.match().CurrentState();
    if (current == nullptr) return false;
    rules::GameState copy(*current);
    const int before = match::GameSnapshot(copy).CurrentPlayer;
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    const match::GameSnapshot after(copy);
    if (after.Winner != 0 || after.CurrentPlayer != before) return false;
    if (IsBuildText(t)) return true;
    for (const rules::GameAction* a : copy.LegalActions()) {
      if (IsMoveText(a->Describe(copy))) return true;
    }
    return false;
  }

  // The texts the plain rules would offer in this step that the rules engine
  // does not list in any form (a card forbids them): moves of the player's
  // workers while moves are offered, builds beside the worker that moved
  // while builds are offered.
  static std::vector<std::string> PlainRefused(const match::GameSnapshot& s, const std::vector<std::string>& legal,
                                               const std::vector<std::string>& history) {
    std::vector<std::string> out;
    const std::size_t p = static_cast<std::size_t>(s.CurrentPlayer);
    if (p == 0 || p >= s.Workers->size()) return out;
    auto name = [](int c, int r) { return std::string{static_cast<char>('a' + c), static_cast<char>('1' + r)}; };
    auto listed = [&](const std::string& t) {
      return std::any_of(legal.begin(), legal.end(), [&](const std::string& l) { return l.starts_with(t); });
    };
    const bool moves = std::any_of(legal.begin(), legal.end(), [](const std::string& l) { return IsMoveText(l); });
    const bool builds = std::any_of(legal.begin(), legal.end(), [](const std::string& l) { return IsBuildText(l); });
    std::vector<std::pair<int, int>> from;
    if (moves && !builds) {
      for (const match::WorkerView& w : (*s.Workers)[p]) {
        if (w.X >= 0) from.emplace_back(w.X, w.Y);
      }
    } else if (builds && !moves && !history.empty() && IsMoveText(history.back()) && history.back().size() == 6) {
      from.emplace_back(history.back()[4] - 'a', history.back()[5] - '1');
    } else {
      return out;
    }
    for (const auto& [x, y] : from) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const int c = x + dx;
          const int r = y + dy;
          if ((dx == 0 && dy == 0) || c < 0 || c > 4 || r < 0 || r > 4) continue;
          const match::CellView& v = s.CellAt(c, r);
          if (v.Domed || v.WorkerOwner > 0) continue;
          std::string t;
          if (moves) {
            if (v.Height - s.CellAt(x, y).Height <= 1) t = name(x, y) + "->" + name(c, r);
          } else {
            t = (v.Height == 3 ? "dome:" : "blok:") + name(c, r);
          }
          if (!t.empty() && !listed(t)) out.push_back(t);
        }
      }
    }
    return out;
  }

  // Taps a text the rules engine does not list: nothing may be played and
  // the board stays the engine's. False (with the fault in `out`) otherwise.
  bool TapRefused(const std::string& t, RoadResult& out) {
    const std::size_t before = History().size();
    Perform(t);
    if (!Settle()) {
      out.broken = "input stays blocked after the refused '" + t + "'";
      return false;
    }
    const std::vector<std::string> h = History();
    if (h.size() != before) {
      out.broken = "a tap on the refused '" + t + "' played '" + h.back() + "'";
      return false;
    }
    const std::string diff = Difference();
    if (!diff.empty()) {
      out.broken = "after the refused '" + t + "': " + diff;
      return false;
    }
    ++out.own;
    if (out.ownTexts.size() < 4) out.ownTexts.push_back("x" + t);
    return true;
  }

  // A plain win: a move up from the second level onto the third.
  static bool PlainWin(const match::GameSnapshot& s, std::string_view t) {
    if (!IsMoveText(t) || t.size() != 6) return false;
    const match::CellView& from = s.CellAt(t[0] - 'a', t[1] - '1');
    const match::CellView& to = s.CellAt(t[4] - 'a', t[5] - '1');
    return from.Height == 2 && to.Height == 3 && !to.Domed;
  }

  // Whether the text wins the match for the player to move by a rule other
  // than the plain one (tried on a copy of the engine's state).
  bool WinsByCard(const match::GameSnapshot& position, std::string_view t) {
    const rules::GameState* current = fx.match().CurrentState();
    if (current == nullptr || PlainWin(position, t)) return false;
    rules::GameState copy(*current);
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    return match::GameSnapshot(copy).Winner == position.CurrentPlayer;
  }

  // One ply by taps: a text the rules engine offers, the card's own shapes
  // first. False when the match is over or the taps did not play it.
  bool Ply(std::mt19937& random, RoadResult& out) {
    if (!Settle()) {
      out.broken = "input stays blocked";
      return false;
    }
    if (gm.Seats().isGameOver) return false;
    if (AreaTokenOpen()) {
      gm.SyncFourPoints(false);  // the area token's confirm button
      if (!Settle()) {
        out.broken = "input stays blocked after the area token";
        return false;
      }
    }
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) return false;
    const match::GameSnapshot position = fx.match().GetSnapshot();
    std::vector<std::string> special, plain, ownSteps;
    const std::vector<std::string> played = History();
    // Where a card forbids a step the plain rules allow, the person's tap on
    // it is refused first, now and then.
    if (steerToOwnRoad && gm.Turn().placedWorkers >= gm.Seats().totalWorkers) {
      std::vector<std::string> refused = PlainRefused(position, legal, played);
      // A worker the turn has already chosen (the one that built first)
      // stays chosen when a person taps another one, so a move of the other
      // worker is no refused tap: the next tap moves the chosen worker.
      if (const Worker* chosen = SelectedPiece(); chosen != nullptr && gm.Turn().placedWorkers >= gm.Seats().totalWorkers) {
        const std::string at = ControllerFixture::Cell(chosen->cellX, chosen->cellY);
        std::erase_if(refused, [&](const std::string& t) { return IsMoveText(t) && t.substr(0, 2) != at; });
      }
      if (!refused.empty() && random() % 2 == 0 && !TapRefused(refused[random() % refused.size()], out)) return false;
    }
    // The same player goes on where a plain turn has ended (after a build)
    // or goes to its build (after a move): the steps offered are extra.
    const std::string previous = played.empty() ? std::string() : played.back();
    const bool goesOn = lastPlayer == position.CurrentPlayer && gm.Turn().placedWorkers >= gm.Seats().totalWorkers;
    for (const std::string& t : legal) {
      if (t != "resign" && !Tappable(t) && out.untapped.size() < 4 &&
          std::find(out.untapped.begin(), out.untapped.end(), t) == out.untapped.end())
        out.untapped.push_back(t);
      if (t == "resign" || !Tappable(t)) continue;
      const bool extra = goesOn && ((IsBuildText(previous) && (IsMoveText(t) || IsBuildText(t))) ||
                                    (IsMoveText(previous) && IsMoveText(t)));
      if (steerToOwnRoad && PlainShape(t) &&
          (extra || !PlainAllows(position, t) || LeadsToExtraStep(t) || WinsByCard(position, t))) {
        ownSteps.push_back(t);
        continue;
      }
      (!PlainShape(t) ? special : plain).push_back(t);
    }
    if (!ownSteps.empty() && random() % 4 != 0) {
      special = ownSteps;
    } else {
      special.insert(special.end(), ownSteps.begin(), ownSteps.end());
    }
    if (special.empty() && plain.empty()) {
      out.broken = "nothing a person can tap among " + std::to_string(legal.size()) + " texts, first '" + legal[0] + "'";
      return false;
    }
    const bool takeSpecial = !special.empty() && (plain.empty() || random() % 4 != 0);
    std::vector<std::string> pool = takeSpecial ? special : plain;
    // A road whose texts are plain-shaped (a double climb, a move of another
    // player's worker) is steered to by the row's own choice.
    if (prefer) {
      std::vector<std::string> preferred;
      for (const std::vector<std::string>* list : {&special, &plain}) {
        for (const std::string& t : *list) {
          if (prefer(t)) preferred.push_back(t);
        }
      }
      if (!preferred.empty()) pool = preferred;
    }
    const std::string t = pool[random() % pool.size()];
    const std::size_t before = History().size();
    Perform(t);
    if (!Settle()) {
      out.broken = "input stays blocked after '" + t + "'";
      return false;
    }
    const std::vector<std::string> h = History();
    if (h.size() == before) {
      // A first tap of a step may only select; a second round of taps plays it.
      Perform(t);
      Settle();
    }
    const std::vector<std::string> after = History();
    if (after.size() == before) {
      const int w = gm.Turn().selectedWorker;
      const Worker* piece = w >= 0 && gm.Turn().currentPlayer >= 0
                                ? gm.Board().players[static_cast<std::size_t>(gm.Turn().currentPlayer)].workers[static_cast<std::size_t>(w)].get()
                                : nullptr;
      out.broken = "'" + t + "' was not played (selected worker " + std::to_string(w) + " in '" +
                   (piece != nullptr ? piece->stateText : std::string("-")) + "')";
      return false;
    }
    ++out.plies;
    const bool placing = gm.Turn().placedWorkers < gm.Seats().totalWorkers || t.size() == 2;
    for (std::size_t k = before; k < after.size(); ++k) {
      const std::string& e = after[k];
      const bool step = IsMoveText(e) || IsBuildText(e);
      const bool extra = step && !placing && k > 0 && lastPlayer == position.CurrentPlayer &&
                         (IsBuildText(after[k - 1]) || (IsMoveText(after[k - 1]) && IsMoveText(e)));
      const bool refused = k == before && PlainShape(e) && !PlainAllows(position, e);
      if (extra || refused) {
        ++out.own;
        if (out.ownTexts.size() < 4) out.ownTexts.push_back((extra ? "+" : "!") + e);
      }
    }
    if (const match::GameSnapshot now = fx.match().GetSnapshot();
        now.Winner == position.CurrentPlayer && after.size() > before && !PlainWin(position, after[before])) {
      ++out.own;
      if (out.ownTexts.size() < 4) out.ownTexts.push_back("w" + after[before]);
    }
    lastPlayer = position.CurrentPlayer;
    for (std::size_t k = before; k < after.size(); ++k) {
      if (!PlainShape(after[k]) && after[k] != "resign") {
        ++out.special;
        if (out.specialTexts.size() < 4) out.specialTexts.push_back(after[k]);
      }
    }
    auto isBuild = [](const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); };
    for (std::size_t k = std::max<std::size_t>(before, 1); k < after.size(); ++k) {
      if (isBuild(after[k]) && isBuild(after[k - 1])) ++out.buildPairs;
    }
    const std::string diff = Difference();
    if (!diff.empty()) {
      out.broken = "after '" + after.back() + "': " + diff;
      return false;
    }
    return true;
  }

  RoadResult PlayRoad(const std::string& card, unsigned seed, int maxPlies) {
    RoadResult out;
    std::mt19937 random(seed);
    lastPlayer = -1;
    Begin(card, "");
    while (out.plies < maxPlies && Ply(random, out)) {
    }
    return out;
  }

  // When set, a text it accepts is taken before any other.
  std::function<bool(const std::string&)> prefer;

  // Prefer, besides the card's own shapes, plain-shaped texts the plain
  // rules refuse and steps that lead to an extra step of the same player.
  bool steerToOwnRoad = false;
  int lastPlayer = -1;  // the engine's player who played the last ply
  int endStepTaps = 0;  // taps on the scene's end-of-step button
  int markKindTaps = 0;  // taps on the scene's mark kind buttons

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<AIEngineBridge> bridge;
};

}  // namespace game::testing
