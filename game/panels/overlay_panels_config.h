#pragma once
// Configuration texts shared by the match overlays, the end-of-match panels,
// the card info panels and the online menu: object names, resource paths,
// stored keys and values, and the screens' fixed texts.
#include <array>
#include <string_view>

#include "game/controller/shared_texts.h"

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
inline constexpr std::string_view kRefillCounterKey = "refill.counter";
// The map-mode flag and its off text (the controller's reportEligible).
inline constexpr std::string_view kMapModeKey = "match.reportEligible";
inline constexpr std::string_view kMapModeOff = "off";
// The return destination's menu text (any text but a known scene name
// brings the player to the main menu).
inline constexpr std::string_view kReturnToMenu = "menu";
// The saved-games request of a map-mode restart.
inline constexpr std::string_view kSaveName = "towers-progress";

// --- the options overlay ---
inline constexpr std::string_view kCostPrefix = "Restart: ";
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
inline constexpr std::string_view kLabelOpen = " (";
inline constexpr std::string_view kLabelClose = ")";
inline constexpr std::string_view kNoteOpen = "\n[";
inline constexpr std::string_view kNoteClose = "] ";
inline constexpr std::string_view kFirstNoteHeading = "Note";
inline constexpr std::string_view kSecondNoteHeading = "Hinweis";
inline constexpr float kPanelHiddenY = -500.0f;

}  // namespace game::overlays
