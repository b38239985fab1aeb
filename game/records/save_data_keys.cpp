// The key table of the saved-values export: the settings, statistics and
// progress values that the game keeps in the protected store, then five
// values per catalogue card.
#include <string>
#include <vector>

#include "app/manager/app_manager_config.h"
#include "game/records/card_table.h"
#include "game/records/save_data_sync.h"

namespace game {

namespace {

// Integer keys hold "Count", "Best" or are the refill counter; float keys
// hold "Volume"; no text key holds any of them.
constexpr const char* kBaseKeys[] = {
    // first-run flags
    "FirstLaunchCount", "SecondLaunchCount",
    // refill counter and its clock
    "RefillCounter", "RefillStartTime",
    // the typing keys themselves: matches played, master volume
    "Count", "Volume",
    // sound
    "MusicVolume", "SoundVolume", "EffectsVolume", "VoiceVolume",
    // settings (texts)
    "Language", "PlayerName", "PlayerColourA", "PlayerColourB", "Player1Type", "Player2Type",
    "Player1Card", "Player2Card", "BoardTheme", app::AppManagerConfig::NotificationSwitchKey.data(), "PendingNotification",
    "FeaturedCard", "TutorialDone", "HintSetting", "SoundSwitch", "MusicSwitch",
    // statistics
    "MatchCount", "WinCount", "LossCount", "DrawCount", "ResignCount", "UndoCount", "PlacementCount",
    "TowerCount", "DomeCount", "ClimbCount", "ComputerWinCount", "ComputerLossCount",
    "HotSeatMatchCount", "OnlineMatchCount", "OnlineWinCount", "OnlineLossCount", "OnlineLeaveCount",
    // records (never lowered by an import)
    "StreakBest", "OnlineStreakBest", "RatingBest", "FastestWinBest", "TurnsBest", "LevelBest",
    // progress
    "StarCount", "MeterCount", "ComputerLevelCount", "TimeSettingCount", "SessionCount",
    "RatedMatchCount", "ShareCount", "ReportCount", "GalleryVisitCount", "MapNodeCount", "RewardCount",
    // last events (texts)
    "LastAchievement", "LastOpponent", "LastResult", "MapPosition",
};

constexpr const char* kPerCardSuffixes[] = {".PlayCount", ".WinCount", ".LossCount", ".StreakBest", ".Mark"};

}  // namespace

const std::vector<std::string>& SaveDataSync::keyTable() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> keys(std::begin(kBaseKeys), std::end(kBaseKeys));
    for (const CardRow& row : kCardRows) {
      for (const char* suffix : kPerCardSuffixes) keys.push_back("Card." + std::string(row.name) + suffix);
    }
    return keys;
  }();
  return table;
}

}  // namespace game
