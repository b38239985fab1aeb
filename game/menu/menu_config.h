#pragma once
// Configuration texts of the menu screens: stored keys and their values,
// object, scene and resource names, sound events and music parameters, and
// log texts. Keys shared with other parts of the game are taken from their
// configuration so that both sides read and write the same text.
#include <array>
#include <string_view>

#include "app/pref_names.h"

#include "game/controller/actions/queries_config.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/names/online_config.h"
#include "game/panels/panel_fader.h"
#include "game/names/scene_names.h"

namespace game::menu_config {

// ---- sound (the sound switch is a plain preference) ----
inline constexpr std::string_view kSoundSwitchKey = app::prefs::kSoundSwitchKey;
inline constexpr std::string_view kSoundOn = app::prefs::kTrue;
inline constexpr std::string_view kSoundOff = app::prefs::kFalse;
inline constexpr std::string_view kEffectsVolumeKey = "SoundVolume";
inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr std::string_view kSelectSound = "event:/UI/Pick";
inline constexpr std::string_view kNoticeSound = "event:/UI/PanelAppear";

// The four music emitters the title screen keeps across scene loads.
inline constexpr std::string_view kMenuMusicName = config::matchmaker::kMenuMusicObject;
inline constexpr std::string_view kSecondMusicName = "MenuMusicSecond";
inline constexpr std::string_view kThirdMusicName = "MenuMusicThird";
inline constexpr std::string_view kOnlineMusicName = "MenuMusicOnline";
inline constexpr std::string_view kMenuMusicEvent = "event:/Music/Menu";
inline constexpr std::string_view kSecondMusicEvent = "event:/Music/Node";
inline constexpr std::string_view kThirdMusicEvent = "event:/Music/Map";
inline constexpr std::string_view kOnlineMusicEvent = "event:/Music/Ambient";
inline constexpr std::string_view kMusicLayerParameter = "Layer";  // menu emitter
inline constexpr std::string_view kMusicStageParameter = "Stage";  // menu and second emitter
inline constexpr std::string_view kThirdMusicParameter = "Map";    // third emitter

// ---- switch texts ----
// The switch pair (return-to-online flag, keep flag, friend match) and the
// flag pair (mode settings, guided switch, settings return).
inline constexpr std::string_view kSwitchOn = config::kSwitchOn;
inline constexpr std::string_view kSwitchOff = "off";
inline constexpr std::string_view kOnText = "on";
inline constexpr std::string_view kOffText = "off";

// ---- languages ----
inline constexpr std::string_view kEnglishLanguage = "English";
inline constexpr std::string_view kGermanLanguage = "German";

// ---- title screen ----
inline constexpr std::string_view kTitleScreenName = "TitleScreen";
inline constexpr std::string_view kFirstChallengeStateKey = "map.entry.first.state";
inline constexpr std::string_view kSecondChallengeStateKey = "map.entry.second.state";
inline constexpr std::string_view kSettingsReturnKey = "settings.return";
inline constexpr std::string_view kListJumpTargetKey = "list.jumpTarget";
inline constexpr std::string_view kFocusedItemKey = "list.focusedItem";
inline constexpr std::string_view kFirstHalfName = "HalfLeft";
inline constexpr std::string_view kSecondHalfName = "HalfRight";
// The three banks in loading order, with the labels their errors name.
inline constexpr std::array<std::string_view, 3> kBankNames = {"Master", "Master.strings", "Music"};
inline constexpr std::array<std::string_view, 3> kBankLabels = {"main sound bank", "sound names bank",
                                                                "music bank"};
// {0} label, {1} path, {2} result name, {3} result text.
inline constexpr std::string_view kBankErrorFormat = "Could not load the {0} from {1}: {2} ({3})";
// Routines started by their names.
inline constexpr std::string_view kIdleSwayRoutineName = "TitleIdleSway";
inline constexpr std::string_view kDismissRoutineName = "TitleDismiss";
inline constexpr std::string_view kIntroReplayRoutineName = "TitleIntroReplay";

// ---- sound settings panel ----
inline constexpr std::string_view kSoundShowRoutineName = "ShowRoutine";
inline constexpr std::string_view kSoundHideRoutineName = "HideRoutine";

// ---- mode menu ----
// The two objects carried over from an online session; the menu destroys
// them on entry unless the keep flag is on.
inline constexpr std::string_view kCarriedObjectFirst = "OnlineSession";
inline constexpr std::string_view kCarriedObjectSecond = "OnlineMatchFinder";
inline constexpr std::string_view kInputBlockerName = "InputBlocker";
inline constexpr std::string_view kMenuPanelContainerName = "MenuPanels";
inline constexpr std::string_view kKeepFlagKey = config::matchmaker::kMenuReturnKey;
inline constexpr std::string_view kReturnToOnlineKey = config::kReopenOnlineMenuKey;
// The guided switch the set-up screen reads, and its texts.
inline constexpr std::string_view kGuidedSwitchKey = match_setup_config::kGuidedKey;
inline constexpr std::string_view kGuidedOnText = match_setup_config::kOnText;
inline constexpr std::string_view kGuidedOffText = match_setup_config::kOffText;
// The game-mode flags the centre and right choices write.
inline constexpr std::string_view kOnlineModeKey = app::prefs::kOnlineModeFlagKey;
// The play mode the set-up screen and the match read: a local match is played
// offline.
inline constexpr std::string_view kPlayModeKey = match_setup_config::kOnlineModeKey;
inline constexpr std::string_view kOfflinePlayMode = match_setup_config::kOnlineModeOff;
inline constexpr std::string_view kLocalMatchModeKey = app::prefs::kLocalMatchModeFlagKey;
inline constexpr std::string_view kCardDealModeKey = app::prefs::kCardDealModeFlagKey;
inline constexpr std::string_view kAnalysisFlagKey = app::prefs::kAnalysisModeFlagKey;
inline constexpr std::string_view kCardDetailModeKey = app::prefs::kMapModeFlagKey;
inline constexpr std::string_view kModeFlagOn = app::prefs::kModeFlagOn;
inline constexpr std::string_view kModeFlagOff = app::prefs::kModeFlagOff;
inline constexpr std::string_view kGameModeKey = panel_fader_config::kGameModeKey;
inline constexpr std::string_view kMainMenuMode = panel_fader_config::kPlayMode;
inline constexpr std::string_view kCardDetailMode = panel_fader_config::kStageMode;
inline constexpr std::string_view kOnlineMode = panel_fader_config::kOnlineMode;
inline constexpr std::string_view kIntroRoutineName = "MenuIntro";
inline constexpr std::string_view kOpenLeftRoutineName = "MenuOpenLeft";
inline constexpr std::string_view kOpenCentreRoutineName = "MenuOpenCentre";
inline constexpr std::string_view kOpenRightRoutineName = "MenuOpenRight";
inline constexpr std::string_view kCancelRoutineName = "MenuCancel";
inline constexpr std::string_view kCentreSceneRoutineName = "MenuCentreScene";
inline constexpr std::string_view kRightSceneRoutineName = "MenuRightScene";

// ---- online screens ----
inline constexpr std::string_view kNetworkRoleKey = config::kNetworkRoleKey;
inline constexpr std::string_view kHostRole = config::kHostRole;
inline constexpr std::string_view kClientRole = config::kClientRole;
inline constexpr std::string_view kFriendMatchKey = config::kPrivateMatchKey;
inline constexpr std::string_view kFriendMatchOn = config::kPrivateMatchOn;
inline constexpr std::string_view kFriendRoleKey = config::matchmaker::kPrivateRoleKey;
inline constexpr std::string_view kCreator = config::matchmaker::kCreator;
inline constexpr std::string_view kJoiner = config::matchmaker::kJoiner;
inline constexpr std::string_view kOwnVariantKey = config::online::kOwnVariantKey;
inline constexpr std::string_view kAssignedVariantKey = config::online::kAssignedVariantKey;
inline constexpr std::string_view kWaitingVariant = config::online::kWaitingVariant;
inline constexpr std::string_view kChoosingVariant = config::online::kChoosingVariant;
inline constexpr std::string_view kSharedStatusWaiting = config::online::kStatusWaiting;
inline constexpr std::string_view kSharedStatusReady = config::online::kStatusReady;
inline constexpr std::string_view kFirstCardKey = config::kCardKeyFirst;
inline constexpr std::string_view kSecondCardKey = config::kCardKeySecond;
inline constexpr std::string_view kCardPanelStateKey = panel_fader_config::kLoadingCoverKey;
inline constexpr std::string_view kCardPanelOpen = panel_fader_config::kLoadingCoverShown;
inline constexpr std::string_view kStartRequestKey = config::matchmaker::kStartRequestKey;
inline constexpr std::string_view kStartRequested = config::matchmaker::kStartValue;
inline constexpr std::string_view kLeaveRequestKey = config::kOnlineMatchStateKey;
inline constexpr std::string_view kLeaveRequested = config::kMatchStateEndNow;
inline constexpr std::string_view kPlayerTag = config::kPlayerTag;
inline constexpr std::string_view kRandomEntryName = game::kRandomEntryName;
inline constexpr std::string_view kCanvasName = config::online::kCanvasObjectName;
inline constexpr std::string_view kVariantScreenName = config::online::kVariantScreenName;
inline constexpr float kPairingSeconds = 5.0f;
inline constexpr float kHintDelaySeconds = 12.0f;
// How long a joining device waits for its connection before it gives up.
inline constexpr float kRelayWaitSeconds = 60.0f;

// ---- height placer ----
inline constexpr std::string_view kMatchMusicObjectName = "MatchMusic";
inline constexpr float kHeightAboveMusic = 3.5f;

// ---- card detail popup ----
// The special kind, which upper-cased is also the card-detail scene's name.
inline constexpr std::string_view kSpecialKind = "CARDGALLERY";

}  // namespace game::menu_config
