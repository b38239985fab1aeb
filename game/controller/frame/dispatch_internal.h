#pragma once
// What the cases of the computer's dispatch share: the frame's view of the
// bridge, the current player and the selected worker, the computer's way of
// playing its chosen text, and the end of a text that no case takes.
#include <string>
#include <string_view>

#include "game/ai/ai_engine_bridge.h"
#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/model/turn_state.h"
#include "game/records/card_table.h"

namespace game::dispatch {

// How a case ends: it passes on to the next case, takes the text (the
// dispatch ends), waits (the dispatch ends and the text stays for a later
// frame), or owns the frame but does not recognise the text.
enum class Outcome { kPass, kDone, kWait, kUnknown };

struct Ctx {
  GameManager& gm;
  AIEngineBridge& bridge;
  PlayerState& player;
  int cur;
  Worker* worker;  // the selected worker, null when none

  bool Is(int card) const { return player.cardName == CatalogCardName(card); }
  bool In(std::string_view state) const { return worker != nullptr && worker->stateText == state; }
  int State() const { return bridge.state.load(std::memory_order_acquire); }
  std::string& Text() { return bridge.chosenMove; }
  bool Holder(int card) const { return gm.GetPlayerIndexWithCard(CatalogCardName(card)) != kNone; }
  bool Blocked() const { return gm.IsInputBlocked(false); }
  std::size_t Seat() const { return static_cast<std::size_t>(cur); }
  int WorkerCount() const { return static_cast<int>(player.workers.size()); }
};

// The pending tapped cell := cell.
inline void Tap(Ctx& c, CellPair cell) {
  ControllerFields::Turn(c.gm).tappedCellX = cell.x;
  ControllerFields::Turn(c.gm).tappedCellY = cell.y;
}
// The current player's selected worker now (the cases may change it).
inline Worker* Selected(Ctx& c) {
  const int sel = c.gm.Turn().selectedWorker;
  if (sel < 0 || static_cast<std::size_t>(sel) >= c.player.workers.size()) return nullptr;
  return c.player.workers[static_cast<std::size_t>(sel)].get();
}

// The text has `token` at position p.
bool At(std::string_view text, std::size_t p, std::string_view token);
// Board cell (column - 2, row - 2) of the cell name at position p; (-10, -10)
// when the text is too short.
CellPair CellAt(std::string_view text, std::size_t p);
bool IsBuildText(std::string_view text);  // a block or dome text of 7 characters
bool IsWorkerBuildText(std::string_view text);  // the 16-character build text

// Plays `text` on the controller's match and the bridge's first match and
// writes the computer's log line; false (logged, nothing played) when the
// match does not list it.
bool PlayText(Ctx& c, const std::string& text, std::string_view kind, bool refresh = true);
// The computer form on the chosen text: the bridge idles, then PlayText.
// A text that is not legal is discarded (Discard) and false returned.
bool Apply(Ctx& c, std::string_view kind, bool refresh = true);
// A text no case takes, or one that is not legal here: logged and dropped,
// the matches resynchronised and a fresh decision started; after a few in a
// row the computer passes, or resigns when it may not pass.
// A silent discard writes no log line; `modePlayer` is the player whose
// stored mode the fresh decision uses (-1: the current player).
void Discard(Ctx& c, std::string_view why, bool silent = false, int modePlayer = kNone);
// A legal text of the player to move that no case shows step by step: played
// whole on both matches, the presented board brought to the rules engine's,
// and the computer decides again (or the turn goes on); false when the text
// is not legal for the player now.
bool PlayWholeText(GameManager& gm, AIEngineBridge& bridge, int cp);
// The player's pieces are let go, each in the state of the step the rules
// engine offers it next (a move, a build it is named for, or none); with
// `goesOn` false all are put down.
void OfferEngineSteps(GameManager& gm, int cp, bool goesOn = true);
// The stored type (computer mode, or the human type) of player number n (1-based).
std::string StoredMode(int n);

Outcome StateCases(Ctx& c);   // the worker-state and card branches first tried
Outcome MiddleCases(Ctx& c);  // moves, step-by-step moves, builds, card sequences, switches
Outcome LastCases(Ctx& c);
// The lift card's one-cell text: played, its cell tapped.
Outcome LiftCellCase(Ctx& c);    // cell targets, passes and one-cell texts, two-part move, out-of-turn step

}  // namespace game::dispatch
