// Plays a match between computer players through the per-frame update
// alone, as the match scene runs it: the computer's bridge chooses every
// text on its thread, the dispatch shows it on the board, and frames are
// stepped in (bounded) real time. After every new ply the presented board
// (heights and worker cells) is compared with the rules engine's, the
// bridge's match must hold the controller's history when it next hands a
// choice over, and the controller's player to move must settle on the
// rules engine's.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "match/game_match.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

struct ComputerMatchOptions {
  // Stop (soundly) once this many plies are played; 0 plays to the end.
  std::size_t maxPlies = 0;
  // Stop (soundly) once this holds for the history.
  std::function<bool(GameManager& gm, const std::vector<std::string>& history)> enough;
  // Looks at the controller and the bridge after every frame (a row that
  // watches a sequence of the dispatch as it passes).
  std::function<void(GameManager& gm, AIEngineBridge& bridge)> eachFrame;
  // A fixed opening: the computer's choice for ply k is replaced with
  // opening[k] while the match lists it (a row reaches its road in a few
  // plies, whatever the searches would choose).
  std::vector<std::string> opening;
  // Frames pass while a search thinks in real time, so a loaded machine
  // uses more of them: the limit is generous; the real-time limit bounds
  // the rest.
  int frameLimit = 20000;
  // Long frames: the animations and the timed waits end in fewer of them.
  float frameSeconds = 0.2f;
  int secondsLimit = 60;
  // Frames the bridge may hold a finished choice that nothing takes. The
  // hand-over waits on the bridge's threads, which a loaded machine slows.
  int stallFrames = 400;
  // Frames without a new move while nothing is busy.
  int idleFrames = 1500;
  // Frames the controller's player to move may differ from the rules
  // engine's while nothing moves (a turn change takes a few frames).
  int turnSettleFrames = 120;
  // Seats played by the computer (the others are nobody's: they must not
  // come to move).
  bool computer0 = true;
  bool computer1 = true;
};

struct ComputerMatchOutcome {
  std::string cards;
  bool decided = false;    // the controller ended the match
  bool rulesOver = false;  // the rules engine ended it too
  int frames = 0;
  std::vector<std::string> history;
  std::vector<int> movers;  // the player (0 or 1) who played each ply
  std::string failure;      // empty when the match ran soundly
  std::string Last(std::size_t n = 6) const {
    std::string out;
    for (std::size_t k = history.size() > n ? history.size() - n : 0; k < history.size(); ++k) out += history[k] + " ";
    return out;
  }
};

// The presented board differs from the rules engine's: where, or empty.
inline std::string ComputerBoardDifference(GameManager& gm, match::GameMatch& match) {
  const match::GameSnapshot s = match.GetSnapshot();
  for (int c = 0; c < kBoardSize; ++c) {
    for (int r = 0; r < kBoardSize; ++r) {
      const match::CellView& cell = s.CellAt(c, r);
      const int want = cell.Domed ? 4 : cell.Height;
      if (gm.Board().heights[c][r] != want) {
        return "height of " + ControllerFixture::Cell(c - 2, r - 2) + " is " + std::to_string(gm.Board().heights[c][r]) +
               ", the rules have " + std::to_string(want);
      }
    }
  }
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    // A worker taken off the board leaves a gap among the engine's workers,
    // while the controller closes up its list: then the same pieces on the
    // same cells are what counts.
    std::vector<std::pair<int, int>> engineCells, pieceCells;
    for (const match::WorkerView& v : views) {
      if (v.X >= 0) engineCells.emplace_back(v.X - 2, v.Y - 2);
    }
    for (const auto& w : gm.Board().players[p].workers) {
      if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2) pieceCells.emplace_back(w->cellX, w->cellY);
    }
    std::sort(engineCells.begin(), engineCells.end());
    std::sort(pieceCells.begin(), pieceCells.end());
    const bool closedUp = engineCells.size() < views.size() && engineCells == pieceCells;
    for (std::size_t k = 0; k < views.size() && !closedUp; ++k) {
      if (views[k].X < 0) continue;
      const Worker* w = k < gm.Board().players[p].workers.size() ? gm.Board().players[p].workers[k].get() : nullptr;
      if (w == nullptr) return "worker " + std::to_string(p) + "/" + std::to_string(k) + " has no piece";
      if (w->cellX != views[k].X - 2 || w->cellY != views[k].Y - 2) {
        return "worker " + std::to_string(p) + "/" + std::to_string(k) + " stands on " +
               ControllerFixture::Cell(w->cellX, w->cellY) + ", the rules have " +
               ControllerFixture::Cell(views[k].X - 2, views[k].Y - 2);
      }
    }
  }
  return {};
}

// Who played each ply of the history: the history replayed from the
// match's first position on a scratch match.
inline std::vector<int> MoversOf(GameManager& gm, const std::vector<std::string>& history) {
  std::vector<int> movers;
  const rules::GameState* start = gm.Links().match != nullptr ? gm.Links().match->InitialState() : nullptr;
  const match::AiLevel* level = AIEngineBridge::LevelOfMode("Relaxed");
  if (start == nullptr || level == nullptr) return movers;
  match::GameMatch scratch;
  auto power = [&](std::size_t p) { return gm.MapCardName(gm.Board().players[p].cardName); };
  scratch.NewGame(&match::AgentKind::Kind0(), level, -1, 0, power(0), power(1), -1.0, -1.0);
  scratch.SetCurrentStateCopy(rules::GameState(*start));
  for (const std::string& text : history) {
    movers.push_back(scratch.GetSnapshot().CurrentPlayer - 1);
    if (!scratch.IsLegal(text)) break;
    scratch.PlayMove(text);
  }
  return movers;
}

// The worker slots the match's set-up gives: the plain count for every
// player, three for the three-worker cards (through the controller's own
// calls), and the total their sum. A card that brings a worker in later
// (the rules engine lists its slot from the start) adds the slot when it
// does, so its holder places only its first workers.
inline void SeatAsTheMatchSetUpDoes(GameManager& gm) {
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    PlayerState& player = ControllerFields::Board(gm).players[p];
    player.workerCount = gm.Scene().workersPerPlayer;
    player.workers.assign(static_cast<std::size_t>(gm.Scene().workersPerPlayer), nullptr);
    const int seat = static_cast<int>(p);
    if (cards::Is(player.cardName, cards::MarkedTargetCard)) gm.SetThreeWorkerSlots(seat, false);
    if (cards::Is(player.cardName, cards::ThreeWorkerCard)) gm.SetThreeWorkerSlots(seat, false);
    if (cards::Is(player.cardName, cards::WinCellClaimCard)) gm.SetThreeWorkerSlots(seat, false);
  }
  gm.RecountTotalWorkers();
}

inline ComputerMatchOutcome PlayComputerMatch(unsigned seed, const std::string& card0, const std::string& card1,
                                              const ComputerMatchOptions& o = {}) {
  ComputerMatchOutcome out;
  out.cards = (card0.empty() ? "-" : card0) + "/" + (card1.empty() ? "-" : card1);
  ControllerFixture fx;
  GameManager& gm = fx.gm();
  const platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  platform::Random::InitState(static_cast<int>(seed));
  try {
    fx.StartMatch(card0, card1);
    // The card a player holds comes back into force at every turn change.
    for (PlayerState& player : ControllerFields::Board(gm).players) player.secondCardName = player.cardName;
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    // Offline first: the three-worker slots are set through the relay online.
    ControllerFields::Seats(gm).isOnline = false;
    SeatAsTheMatchSetUpDoes(gm);
    ControllerFields::Links(gm).modeText = "0";
    bridge->modeName = "Relaxed";
    if (!bridge->ResyncMatches("")) {
      out.failure = "the bridge's matches were not set up";
      return out;
    }
    rules::GameState::SetVerbose(false);
    // Who played at the start as well: a hand-over gives a player back the
    // seat it started the match with.
    ControllerFields::Board(gm).players[0].isComputer = ControllerFields::Board(gm).players[0].computerAtStart = o.computer0;
    ControllerFields::Board(gm).players[1].isComputer = ControllerFields::Board(gm).players[1].computerAtStart = o.computer1;
    ControllerFields::Seats(gm).randomSeat = true;
    ControllerFields::Turn(gm).currentPlayer = kNone;
    ControllerFields::CardRules(gm).matchBegun = false;
    ControllerFields::CardRules(gm).scriptFlag = false;
    ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
    std::size_t seen = 0;
    bool historyDue = false;  // the bridge's history is still to be compared
    int held = 0;
    int idle = 0;
    int turnDiffers = 0;
    std::string heldText;
    const auto start = std::chrono::steady_clock::now();
    // Frames stepped while a search thinks do not count towards the frame
    // limit (a long search would use it up in a few seconds of real time);
    // the real-time limit bounds them.
    int searchFrames = 0;
    for (; out.frames - searchFrames < o.frameLimit && !gm.Seats().isGameOver; ++out.frames) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(o.secondsLimit)) {
        out.failure = "still running after " + std::to_string(o.secondsLimit) + " s";
        break;
      }
      platform::Engine::Step(o.frameSeconds);
      if (o.eachFrame) o.eachFrame(gm, *bridge);
      // The bridge's thread has ended its choice (finished or taken over):
      // the text is the main thread's to replace.
      const int choiceState = bridge->state.load();
      if (!o.opening.empty() && (choiceState == kBridgeFinished || choiceState == kBridgeAccepted) &&
          !bridge->SearchRunning()) {
        const std::size_t ply = fx.match().HistorySize();
        if (ply < o.opening.size() && bridge->chosenMove != o.opening[ply] && fx.match().IsLegal(o.opening[ply])) {
          bridge->chosenMove = o.opening[ply];
        }
      }
      // A search runs on the bridge's thread, or the match agent's request
      // on its own (a pass offered after a dome): give it a moment.
      const bool agentAsked = gm.Links().pendingMoveText.has_value() && gm.Links().pendingMoveText->empty();
      if (bridge->state.load() == kBridgeRunning || agentAsked) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (bridge->SearchRunning()) ++searchFrames;
      const std::vector<std::string> history = fx.match().GetHistoryCopy();
      const bool blocked = gm.IsInputBlocked(true);
      if (history.size() != seen && !blocked) {
        seen = history.size();
        idle = 0;
        turnDiffers = 0;
        historyDue = true;
        // A player who resigns is taken off the board: the last position is
        // not compared.
        if (gm.Seats().isGameOver && history.back() == "resign") break;
        const std::string diff = ComputerBoardDifference(gm, fx.match());
        if (!diff.empty()) {
          out.failure = "after " + history.back() + ": " + diff;
          break;
        }
        if ((o.maxPlies != 0 && seen >= o.maxPlies) || (o.enough && o.enough(gm, history))) break;
      } else if (history.size() == seen && !blocked && bridge->state.load() != kBridgeRunning && ++idle > o.idleFrames) {
        out.failure = "no move for " + std::to_string(o.idleFrames) + " frames";
        break;
      }
      // Every decision is made on the position on the board: when the bridge
      // hands a choice over, its match has the controller's history (a match
      // that missed a text is rebuilt before the search; the bridge's match
      // is read only while no search uses it).
      const int bridgeState = bridge->state.load();
      if (historyDue && !bridge->SearchRunning() && bridgeState == kBridgeAccepted && bridge->match1 != nullptr) {
        const std::vector<std::string> bridgeHistory = bridge->match1->GetHistoryCopy();
        if (bridgeHistory != history) {
          out.failure = "after " + (history.empty() ? std::string("-") : history.back()) +
                        ": the bridge's match has another history (" + std::to_string(bridgeHistory.size()) +
                        " plies, the last '" + (bridgeHistory.empty() ? std::string("-") : bridgeHistory.back()) +
                        "', against " + std::to_string(history.size()) + ")";
          break;
        }
      }
      // The controller's player to move settles on the rules engine's.
      const int rulesPlayer = fx.match().GetSnapshot().CurrentPlayer - 1;
      if (!blocked && !agentAsked && history.size() == seen && rulesPlayer >= 0 &&
          gm.Turn().placedWorkers >= gm.Seats().totalWorkers && gm.Turn().currentPlayer != rulesPlayer) {
        if (++turnDiffers > o.turnSettleFrames) {
          out.failure = "after " + (history.empty() ? std::string("-") : history.back()) +
                        ": the controller's player to move is " + std::to_string(gm.Turn().currentPlayer) +
                        ", the rules engine's " + std::to_string(rulesPlayer);
          break;
        }
      } else {
        turnDiffers = 0;
      }
      // The bridge must not keep a finished choice that no case takes.
      if (bridge->state.load() == kBridgeFinished && bridge->chosenMove == heldText) {
        if (++held > o.stallFrames) {
          out.failure = "the bridge holds '" + heldText + "'";
          break;
        }
      } else {
        held = 0;
        heldText = bridge->state.load() == kBridgeFinished ? bridge->chosenMove : std::string();
      }
    }
  } catch (const std::exception& e) {
    out.failure = std::string("exception: ") + e.what();
  }
  out.decided = gm.Seats().isGameOver;
  out.rulesOver = fx.match().CurrentState() != nullptr && fx.match().CurrentState()->IsGameOver();
  out.history = fx.match().GetHistoryCopy();
  out.movers = MoversOf(gm, out.history);
  return out;
}

}  // namespace game::testing
