#pragma once
// The match controller's private parts: the helpers of its turn advance,
// turn start, pass moves, computer choosers and turn preview, and the
// per-match records that only its frame stages read and write. Included by
// the controller's own sources and tests only: a change here rebuilds those,
// not the views that read the controller through game_manager.h.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/game_manager.h"

namespace game {

struct GameManager::Internals {
  // Per player: a worker has stood on an inner cell (card #41's record).
  std::array<bool, 2> offPerimeter{};
  // Per achievement and player: recorded in this match.
  std::array<std::array<bool, 2>, 32> achievementDone{};
  // Both back to their match reset values.
  void ResetForMatch() {
    offPerimeter = {};
    achievementDone = {};
  }

  // Turn advance and turn start helpers.
  static bool ForwardToRelay(GameManager& gm, void (MatchRelay::*command)());
  static void StepEnd(GameManager& gm, std::string_view debugText);
  static void DeselectWorker(GameManager& gm, int worker);
  static void DeselectAll(GameManager& gm);
  static void RunTurnStartChecks(GameManager& gm);
  static void ScanMovableWorkers(GameManager& gm);
  static void EarnTurnAchievement(GameManager& gm, int player, std::size_t flag, std::string_view id,
                                  std::string_view logLine);
  static std::string PlayerLogLabel(const GameManager& gm);
  static void AnnounceWinner(GameManager& gm, int winner, int focusMode);
  // Computer choosers and the turn preview.
  static void SetTappedCell(GameManager& gm, CellPair cell);
  static int CountStepsOf(GameManager& gm, int p, int w, bool climbScore);
  static int ScoreStep(const GameManager& gm, int p, int w, int dx, int dy, int heightBonusAt, int bonus);
  static void ChooseAroundWorker(GameManager& gm, int p, int w, int radius,
                                 const std::function<bool(int, int)>& filter,
                                 const std::function<int(int, int)>& score);
  static std::vector<std::string> LegalTexts(const GameManager& gm);
  static void PreviewSecondWorkerHints(GameManager& gm, const PlayerState& player,
                                       const std::vector<std::string>& legal);
  // The game ends with the seat's resignation (no forced moves).
  static void ResignSeat(GameManager& gm, int seat);
};

}  // namespace game
