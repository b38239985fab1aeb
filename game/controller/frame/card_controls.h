#pragma once
// The card controls a person needs on the screen, kept in step with what the
// rules engine offers each frame: the dome switch (a dome below the top
// level), the build-first button (a build before the move), the bring-in
// button (a worker put onto an edge cell during the match), the build-again
// caption of the extra build, the lower-all button only while there is
// something to lower, the marks on the cells a card's step concerns (an
// opposing worker to swap, push, pull or move, a token cell, an edge cell)
// and the prompt line's words for that step. Each control is shown only to
// a person on turn on this device, and its caption is in the current
// language.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/actions/card_roles.h"
#include "game/controller/game_manager.h"
#include "rules/game_state.h"

namespace game::card_controls {

// The hints the scene has as buttons for these controls.
inline constexpr std::string_view kDomeSwitchHint = "HintTapBoard";
inline constexpr std::string_view kBuildFirstHint = config::roles::kBuildFirstTapHint;
inline constexpr std::string_view kBringInHint = config::roles::kEdgePlacementHint;

// The captions and prompts, each in the two languages of the match.
enum class Words {
  kDomeOff,
  kDomeOn,
  kBuildFirst,
  kBringIn,
  kBuildAgain,
  kEndStep,
  kPass,
  kEndWalk,
  kSetToken,
  kWindBack,
  kPromptWalkOn,
  kPromptDomeOn,
  kPromptDomeOffered,
  kPromptMoveOpponent,
  kPromptToken,
  kPromptBringIn,
  kPromptBuildAgain,
  kPromptPull,
  kPromptSwap,
  kPromptPush,
  kPromptBuildFirst,
  kPromptMoveItTo,
  kPromptPullChosen,
  kPromptBuildWithEach,
  kPromptWindOut,
  kPromptWindBack,
};
std::string_view Text(Words words);

struct Cell {
  int x;  // -2..2
  int y;
  bool operator==(const Cell&) const = default;
};

// A person on this device is on turn, the rules engine agrees, and input is
// free.
bool PersonOnTurn(GameManager& gm);
// The selected worker has not moved yet and the rules engine lists a build
// by it before its move ("blok:c3 using b2") and that move.
bool BuildFirstOffered(GameManager& gm);
// Every worker of the match's start stands and the rules engine lists a cell
// for a worker brought in.
bool BringInOffered(GameManager& gm);
// The rules engine offers `player`, a person, tokens to set on cells
// ("tokn:c3") as its step now. Online every device keeps the turn for them,
// whichever device the person plays on.
bool PersonTokensDue(GameManager& gm, int player);
// The same, for a person on this device (who sets them here).
bool PersonTokensOffered(GameManager& gm, int player);
// Some cell has a building to lower.
bool SomethingToLower(const GameManager& gm);
// The cells the card's step offered now concerns (see the file comment).
std::vector<Cell> TargetCells(GameManager& gm);
// The prompt line's words for the card's step offered now (after the
// player's name), or none.
std::optional<std::string_view> Prompt(GameManager& gm);

// The controls' buttons: the dome switch flips (the selected worker's build
// targets shown again), the build-first button makes the selected worker
// build, the bring-in button offers the edge cells.
void PressDomeSwitch(GameManager& gm);
void PressBuildFirst(GameManager& gm);
void PressBringIn(GameManager& gm);

// A person's tap on cell (x, y) that a card's step offered now takes (a
// linked token set there): played, true; otherwise false and the tap goes
// on.
bool TakeCellTap(GameManager& gm, int x, int y);

// A card's own step in words for the match log ("Player 1 moved the opposing
// worker from c3 to d4"), worked out on the rules engine's position before
// it (`before`, with `bringIn` saying a lone cell is a worker brought in
// rather than a placement); none for a plain move, build or placement.
std::optional<std::string> StepInWords(const rules::GameState& before, std::string_view text, bool bringIn);

// The line in the current language: the second language's catalog words for
// it (each of StepInWords' shapes has its line there), else as it is.
std::string InCurrentLanguage(const std::string& line);

// Per frame: the controls shown or hidden, their captions, the target marks
// (looked up again only when what they depend on has changed, or `now`).
void Refresh(GameManager& gm, bool now = false);

}  // namespace game::card_controls
