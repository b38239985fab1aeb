/*
 * Gives fixed neutral answers to grid questions: a slide keeps the direction it was given, walk
 * directions are default vectors, and links and reachability come back as false. The parameters
 * are unnamed, so tables, paths and visited grids passed by reference stay as the caller left
 * them.
 */
#include "game/ai/grid_steps.h"

namespace game {

Vector2 AiGridSteps::SlideDisplacement(const std::vector<PlayerState>&, const BoardTable<int>&, int, const GameManager&,
                                       float, float, Vector2 direction) {
  return direction;
}
bool AiGridSteps::ApplyCellLink(const std::vector<PlayerState>&, const BoardTable<int>&, Worker&, const GameManager&) {
  return false;
}
bool AiGridSteps::FindReachable(const std::vector<PlayerState>&, BoardTable<int>&, int, int, int, StepPath&,
                                VisitedGrid&, GameManager&) {
  return false;
}
bool AiGridSteps::FindReachable(const std::vector<PlayerState>&, BoardTable<int>&, int, int, int, int, StepPath&,
                                VisitedGrid&, GameManager&) {
  return false;
}
// This overload reports through its list of paths, which gains no entry.
void AiGridSteps::FindReachable(const std::vector<PlayerState>&, BoardTable<int>&, VisitedGrid&, int, int, int, int,
                                int, std::vector<StepPath>&, StepPath&, GameManager&) {}
Vector2 AiGridSteps::WalkDirection(int, int) { return {}; }

}  // namespace game
