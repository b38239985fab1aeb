#pragma once
// The build step's run and the card rules it applies at fixed points
// (build_card_rules.cpp); the frame is GameManager::CardPowerEffectsRoutine
// (build_step.cpp).
#include <string>
#include <string_view>

#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_names.h"

namespace game::build_step {

// What one build step keeps across its frames.
struct BuildRun {
  int player = kNone;
  int worker = kNone;
  bool animate = true;
  platform::Ref<Worker> w;  // the building worker
  int x = 0, y = 0;         // its cell
  int dx = 0, dy = 0;       // the offset, after the edge wrap
  int rawDx = 0, rawDy = 0; // the offset before it (the sounds use it)
  int tx = 0, ty = 0;       // the target cell
  Vector3 spawn;            // where the piece is created
  int h0 = 0;               // the target's height before the build
  bool towerBonus = false;  // a complete tower while the tower-win card is in play
  bool pieceMade = false;
  bool dome = false;        // the piece is a dome, whatever the level below it
  float yaw = 0.0f;
};

// The card of the building player (p) and of the current player (c).
std::string_view BuilderCard(const GameManager& gm, const BuildRun& run);
std::string_view CurrentCard(const GameManager& gm);
bool CardInPlay(const GameManager& gm, cards::CardId card);
// The dome toggle's state (the toggle on its hint, else the build prompt's).
bool DomeToggleOn(const GameManager& gm);

// The sound one-shot (only with the sound switch on).
void PlayBuildSound(std::string_view path);

// The card rules, in the order the build step applies them.
void RunPreBuildHooks(GameManager& gm, const BuildRun& run);
void PlayBuildSound(GameManager& gm, BuildRun& run);
void ApplyEdgeWrap(GameManager& gm, BuildRun& run);
// Creates the piece for the build (the dome path, a level-3 dome or a block)
// with its bookkeeping; false when the build makes no piece.
bool CreatePiece(GameManager& gm, BuildRun& run);
void CheckTowerWin(GameManager& gm, const BuildRun& run);

// Reports an achievement once per player and match (mark), when the player
// counts for reports; the done value is stored once the report succeeded.
void AwardAchievement(GameManager& gm, PerPlayer<bool>& marks, int player, std::string_view key,
                      std::string_view debugText);

}  // namespace game::build_step
