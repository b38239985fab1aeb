#pragma once
// The card state that the build step and the card steps after it read and
// write. `BuildCardSaved` is
// backed up with the turn (it sits inside CardRuleSaved): the per-turn step
// counters and dome switches that the turn's card actions set, and the
// bookkeeping the build step leaves for the turn rules. `BuildStepFields`
// holds what is not backed up: the running build, its piece, the
// achievement marks of the match and the scripted entries.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "game/model/board_types.h"

namespace game {

// Workers a player may have at most (the extra-worker card's limit).
inline constexpr int kMaxWorkersPerPlayer = 4;

struct BuildCardSaved {
  // Per-turn step counters of the counted-build cards (set by the turn).
  int card8Count = 0;
  int card12Count = 0;
  int card42Count = 0;
  int card48Count = 0;
  // Dome switches of the dome cards (set by the turn's card actions).
  bool card64DomeMode = false;
  bool card34DomeMode = false;
  PerPlayer<bool> card23DomeMode{};
  PerPlayer<bool> card26DomeArmed{};
  PerPlayer<bool> card26DomeUsed{};
  // -1: the partner slot of the worker-removal card's holder was removed.
  PerPlayer<int> removedWorkerSlot{};
  // Per player and worker: the tower achievement card's worker has climbed.
  std::array<std::array<bool, kMaxWorkersPerPlayer>, kMaxPlayers> card31WorkerFlags{};

  // Bookkeeping written by the build step.
  PerPlayer<bool> card34Flag{};
  PerPlayer<bool> card5BlockBuilt{};
  PerPlayer<bool> domeBuilt{};
  PerPlayer<int> cardState{};  // the own-cell build card's counter
  std::array<std::array<bool, 4>, kMaxPlayers> card64DomeLevels{};
  // Per player the cells of the dome-list card, (-10, -10) = none.
  std::array<std::vector<Vector2>, kMaxPlayers> card26Cells;
  int card12Domes = 0;
  int card45Domes = 0;

  friend bool operator==(const BuildCardSaved&, const BuildCardSaved&) = default;
};

// The card state of the level removal, the worker swap and the three short
// card steps (backed up with the turn, inside CardRuleSaved).
struct CardStepSaved {
  // The worker of each player that the other player's removal lowered last.
  PerPlayer<int> loweredWorker = {kNone, kNone, kNone, kNone};
  // The level-removal card's power used (in the match, in this turn).
  PerPlayer<bool> lowerCellsUsed{};
  PerPlayer<bool> lowerCellsThisTurn{};
  bool tokenPlaced = false;  // a blocker token is on the board
  // The cells of the swapping workers and of their partners, each name
  // followed by the cell separator.
  std::string swapTextOwn;
  std::string swapTextOther;
  PerPlayer<int> directionCounts{};  // directions named so far
  bool noDirectionMarker = false;    // no direction marker stood when one was named

  friend bool operator==(const CardStepSaved&, const CardStepSaved&) = default;
};

struct BuildStepFields {
  int buildWorker = kNone;  // the worker of the current build step
  // The piece the last build step created (other steps may reuse it).
  platform::Ref<platform::GameObject> builtPiece;
  // Set while a build step runs; the scripted banner clears it at its end.
  bool cardEffectRunning = false;
  // Reset when a step starts; the timed steps advance it.
  float idleTimer = 0.0f;
  // The achievements already reported for a player in this match.
  PerPlayer<bool> awardedCard31Tower{};
  PerPlayer<bool> awardedCard30Win{};
  PerPlayer<bool> swapAchieved{};  // the swap achievement
  // The scripted sequence's entries and the index of the one shown.
  std::vector<std::string> scriptSteps;
  int scriptStepIndex = kNone;

  // The scripted entries belong to the scene and stay.
  void ResetForMatch() {
    std::vector<std::string> steps = std::move(scriptSteps);
    *this = BuildStepFields{};
    scriptSteps = std::move(steps);
  }
};

}  // namespace game
