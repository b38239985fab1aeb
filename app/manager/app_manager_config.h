#pragma once
// Configuration texts of the application manager: preference keys, object,
// scene and resource names, switch texts, identifiers and log texts. Stored
// keys and values must stay stable across versions.
#include <array>
#include <string_view>

#include "app/card_group_names.h"
#include "app/pref_names.h"

namespace app {

struct AppManagerConfig {
  // ---- switch texts ----
  // Boolean texts: the text forms of true and false as formatting a Boolean
  // gives them. Lower-case switch texts: the other kind.
  static constexpr std::string_view BoolTrueText = prefs::kTrue;
  static constexpr std::string_view BoolFalseText = prefs::kFalse;
  static constexpr std::string_view SwitchTrueText = prefs::kTrueLower;
  static constexpr std::string_view SwitchFalseText = prefs::kFalseLower;

  // ---- scenes and objects ----
  static constexpr std::string_view MenuScene = "Menu";
  static constexpr std::string_view BadgeScene = "Profile";  // scene B
  static constexpr std::string_view ModeScene = "MatchSetup";
  static constexpr std::string_view SceneC = "Credits";
  static constexpr std::string_view SceneD = "Settings";
  static constexpr std::string_view SceneE = "Tutorial";
  static constexpr std::string_view UiRootName = "Canvas";
  static constexpr std::string_view BadgeChildName = "SignedInBadge";
  static constexpr std::string_view QuitPanelName = "QuitPanel";  // object and resource
  static constexpr std::string_view KeptObjectA = "MenuMusic";
  static constexpr std::string_view KeptObjectB = "OnlineSession";
  static constexpr std::string_view RunMarkerA = "AppManager.StartedOnce";
  static constexpr std::string_view RunMarkerB = "AppManager.FeaturedOnce";
  static constexpr std::string_view AuxChildName = "AuxPanel";
  static constexpr std::string_view SliderChildName = "ScoreSlider";
  static constexpr std::string_view FadeObjectA = "FadeCover";
  static constexpr std::string_view FadeObjectB = "MenuButtons";
  static constexpr std::string_view FadeObjectC = "MenuTitle";
  static constexpr std::string_view FadeButtonName = "ProfileButton";
  // The reserved no-button text, which is also scene C's name.
  static constexpr std::string_view NoButton = SceneC;

  // ---- languages ----
  static constexpr std::string_view QuitChildBase = "TextsEnglish";
  static constexpr std::string_view QuitChildAlternate = "TextsGerman";

  // ---- preference keys (protected store unless said otherwise) ----
  static constexpr std::string_view SoundVolumeKey = "SoundVolume";
  static constexpr std::string_view MusicVolumeKey = "MusicVolume";
  static constexpr std::string_view FirstLaunchKeyA = "FirstLaunchSeen";
  static constexpr std::string_view FirstLaunchKeyB = "FirstLaunchTitle";
  static constexpr std::string_view ListRefreshKey = "SetupListsRefresh";
  static constexpr std::string_view KeepObjectsKey = prefs::kBackgroundSearchKey;
  static constexpr std::string_view BenchmarkResultKey = "DeviceSpeed";
  static constexpr std::string_view BenchmarkDeviceKey = "DeviceSpeedDevice";
  static constexpr std::array<std::string_view, 4> RandomFilterKeys = {
      "RandomFilterBase", "RandomFilterExtended", "RandomFilterSpecial", "RandomFilterFlagged"};
  static constexpr std::string_view FilterOnText = "on";
  static constexpr std::string_view RefillStateKey = "RefillNotificationState";
  static constexpr std::string_view RefillIdleText = "idle";
  static constexpr std::string_view NotificationSwitchKey = "Notifications";
  static constexpr std::string_view NotificationOnText = "on";
  static constexpr std::string_view PlayerRatingKey = "PlayerRating";
  // Consent to problem-report mails: the Boolean true text means given.
  // Without it no report is sent, whatever the account settings say.
  static constexpr std::string_view ReportConsentKey = "ReportMailConsent";

  // Mode switches 1 to 6 (lower-case switch texts). Switch 3's key is also the
  // name of the button ChooseModeA marks; switch 5's key is also a game-mode
  // value and a scene name; switch 6 is also written through the second store.
  static constexpr std::array<std::string_view, 6> ModeSwitchKeys = {
      "ModeLocalPlay", "ModeQuickPlay", "ModeSetupButton", prefs::kAnalysisModeFlagKey, "Tutorial", "ModeMenuReturn"};
  static constexpr std::string_view SlotPrefix = "SetupSlot";
  static constexpr std::array<std::string_view, 3> SlotSuffixes = {"Card", "Player", "Level"};
  static constexpr int SlotCount = 20;
  static constexpr std::string_view GameModeKey = "GameMode";
  static constexpr std::string_view OnlineModeValue = "online";
  static constexpr std::string_view ModeValueB = "profile";
  // The five set-up mode values; GoBack marks the set-up switch for all of
  // them and asks for a list refresh for the third.
  static constexpr std::array<std::string_view, 5> SetupModeValues = {"local", "computer", "challenge", "puzzle",
                                                                      "trial"};
  static constexpr std::string_view SetupSwitchKey = "SetupReturned";
  static constexpr std::string_view ReminderSwitchA = "ReminderPending";
  static constexpr std::string_view ReminderSwitchB = "ReminderOffered";
  static constexpr std::string_view OnlineStateKey = "OnlineMatchState";
  static constexpr std::string_view OnlineLeaveValue = "leave";
  static constexpr std::string_view ReturnSceneKey = "ReturnScene";
  static constexpr std::string_view SceneESettingKey = "TutorialStep";
  static constexpr std::string_view SceneESettingValue = "0";
  // The sound switch is a plain preference.
  static constexpr std::string_view SoundSwitchKey = prefs::kSoundSwitchKey;
  static constexpr std::string_view ClickEventPath = "event:/UI/Click";

  // ---- game service ----
  static constexpr std::string_view RatingLeaderboard = "towers.rating";
  static constexpr std::string_view AchievementA = "towers.dev.first";
  static constexpr std::string_view AchievementB = "towers.dev.second";

  // ---- featured card and notification ----
  static constexpr std::string_view ReservedCardName = "Novice";
  static constexpr std::string_view ExcludedGroupA = "Trial";
  static constexpr std::string_view ExcludedGroupB = "Hidden";
  static constexpr std::string_view NotificationTitle = "Card of the week";
  static constexpr std::string_view NotificationBodyOpen = "This week's featured card: ";
  static constexpr std::string_view NotificationBodyClose = ". Try it in a match!";

  // ---- benchmark ----
  static constexpr std::string_view BenchmarkPower = "Plain";
  static constexpr int BenchmarkGames = 8;
  static constexpr int BenchmarkDepth = 4;

  // ---- problem report ----
  static constexpr std::string_view ReportOpening = "Start-up error: ";
  static constexpr std::string_view ReportTraceLabel = "\nTrace: ";
  static constexpr std::string_view ReportStackLabel = "\nCall stack: ";
  static constexpr std::string_view ReportSubjectPrefix = "Towers problem ";
  static constexpr std::string_view ReportSuffixStartup = " (start-up)";
  static constexpr std::string_view ReportSuffixFeatured = " (featured card)";
  static constexpr std::array<std::string_view, 3> PlatformWords = {"Android", "iOS", "Linux"};

  // ---- settings handlers and self-tests ----
  static constexpr std::string_view EscapeMessageBase = "Press Escape again to leave the game.";
  static constexpr std::string_view EscapeMessageAlternate = "Erneut Escape drücken, um das Spiel zu verlassen.";
  static constexpr std::string_view OptionKey = "SetupConfirmCards";
  static constexpr std::string_view OptionOnText = "yes";
  static constexpr std::string_view OptionOffText = "no";
  static constexpr std::string_view ServerDateAddress = "https://towers-game.invalid/time";
  static constexpr int ServerDateMaxFrames = 60 * 120;  // gives up after about two minutes of frames
  static constexpr std::string_view LinkAddress = "https://towers-game.invalid/help";
  static constexpr std::string_view HintSeparator = ", ";
  static constexpr std::string_view PairFilterA = "Drawable";
  static constexpr std::string_view PairFilterB = card_groups::kGentleGroup;
};

}  // namespace app
