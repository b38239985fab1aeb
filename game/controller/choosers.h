#pragma once
// The computer's choosers (choosers.cpp): static functions on the
// controller, as the nested struct has the controller's access. Included
// only by the sources and tests that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::Choosers {
  static bool IsGoodPlacementCell(const GameManager& gm, int p, int x, int y);
  // False when the match offers no one-cell action (the tapped cell is then
  // (-10, -10)).
  static bool ChooseLegalOneCellAction(GameManager& gm);
  static int ChooseWorkerToMove(GameManager& gm, int p);
  static int ScoreClimbSteps(GameManager& gm, int p, int w);
  static int CountLegalSteps(GameManager& gm, int p, int w);
  static std::vector<Vector2> ListWorkerCellsAtLevel(const GameManager& gm, const std::vector<PlayerState>& players,
                                                     const BoardTable<int>& heights, int p, int level, bool own);
  static int ScoreBuildTarget(const GameManager& gm, const std::vector<PlayerState>& players, const BoardTable<int>& heights, int p, int w,
                              int dx, int dy);
  static int ScoreDomeStep(const GameManager& gm, int p, int w, int dx, int dy);
  // 1 for each axis on which the step's target is off the edge.
  static int ScoreStepByEdge(const GameManager& gm, int p, int w, int dx, int dy);
  static int ScoreBuildStep(const GameManager& gm, int p, int w, int dx, int dy);
  // The same for the cell itself, plus 2 when it stands at level 2.
  static int ScoreCellByEdgeAndLevel(const GameManager& gm, int unusedPlayer, int unusedWorker, int x, int y);
  static void ChooseAiMove(GameManager& gm, int p, int w);
  static void ChooseInnerStep(GameManager& gm, int p, int w);
  static void ChooseBuildTarget(GameManager& gm, int p, int w);
  static void ChooseOpponentWorkerCell(GameManager& gm, int p);
  static void ChooseLegalStepTarget(GameManager& gm, int p, int w);
  static void ChooseRandomSpecialAction(GameManager& gm);
};

}  // namespace game
