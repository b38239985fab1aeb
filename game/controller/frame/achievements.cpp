// Stage 4: the card achievements. Only the current player's card is tested;
// each achievement is recorded at most once per player in a match, and only
// for a player who counts for this device's signed-in user.
#include <array>
#include <functional>
#include <mutex>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/achievement_keys.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_steps.h"
#include "game/records/save_data_sync.h"
#include "platform/core/debug.h"
#include "platform/services/social.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

// One achievement: the card that can earn it, whether the holder must also have won a finished
// match, and the test itself. The achievement's number is not stored; it follows from the row's
// position in the table.
struct AchievementRow {
  int card;
  bool won;
  bool (*condition)(const GameManager&, int current, int other);
};

// Board cells run from -2 to 2 on both axes. A cell outside gives kNone, not a level, so a test
// such as "height equals 3" fails for a worker that is off the board.
int HeightAt(const GameManager& gm, int x, int y) {
  if (x < -2 || x > 2 || y < -2 || y > 2) return kNone;
  return gm.Board().HeightAt(x, y);
}

// The index is not checked here, so the caller must know that the player exists. The row for card
// 14 compares the other player's index with the list's size before it calls this.
const PlayerState& P(const GameManager& gm, int p) { return gm.Board().players[Index(p)]; }

// The count must match exactly and a null worker fails the test. Card 65's row asks for two
// workers at height 3: with heights 3 and 3 it holds, with 3 and 2 it does not, and with three
// workers at 3 it does not either.
bool AllWorkersAtHeight(const GameManager& gm, int p, std::size_t count, int height) {
  const PlayerState& player = P(gm, p);
  if (player.workers.size() != count) return false;
  for (const auto& w : player.workers) {
    if (w == nullptr || HeightAt(gm, w->cellX, w->cellY) != height) return false;
  }
  return true;
}

// Rows 1 to 32, in order (k = position + 1).
const std::array<AchievementRow, achievement_keys::kCount>& Rows() {
  using G = const GameManager&;
  // Built once, on the first call. A row's position is its saved identity: card 43 stands fourth,
  // so its key is "achievement.card.4". Moving or inserting a row would tie keys already stored on
  // a device to other cards, so new rows belong at the end, with kCount raised to match.
  static const std::array<AchievementRow, achievement_keys::kCount> rows = {{
      {3, false, [](G gm, int, int) { return gm.SecondKind().levelAfterStep == 3 && gm.SecondKind().levelAtTurnStart == 1; }},
      {18, false, [](G gm, int, int) { return gm.SecondKind().levelAfterStep == 3 && gm.SecondKind().levelAtTurnStart == 1; }},
      {32, false, [](G gm, int, int) { return gm.SecondKind().levelAfterStep == 3 && gm.SecondKind().levelAtTurnStart == 0; }},
      {43, false, [](G gm, int c, int) { return gm.SecondKind().cardState[Index(c)] == 3; }},
      {28, false, [](G gm, int, int) { return gm.SecondKind().levelAfterStep == 3 && gm.SecondKind().levelAtTurnStart == 0; }},
      {1, false, [](G gm, int, int) { return gm.HasUniformHeightLine(); }},
      {24, false, [](G gm, int, int) { return gm.IsCentreFullyDomed(); }},
      {4, true, [](G gm, int c, int) { return !gm.boardInput.card4Flags[Index(c)]; }},
      {59, true, [](G gm, int c, int) { return !gm.boardInput.card59Flags[Index(c)]; }},
      {6, true, [](G, int, int) { return platform::GameObject::FindGameObjectsWithTag(F::kCard6Tag).empty(); }},
      {7, true, [](G gm, int, int) { return gm.IsWholeBoardBuilt(); }},
      // A holder without a marked cell has no cell height: the row fails.
      {54, true, [](G gm, int c, int) {
         const Vector2 cell = game::GameManager::ActionSteps::IndexToCell(gm, c);
         return HeightAt(gm, static_cast<int>(cell.x), static_cast<int>(cell.y)) == 3;
       }},
      {9, true, [](G gm, int c, int) { return P(gm, c).workers.size() <= 3; }},
      {47, true, [](G gm, int c, int) { return !gm.boardInput.card47Flags[Index(c)]; }},
      {22, true, [](G gm, int c, int) { return gm.CheckWorkerSurroundings(c); }},
      {27, true, [](G gm, int c, int) { return gm.AnyWorkerNotFlagged(c); }},
      {41, true, [](G gm, int c, int) { return !gm.internals().offPerimeter[Index(c)]; }},
      {37, false, [](G gm, int, int o) { return gm.CheckWorkerPairHeights(o); }},
      {35, true, [](G gm, int, int o) { return !gm.boardInput.card35Flags[Index(o)]; }},
      {14, true, [](G gm, int, int o) { return Index(o) < gm.Board().players.size() && P(gm, o).workers.empty(); }},
      {17, true, [](G gm, int c, int) { return gm.boardInput.card17Counts[Index(c)] >= 6; }},
      {10, false, [](G gm, int c, int) { return gm.HasCrowdedLevelTwo(c); }},
      {16, true, [](G gm, int, int o) { return gm.AnyWorkerOnGround(o); }},
      {25, false, [](G gm, int c, int) { return gm.CheckPathCondition(c); }},
      {11, false, [](G gm, int, int) { return gm.boardInput.card11Count >= 3; }},
      {44, false, [](G gm, int, int) { return gm.boardInput.card44Count >= 2; }},
      {33, true, [](G gm, int c, int) { return !gm.boardInput.card33Flags[Index(c)]; }},
      {39, true, [](G gm, int, int) { return gm.boardInput.card39Flag; }},
      {20, true, [](G gm, int c, int) { return gm.CardRules().cardCounts20[Index(c)] <= 1; }},
      {64, true, [](G gm, int c, int) { return gm.boardInput.card64Flags[Index(c)]; }},
      {63, false, [](G gm, int c, int) {
         // One unset entry in the player's row of the table is enough to fail.
         for (bool set : gm.boardInput.card63Table[Index(c)]) {
           if (!set) return false;
         }
         return true;
       }},
      {65, false, [](G gm, int c, int) { return AllWorkersAtHeight(gm, c, 2, 3); }},
  }};
  return rows;
}

// The completion callbacks, one per achievement, shared by every controller.
std::array<platform::SocialCallback, 32>& Callbacks() {
  // Static, so the callbacks outlive the controller that reported the achievement.
  static std::array<platform::SocialCallback, 32> callbacks;
  return callbacks;
}

// Identifier k: the preference key and the platform's achievement id.
std::string AchievementId(int k) { return achievement_keys::Key(k); }

}  // namespace

// Expects k from 1 to 32, while the arrays start at 0. The done flag is set before anything is
// saved or reported, and UpdateAchievements reads it, so the next pass does not record the same
// achievement for that player again.
void GameManager::FrameStages::RecordAchievement(GameManager& gm, int k, int player) {
  gm.internals_->achievementDone[Index(k - 1)][Index(player)] = true;
  platform::Debug::Log("Achievement " + std::to_string(k) + " earned");
  // The setting is written whether or not a user is signed in; only the saved game below depends
  // on the sign-in.
  app::ProtectedPrefs::SetString(AchievementId(k), S(F::kAchievementDoneValue));
  if (platform::Social::localUser().authenticated()) {
    // Raised before the saved game is opened, so that the opening already finds it set.
    SaveDataSync::saving() = true;
    SaveDataSync::OpenSavedGame(S(F::kAchievementSaveName));
  }
  platform::SocialCallback& callback = Callbacks()[Index(k - 1)];
  // An empty slot gets a callback that ignores the result, once; later reports of the same
  // achievement reuse it.
  if (!callback) callback = [](bool) {};
  platform::Social::ReportProgress(AchievementId(k), 100.0, callback);
}

// Finds the row of the current player's card, tests it and records it when it is newly earned.
// Every path returns false, so the result does not tell whether something was recorded.
bool GameManager::FrameStages::UpdateAchievements(GameManager& gm) {
  const int c = gm.turn.currentPlayer;
  const PlayerState* current = PlayerOf(gm, c);
  // Only seats 0 and 1 can earn achievements, since the conditions are given one current and one
  // other player; a third seat, index 2, leaves here.
  if (current == nullptr || c >= 2) return false;
  const auto& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const AchievementRow& row = rows[i];
    // The first row with the player's card decides, as each path after this line returns. A second
    // row for the same card would never be reached.
    if (!IsCard(current->cardName, row.card)) continue;
    // Rows marked won wait for the end of the match and this player's win; the others can be met
    // while play goes on.
    if (row.won && !(gm.seats.isGameOver && current->won)) return false;
    const int other = OtherOf(c);
    if (!row.condition(gm, c, other)) return false;
    // From index to number: card 43's row has index 3 and becomes achievement 4.
    const int k = static_cast<int>(i) + 1;
    // The done flag is per achievement and player, so both seats can earn the same one in a match.
    if (gm.internals_->achievementDone[i][Index(c)] || !game::GameManager::MatchSteps::ShouldReportForPlayer(gm, c)) return false;
    FrameStages::RecordAchievement(gm, k, c);
    return false;
  }
  return false;
}

}  // namespace game
