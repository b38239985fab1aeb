#pragma once
// Helpers shared by the after-step handler's files (cell_selection.cpp,
// post_step_effects.cpp, turn_end.cpp, continue_turn.cpp) and the queued-step
// pass (pass_resume.cpp).
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/actions/handler_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/controller/match_hud.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game::handler {

using outcome::CardOf;
using outcome::Other;
using outcome::WorkerCount;
using outcome::WorkerOf;

// One step as the handler sees it: the step player and worker, the worker's
// start cell and the direction; the target cell is start + direction.
struct Step {
  int player = kNone;
  int worker = kNone;
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
  int tx() const { return x + dx; }
  int ty() const { return y + dy; }
};

inline PlayerState* PlayerOf(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(player)];
}
inline bool Human(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size() &&
         !gm.Board().players[static_cast<std::size_t>(player)].isComputer;
}
inline bool Computer(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(player)].isComputer;
}
using cards::Is;
inline bool TwoWorkers(const GameManager& gm, int player) { return WorkerCount(gm, player) == 2; }

// Height of a board cell; -1 off the board (a wrapped step's raw target).
inline int HeightAt(const GameManager& gm, int x, int y) {
  return IsOnBoard(x, y) ? gm.Board().heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] : -1;
}
inline void SetHeight(GameManager& gm, int x, int y, int level) {
  if (IsOnBoard(x, y)) ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = level;
}

// The rules engine's status line and current player number (1-based; 0
// without a match), read afresh at each call.
std::string StatusText(const GameManager& gm);
int RulesPlayer(const GameManager& gm);
// The rules state waits for a queued card step.
bool Pending(const GameManager& gm);
std::vector<std::string> Legal(const GameManager& gm);
// The match offers exactly one text, and it is `text`.
bool SoleText(const GameManager& gm, std::string_view text);
bool AnyLegalStartingWith(const GameManager& gm, std::string_view prefix, std::size_t minLength);
// Some legal text of at least five characters starts with a block or dome build prefix.
bool BuildTextOffered(const GameManager& gm);

// Select worker W with state S; deselect W (its selectable flag too when asked).
void Select(Worker* w, std::string_view state);
void Deselect(Worker* w, bool alsoSelectable);

MatchHud* Hud(GameManager& gm);
// Re-shows the player panel with (true, false) after a debug line.
void ShowPanel(GameManager& gm, std::string_view debugLine);
// The hint's label text and image (a hint missing from the panel is skipped).
void SetHintLabel(std::string_view hint, const std::string& text);
void SetHintImage(std::string_view hint, const platform::Ref<platform::Sprite>& sprite);
// The toggle on the commit hint is on.
bool CommitToggleOn();

// Plays a text on the match and on the bridge's first match (the bridge only
// when it is legal there too); a text the match refuses is logged and false.
bool PlayOnBoth(GameManager& gm, std::string_view text);
void UndoOnBoth(GameManager& gm);

inline void Settle(GameManager& gm) { ControllerFields::Turn(gm).stepSettled = true; }
// The turn-end advance and the current-player advance.
void TurnEndAdvance(GameManager& gm);
void CurrentPlayerAdvance(GameManager& gm);
// previousWorker takes the selection, which then goes.
inline void DropSelection(GameManager& gm) {
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
}
// Online and local: this device prompts only for its own player; offline,
// when the rules state's current player is human.
bool ThisDevicePrompts(const GameManager& gm);

// The three roads and the effects that precede them. The effects return true
// when they ended the turn themselves (the push card with nothing to push).
bool ApplyPostStepEffects(GameManager& gm, const Step& s);
void TakeTurnEndRoad(GameManager& gm, const Step& s);
void TakeContinueTurnRoad(GameManager& gm, const Step& s);
// The match ends with the current player's resignation.
void ResignResult(GameManager& gm, std::string_view debugLine);

}  // namespace game::handler
