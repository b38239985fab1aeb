#pragma once
// Configuration texts shared by the match overlays, the end-of-match panels,
// the card info panels and the online menu: object names, resource paths,
// stored keys and values, and the screens' fixed texts.
#include <array>
#include <string_view>

#include "app/pref_names.h"
#include "game/names/shared_texts.h"

namespace game::overlays {

// --- object names ---
inline constexpr std::string_view kCanvasName = config::kInterfaceRootName;
inline constexpr std::string_view kMessagePopupName = "MessagePopup";
inline constexpr std::string_view kMatchMusicName = "Board";  // the match music plays on the board
inline constexpr std::string_view kMenuMusicName = "MenuMusic";
inline constexpr std::string_view kMapMusicName = "MapMusic";
inline constexpr std::string_view kNodeMusicName = "NodeMusic";
inline constexpr std::string_view kFurtherMusicName = "FurtherMusic";
inline constexpr std::string_view kOptionsOverlayName = "OptionsOverlay";
inline constexpr std::string_view kOptionsOpenButtonName = "OptionsButton";
// The options' button that opens the problem report's form.
inline constexpr std::string_view kReportOpenButtonName = "ReportProblem";
inline constexpr std::string_view kSpawnParentName = "EndPanelEffects";
inline constexpr std::string_view kSpendSourceName = "RefillCounter";
inline constexpr std::string_view kSpendTargetName = "RefillTarget";

// --- resource paths ---
inline constexpr std::string_view kLeaveConfirmPrefab = "Overlays/LeaveConfirm";
inline constexpr std::string_view kRestartConfirmPrefab = "Overlays/RestartConfirm";
inline constexpr std::string_view kPausePrefab = "Overlays/Pause";
inline constexpr std::string_view kSpendEffectPrefab = "Overlays/SpendEffect";
inline constexpr std::string_view kEndPanelEffectPrefab = "Panels/EndPanelEffect";
inline constexpr std::string_view kEndPanelBEffectPrefab = "Panels/EndPanelBEffect";
inline constexpr std::string_view kMessagePopupPrefab = "Panels/MessagePopup";

// --- sounds and emitter parameters ---
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr std::string_view kMapParameter = "map";
inline constexpr std::string_view kReturnModeParameter = "returnMode";

// --- stored settings (protected store unless said otherwise) ---
// The card-choice marker of the set-up screens, cleared when a match is left.
inline constexpr std::string_view kCardChoiceKey = "match.cardChoice";
inline constexpr std::string_view kCardChoiceCleared = "";
// The restart cost of the current map stage and the refill counter.
inline constexpr std::string_view kStageCostKey = "map.stageCost";
// The refill service's counter (its default key).
inline constexpr std::string_view kRefillCounterKey = "RefillCounter";
// The map-mode flag (the controller's reportEligible).
inline constexpr std::string_view kMapModeKey = app::prefs::kMapModeFlagKey;
// The return destination's menu text (any text but a known scene name
// brings the player to the main menu).
inline constexpr std::string_view kReturnToMenu = "menu";
// The saved-games request of a map-mode restart.
inline constexpr std::string_view kSaveName = "towers-progress";

// --- the options overlay and its confirmations ---
inline constexpr std::string_view kCostPrefix = "Start again: ";
inline constexpr std::string_view kLeaveQuestion = "Leave this match? It is not over yet, and it will not be kept.";
inline constexpr std::string_view kRestartQuestion = "Start this match again from the first placement?";
inline constexpr std::string_view kRematchQuestion = "Start a new match with the two players' cards swapped?";
inline constexpr std::string_view kRematchConfirm = "Swap and play";
inline constexpr float kBoxHiddenY = 1080.0f;

// --- the end-of-match panels and leave flow ---
inline constexpr std::string_view kLeaveRoutine = "LeaveRoutine";
inline constexpr std::string_view kLogLeaveMap = "Leaving the match for the map";
inline constexpr std::string_view kLogLeaveOnline = "Leaving the online match";
inline constexpr std::string_view kLogLeaveMenu = "Leaving the match for the menu";
inline constexpr std::string_view kLogMusic = "Menu music restored";
inline constexpr std::string_view kLogLeaveSent = "Telling the other device that this player left";

// --- the card info panel ---
inline constexpr std::string_view kFirstLanguage = "English";
inline constexpr std::string_view kSecondLanguage = "German";
inline constexpr std::string_view kFirstCardKey = "match.card1";
inline constexpr std::string_view kSecondCardKey = "match.card2";
inline constexpr std::string_view kCaptionSeparator = "\n";
// The card panel's button that shows the card's rules, and the line under
// the rules that says how to fold them away.
inline constexpr std::string_view kCardRulesCaption = "Card rules";
inline constexpr std::string_view kCardRulesCloseHint = "Tap to close";
inline constexpr std::string_view kLabelOpen = " (";
inline constexpr std::string_view kLabelClose = ")";
inline constexpr std::string_view kNoteOpen = "\n[";
inline constexpr std::string_view kNoteClose = "] ";
inline constexpr std::string_view kFirstNoteHeading = "Note";
inline constexpr std::string_view kSecondNoteHeading = "Hinweis";
inline constexpr float kPanelHiddenY = -500.0f;

}  // namespace game::overlays

namespace game::overlays::online {

// The no-connection and busy notices and the effect prefabs of the online
// menu (resource paths), the busy notice's object name.
inline constexpr std::string_view kNoConnectionPrefab = "Online/NoConnection";
inline constexpr std::string_view kBusyNoticePrefab = "Online/SearchBusy";
inline constexpr std::string_view kBusyNoticeName = "SearchBusy";
inline constexpr std::string_view kFriendSparkPrefab = "Online/FriendSpark";
inline constexpr std::string_view kAmbientPrefab = "Online/Ambient";
inline constexpr std::string_view kCountLabelPrefab = "Online/RewardCount";
inline constexpr std::string_view kCreatorPrefab = "Online/CodeShare";
// The quick-match button's label child and the menu scene's canvas object.
inline constexpr std::string_view kQuickMatchLabelName = "Label";
inline constexpr std::string_view kMenuCanvasName = "Canvas";

// Settings (the second protected store, which the match finder reads).
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kOn = "on";
inline constexpr std::array<std::string_view, 5> kGameModeFlags = app::prefs::kGameModeFlagKeys;
inline constexpr std::string_view kTrueText = app::prefs::kModeFlagOn;
inline constexpr std::string_view kFalseText = app::prefs::kModeFlagOff;
inline constexpr std::string_view kProgressKey = "online.meter";
inline constexpr std::string_view kFirstRewardKey = "online.rewardLarge";
inline constexpr std::string_view kSecondRewardKey = "online.rewardSmall";
inline constexpr int kLobbySlots = 20;

// The online menu's texts: first and second language.
inline constexpr std::string_view kQuickMatchText[2] = {"Quick match", "Schnelles Spiel"};
inline constexpr std::string_view kCancelSearchText[2] = {"Stop searching", "Suche beenden"};
inline constexpr std::string_view kOpponentLeftText[2] = {"Your last opponent did not come back.",
                                                          "Dein letzter Gegner kam nicht zurück."};
inline constexpr std::string_view kNoConnectionText[2] = {"The connection was lost.", "Die Verbindung ist weg."};
inline constexpr float kTrackLength = 10078.36f;

// The match-finding status text: two sets of five texts and the frames.
struct StatusTexts {
  std::string_view publicText, creatorText, creatorTail, joinerText, notFoundText;
};
inline constexpr StatusTexts kStatusTexts[2] = {
    {"Looking for an opponent", "Your code: ", " - share it with a friend", "Looking for code ", "No match has the code "},
    {"Suche einen Gegner", "Dein Code: ", " - teile ihn mit einem Freund", "Suche den Code ", "Kein Spiel hat den Code "}};
inline constexpr std::array<std::string_view, 4> kCreatorFrames = {" ", " .", " ..", " ..."};
inline constexpr std::array<std::string_view, 4> kCommonFrames = {"", ".", "..", "..."};

// The video panel: its object names, the two videos and the address rule.
inline constexpr std::string_view kVideoPanelName = "VideoPanel";
inline constexpr std::string_view kScreenGroupName = "MenuScreen";
inline constexpr std::string_view kVideoOverlayName = "VideoOverlay";
inline constexpr std::string_view kVideoInfoName = "Info";
inline constexpr std::string_view kVideoPlayerName = "VideoPlayer";
inline constexpr std::string_view kFirstVideoPath = "videos/how-to-play.mp4";
inline constexpr std::string_view kSecondVideoPath = "videos/online-tips.mp4";
inline constexpr std::string_view kVideoBaseAddress = "https://media.towers.invalid/";
inline constexpr std::string_view kWebPrefix = "http";

}  // namespace game::overlays::online
