#pragma once
// Texts, names and numbers of the build step and its card rules. Cards are
// catalogue indices (records/card_table.h); a card whose rule the rules
// engine must also play (a dome at any level, the five-tower win) is the
// card the other subsystems bind to that rule, named through their headers.
#include <string_view>

#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/actions/card_roles.h"
#include "game/records/card_names.h"

namespace game::routines::build {

// The cards whose rules the build step applies, by catalogue index.
inline constexpr cards::CardId kDomeToggleCard = cards::DomeAnyLevelCard;  // builds a dome at any level while its toggle is on (index 11)
inline constexpr cards::CardId kLabelCard{59};            // floating label during a pass step
inline constexpr cards::CardId kSweepCard{5};             // its holder's marks are replaced before a build
inline constexpr cards::CardId kPopInCard{7};             // counted build, pop-in
inline constexpr cards::CardId kSpawnDomeCard{8};         // effect at a level-3 dome
inline constexpr cards::CardId kBonusWorkerCard{9};       // a worker added after a dome
inline constexpr cards::CardId kGrowRandomCard{4};        // counted build, random grow-in
inline constexpr cards::CardId kLinearGrowCard{17};       // linear grow-in
inline constexpr cards::CardId kBounceDomeCard{22};       // dome mode with a bounce-in
inline constexpr cards::CardId kDomeListCard{25};         // records its domes' cells
inline constexpr cards::CardId kTowerWinCard = ai_cards::CardFiveTowers;  // five complete towers win (index 1)
inline constexpr cards::CardId kTowerAchievementCard{30}; // tower achievement
inline constexpr cards::CardId kSummonDomeCard{33};       // dome mode with a summon
inline constexpr cards::CardId kEdgeWrapCard = cards::EdgeWrapCard;  // index 39
inline constexpr cards::CardId kFlashCard{41};            // counted build, flash reveal
inline constexpr cards::CardId kOwnCellCard{43};          // builds under its own worker
inline constexpr cards::CardId kPairDescentCard{44};      // two-worker descent
inline constexpr cards::CardId kOptionCard{46};           // an option drawn after a tower
inline constexpr cards::CardId kSoundDropCard{47};        // counted build, drop with sound
inline constexpr cards::CardId kScriptedCard{56};         // second card: the scripted banner
inline constexpr cards::CardId kHandOverCard = cards::HandOverCard;  // index 60
inline constexpr cards::CardId kDimDomeCard = ai_cards::CardWorkerOneDomes;  // dome mode with dimmed lights (index 26)

// Hints hidden before a build.
inline constexpr std::string_view kDomeChoiceHint = "HintDomeChoice";  // the dome cards' build prompt
inline constexpr std::string_view kExtraBuildHint = "HintExtraBuild";
// The dome toggle's hint (its Toggle is read each time the rule is tested).
inline constexpr std::string_view kDomeToggleHint = "HintTapBoard";

// Piece names begin with these; see config::PieceName.
inline constexpr std::string_view kRotationResetMarker = "Level1";  // a first block picks the cell's yaw
inline constexpr std::string_view kGroundMarkerStart = "Dome";      // the cell marker drops to the ground
inline constexpr float kSpawnDepth = 50.0f;  // the piece starts this far below the top of its stack

// Sounds (one-shots, with the sound switch).
inline constexpr std::string_view kBuildSound = "event:/Build/Block";
inline constexpr std::string_view kPopInCountedBuildSound = "event:/Build/CountedA";
inline constexpr std::string_view kGrowRandomCountedBuildSound = "event:/Build/CountedB";
inline constexpr std::string_view kFlashCountedBuildSound = "event:/Build/CountedC";
inline constexpr std::string_view kOwnCellBuildSound = "event:/Build/OwnCell";
inline constexpr std::string_view kLinearGrowSound = "event:/Build/Grow";
inline constexpr std::string_view kTowerCardSound = "event:/Build/TowerCard";
inline constexpr std::string_view kSummonDomeSound = "event:/Build/SummonDome";
inline constexpr std::string_view kDomeListSound = "event:/Build/ListDome";
inline constexpr std::string_view kDimDomeSound = "event:/Build/DimDome";
inline constexpr std::string_view kToggleDomeSound = "event:/Build/ToggleDome";
inline constexpr std::string_view kBounceDomeSound = "event:/Build/BounceDome";
inline constexpr std::string_view kLabelSound = "event:/Build/Label";
inline constexpr std::string_view kCompleteTowerSound = "event:/Build/CompleteTower";

// Effect arguments.
inline constexpr float kBounceDomeDelay = 1.0f;
inline constexpr float kDomeListDelay = 0.3f;
inline constexpr int kTowerEffectPosition = 1;
inline constexpr float kMarkerLift = 0.1f;
// Towers that end the match for the tower-win card's holder.
inline constexpr int kWinningTowers = 5;

// A wait for an effect or the banner gives up after this many frames (an
// effect that never reports would otherwise hold the turn for good).
inline constexpr int kMaxWaitFrames = 3000;
inline constexpr std::string_view kWaitGivenUpLog = "build step: an effect did not finish, the step goes on";
inline constexpr std::string_view kBadArgumentsLog = "build step: no such player or worker, nothing built: ";
inline constexpr std::string_view kOnDomeLog = "build step: the cell is domed, nothing built: ";
inline constexpr std::string_view kNoPieceLog = "build step: no piece for this build, the height stays: ";
inline constexpr std::string_view kHandOverFailedLog = "build step: the after-build step failed: ";

// Achievements: key (also the platform id) and debug text.
inline constexpr std::string_view kTowerAchievementKey = "achievement.build.tower_on_three";
inline constexpr std::string_view kTowerAchievementLog = "achievement: a tower topped from level three";
inline constexpr std::string_view kTowerWinAchievementKey = "achievement.build.five_towers_lost";
inline constexpr std::string_view kTowerWinAchievementLog = "achievement: five towers won by the other side";

}  // namespace game::routines::build
