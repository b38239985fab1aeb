#pragma once
// Setting keys, object names, resource paths and texts of the progression
// map, its nodes, the node detail screen and the map widgets.
#include <array>
#include <string_view>

#include "app/pref_names.h"

#include "game/controller/frame/frame_config.h"
#include "game/panels/panel_fader.h"

namespace game::map_config {

// ---- stored settings ----
// A node's state is stored under its object name and this suffix (6 chars).
inline constexpr std::string_view kNodeKeySuffix = ".state";
// A second state under the node's name: a stored 2 lets the node release its
// children although its own state is not 2.
inline constexpr std::string_view kSecondNodeKeySuffix = ".release";
// A detail screen is named after its node and this suffix (5 chars).
inline constexpr std::string_view kDetailSuffix = ".card";
// A stage key: the detail screen's name, this separator and the stage index.
inline constexpr std::string_view kStageSeparator = ".stage";
inline constexpr std::string_view kOpenNodeKey = "map.openNode";
inline constexpr std::string_view kLastNodeKey = "map.lastNode";
// The node-key, current-stage and stage-result settings are shared with the
// match controller, which stores a won stage under them.
inline constexpr std::string_view kNodeKeySetting = config::frame::kProgressSecondNameKey;
inline constexpr std::string_view kCurrentStageKey = config::frame::kProgressCurrentNameKey;
inline constexpr std::string_view kStageResultKey = config::frame::kProgressFirstWinKey;
inline constexpr std::string_view kFirstVisitKey = "map.firstVisit";
// The map's first node and the second node every load opens.
inline constexpr std::string_view kFirstNodeName = "NodeMeadow";
inline constexpr std::string_view kSecondChallengeKey = "NodeLagoon.state";
inline constexpr std::string_view kSoundVolumeKey = "SoundVolume";
inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kSoundSwitchKey = app::prefs::kSoundSwitchKey;
inline constexpr std::string_view kSwitchOn = app::prefs::kTrue;
inline constexpr std::string_view kTrueText = app::prefs::kModeFlagOn;
inline constexpr std::string_view kFalseText = app::prefs::kModeFlagOff;
// The background-search flag of the online waiting screen.
inline constexpr std::string_view kBackgroundSearchKey = app::prefs::kBackgroundSearchKey;
// The earned-card marker: the earnable pack's name and the card's display form.
inline constexpr std::string_view kEarnablePack = "Trail";
// The node-card completed marker: prefix + card name lower-cased + suffix.
inline constexpr std::string_view kCompletedPrefix = "map.done.";
inline constexpr std::string_view kCompletedSuffix = ".node";
inline constexpr std::string_view kCompletionAchievement = "map.allNodesDone";
inline constexpr std::string_view kSpecialAchievementCard = "prism";
inline constexpr std::string_view kSpecialAchievement = "map.prismNodeDone";
// The game mode and loading cover that the match scene reads.
inline constexpr std::string_view kGameModeKey = panel_fader_config::kGameModeKey;
inline constexpr std::string_view kMapMode = panel_fader_config::kStageMode;
inline constexpr std::string_view kLoadingCoverKey = "menu.loadingCover";
inline constexpr std::string_view kLoadingCoverShown = "shown";
inline constexpr std::string_view kLevelKey = "match.level";
inline constexpr std::string_view kSingleCardKey = "stage.card";
inline constexpr std::string_view kKindKey = "stage.kind";
inline constexpr std::string_view kMatchStartKey = "match.start";
inline constexpr std::string_view kMatchStartValue = "map";
inline constexpr std::string_view kDefaultPlayerName = "Wanderer";
inline constexpr std::string_view kPersonType = "Person";
inline constexpr std::string_view kComputerTypePrefix = "Computer";
inline constexpr std::string_view kSpecialStageSceneName = "SpecialStage";
inline constexpr std::string_view kLoadMatchRoutineName = "LoadMatchSceneRoutine";
// The game-mode flags a stage match writes, and one more mode flag of its own.
inline constexpr std::array<std::string_view, 5> kModeFlagKeys = app::prefs::kGameModeFlagKeys;
inline constexpr std::string_view kRecordsModeFlagKey = "mode.records";

// ---- card name forms ----
// Enumeration names join words with '_'; the match form and display form
// use a blank.
inline constexpr std::string_view kEnumSeparator = "_";
inline constexpr std::string_view kSecondEnumSeparator = "__";
inline constexpr std::string_view kDisplaySeparator = " ";
inline constexpr std::string_view kMatchSeparator = " ";
// An opponent of this name is a special stage.
inline constexpr std::string_view kSpecialStageMarker = "Special";
// Two card records matched by special texts: identifier values 61 and 57.
inline constexpr std::string_view kPrismCardRecord = "PRISM CARD";
inline constexpr std::string_view kDrillCardRecord = "DRILL CARD";

// ---- scene objects ----
inline constexpr std::string_view kMapObjectName = "Map";
inline constexpr std::string_view kCanvasObjectName = "MapCanvas";
inline constexpr std::string_view kMapHudName = "MapHud";
inline constexpr std::string_view kDetailBackdropName = "DetailBackdrop";
inline constexpr std::string_view kSecondBackdropName = "DetailBackdropB";
inline constexpr std::string_view kMapMusicName = "MapMusic";
inline constexpr std::string_view kSecondMapMusicName = "MapMusicB";
inline constexpr std::string_view kMatchMusicName = "MatchMusic";
inline constexpr std::string_view kSecondMatchMusicName = "MatchMusicB";
inline constexpr std::string_view kMenuMusicName = "MenuMusic";
inline constexpr std::string_view kDefaultAnchorName = "TokenSlots";
inline constexpr std::string_view kIconPrefab = "Map/FlyingToken";
inline constexpr std::string_view kMapParameter = "InDetail";
inline constexpr std::string_view kMatchStartParameter = "MatchStart";
inline constexpr std::string_view kLoadingPanelName = "LoadingPanel";
inline constexpr std::string_view kContentChild = "Content";
inline constexpr std::string_view kDoneMarkChild = "DoneMark";
inline constexpr std::string_view kSearchNoticeName = "SearchRunningNotice";
inline constexpr std::array<std::string_view, 3> kOverlayNames = {"MapTitle", "MapButtons", "MapZoomShield"};
inline constexpr std::string_view kStartNodeName = "NodeMeadow";
inline constexpr std::array<std::string_view, 4> kSpecialNodeNames = {"NodeSummit", "NodeHarbour", "NodeCanyon",
                                                                     "NodeGlacier"};
inline constexpr std::string_view kRefillTargetName = "RefillCounter";
inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kCloseButtonName = "CloseButton";

// ---- resources ----
inline constexpr std::string_view kDotPrefabLocked = "Map/DotLocked";
inline constexpr std::string_view kDotPrefabOpen = "Map/DotOpen";
inline constexpr std::string_view kAchievedMaterial = "Map/AchievedNode";
inline constexpr std::string_view kDetailPrefabTwo = "Map/DetailTwoStages";
inline constexpr std::string_view kDetailPrefabThree = "Map/DetailThreeStages";
inline constexpr std::string_view kUnlockEffectPrefab = "Map/UnlockEffect";
inline constexpr std::string_view kSearchNoticePrefab = "Map/SearchRunningNotice";
inline constexpr std::string_view kStageNoticePrefab = "Map/StageNotice";
inline constexpr std::string_view kCompletionEffectPrefab = "Map/CompletionEffect";
inline constexpr std::string_view kRewardNoticePrefab = "Map/RewardNotice";
inline constexpr std::string_view kMessagePopupPrefab = "Map/MessagePopup";
inline constexpr std::string_view kRefillTokenPrefab = "Map/RefillToken";
// Icon sets: default, won, locked.
inline constexpr std::array<std::string_view, 3> kFirstIcons = {"Map/IconStage", "Map/IconStageWon",
                                                                "Map/IconStageLocked"};
inline constexpr std::array<std::string_view, 3> kRewardIcons = {"Map/IconReward", "Map/IconRewardWon",
                                                                 "Map/IconRewardLocked"};
inline constexpr std::array<std::string_view, 3> kFinalIcons = {"Map/IconFinal", "Map/IconFinalWon",
                                                                "Map/IconFinalLocked"};
inline constexpr std::string_view kWonEntryTexture = "Map/WonEntry";
inline constexpr std::string_view kWonButtonTexture = "Map/WonButton";
inline constexpr std::array<std::string_view, 5> kKindMaterials = {"Map/KindForest", "Map/KindRiver", "Map/KindStone",
                                                                   "Map/KindSky", "Map/KindEmber"};
// Markers in the icon texture names that choose the stage notice.
inline constexpr std::string_view kNoticeMarkerTwo = "Reward";
inline constexpr std::string_view kNoticeMarkerOne = "Final";
inline constexpr std::string_view kNoticeMarkerNone = "Won";

// ---- sounds ----
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr std::string_view kUnlockSound = "event:/Map/Unlock";
inline constexpr std::string_view kNodeCompleteSound = "event:/Map/NodeComplete";
inline constexpr std::string_view kRewardSound = "event:/Map/Reward";
inline constexpr std::string_view kSpawnSound = "event:/UI/TokensSpawn";

// ---- texts ----
inline constexpr std::array<std::string_view, 5> kKindLabelsFirst = {"FOREST", "RIVER", "STONE", "SKY", "EMBER"};
inline constexpr std::array<std::string_view, 5> kKindLabelsSecond = {"WALD", "FLUSS", "STEIN", "HIMMEL", "GLUT"};
inline constexpr std::string_view kSpecialLabelFirst = "TRIAL";
inline constexpr std::string_view kSpecialLabelSecond = "PRÜFUNG";

// ---- map layout ----
// The content position that shows each section (sections at sibling 1..8).
inline constexpr std::array<float, 8> kSectionOffsets = {-10340.0f, -8900.0f, -7460.0f, -6020.0f,
                                                         -4580.0f,  -3140.0f, -1700.0f, -260.0f};
inline constexpr float kInitialScrollLimit = -10340.0f;

}  // namespace game::map_config
