#pragma once
// Keys, values, names and texts of the match set-up screen. Where the match
// scene reads a setting (players, cards, the match kind, the online switch),
// the key and value are the match controller's own, so that what this screen
// stores is what the match starts with.
#include <array>
#include <string_view>

#include "app/card_group_names.h"
#include "app/manager/app_manager_config.h"
#include "app/pref_names.h"
#include "game/ai/bridge_config.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/controller_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/records/setup_entry.h"
#include "game/names/online_config.h"
#include "game/panels/panel_fader.h"
#include "game/names/scene_names.h"

namespace game::match_setup_config {

using AppConfig = app::AppManagerConfig;

// --- the game mode and its values ---
inline constexpr std::string_view kGameModeKey = AppConfig::GameModeKey;
inline constexpr std::string_view kMainMenuMode = AppConfig::SetupModeValues[0];
inline constexpr std::string_view kFirstLocalMode = AppConfig::SetupModeValues[1];
inline constexpr std::string_view kSecondLocalMode = AppConfig::SetupModeValues[2];
inline constexpr std::string_view kThirdLocalMode = AppConfig::SetupModeValues[3];
inline constexpr std::string_view kFourthLocalMode = AppConfig::SetupModeValues[4];
inline constexpr std::string_view kOnlineMode = AppConfig::OnlineModeValue;
inline constexpr std::string_view kOnlineMenuMode = "onlineMenu";
// The card-detail mode is the name of the scene that holds the card detail.
inline constexpr std::string_view kCardDetailMode = scenes::kMapSceneName;

// --- switches and their texts ---
// The guided switch's texts.
inline constexpr std::string_view kOnText = board_config::kScriptModeOnText;
inline constexpr std::string_view kOffText = board_config::kScriptModeOffText;
inline constexpr std::string_view kSwitchOnText = AppConfig::BoolTrueText;
inline constexpr std::string_view kSwitchOffText = AppConfig::BoolFalseText;
inline constexpr std::string_view kGroupOnText = AppConfig::FilterOnText;
inline constexpr std::string_view kGroupOffText = "off";

// The guided switch: on, the set-up screen guides the first choice and the
// match it starts is the tutorial; the match reads the same setting.
inline constexpr std::string_view kGuidedKey = board_config::kScriptModeKey;
inline constexpr std::string_view kFriendFlagKey = routines::start::kFriendMatchKey;
inline constexpr std::string_view kFriendFlagOn = routines::start::kFriendMatchOn;
inline constexpr std::string_view kKeepFlagKey = AppConfig::KeepObjectsKey;
inline constexpr std::string_view kOfferRefreshKey = AppConfig::ListRefreshKey;
// The card-group settings of the basic, advanced and gentle groups and of
// the flagged cards (the toggles show them basic, gentle, advanced, flagged).
inline constexpr std::string_view kBasicGroupKey = AppConfig::RandomFilterKeys[0];
inline constexpr std::string_view kAdvancedGroupKey = AppConfig::RandomFilterKeys[1];
inline constexpr std::string_view kGentleGroupKey = AppConfig::RandomFilterKeys[2];
inline constexpr std::string_view kFlaggedKey = AppConfig::RandomFilterKeys[3];
inline constexpr std::string_view kPairedDrawKey = "RandomFilterPaired";
inline constexpr std::string_view kFeaturedCardKey = "FeaturedCard";
inline constexpr std::string_view kSharedStatusKey = config::online::kSharedStatusKey;
// The shared status "off": nobody is in the middle of the variant choice.
inline constexpr std::string_view kSharedStatusOff = config::online::kStatusReady;
inline constexpr std::string_view kSoundSwitchKey = config::kSoundSwitchKey;  // plain preference
inline constexpr std::string_view kMusicVolumeKey = AppConfig::MusicVolumeKey;
inline constexpr std::string_view kEffectsVolumeKey = AppConfig::SoundVolumeKey;

// --- what the match scene reads ---
inline constexpr std::string_view kPlayerCountKey = routines::start::kPlayerCountKey;
inline constexpr std::string_view kPlayerPrefix = config::kPlayerTag;  // + 1 or 2 + a suffix
inline constexpr std::string_view kNameSuffix = routines::start::kPlayerNameSuffix;
inline constexpr std::string_view kColourSuffix = routines::start::kPlayerColourSuffix;
inline constexpr std::string_view kPlayerTypeSuffix = config::card_actions::kComputerModeKeySuffix;
inline constexpr std::string_view kCardOptionSuffix = ".cardOption";
inline constexpr std::string_view kFirstPlayerTypeKey = config::kPlayerTypeKey1;
inline constexpr std::string_view kSecondPlayerTypeKey = config::kPlayerTypeKey2;
inline constexpr std::string_view kFirstCardKey = config::kCardKeyFirst;
inline constexpr std::string_view kSecondCardKey = config::kCardKeySecond;
// The analysis flag the match reads, and its off text (a played match).
inline constexpr std::string_view kAnalysisFlagKey = board_config::kAnalysisFlagKey;
inline constexpr std::string_view kAnalysisOff = app::prefs::kModeFlagOff;
inline constexpr std::string_view kOnlineModeKey = config::kPlayModeKey;
inline constexpr std::string_view kOnlineModeOff = config::kOfflinePlayMode;
// The game-mode flags of the quick start (the analysis flag among them is
// the one above).
inline constexpr std::string_view kOnlineModeFlagKey = app::prefs::kOnlineModeFlagKey;
inline constexpr std::string_view kLocalMatchModeKey = app::prefs::kLocalMatchModeFlagKey;
inline constexpr std::string_view kCardDealModeKey = app::prefs::kCardDealModeFlagKey;
inline constexpr std::string_view kCardDetailModeKey = app::prefs::kMapModeFlagKey;
inline constexpr std::string_view kModeFlagOn = app::prefs::kModeFlagOn;
inline constexpr std::string_view kModeFlagOff = app::prefs::kModeFlagOff;
inline constexpr std::string_view kCardDetailCardKey = "CardDetailCard";
inline constexpr std::string_view kCardDetailLevelKey = "CardDetailLevel";
inline constexpr std::string_view kCardPanelStateKey = panel_fader_config::kLoadingCoverKey;
inline constexpr std::string_view kCardPanelOpen = panel_fader_config::kLoadingCoverShown;
inline constexpr std::string_view kNetworkResetKey = app::prefs::kNetworkResetKey;
inline constexpr std::string_view kNetworkResetValue = app::prefs::kNetworkResetText;

inline constexpr std::string_view kLocalPlayerCount = "2";
// Whether the match is a map stage, and the text that says it is not.
inline constexpr std::string_view kMapStageKey = routines::start::kReportEligibleKey;
inline constexpr std::string_view kMapStageOff = app::prefs::kModeFlagOff;
// The default names are the seats' own labels (see config::IsSeatLabel).
inline constexpr std::string_view kFirstPlayerDefaultName = "Player 1";
inline constexpr std::string_view kSecondPlayerDefaultName = "Player 2";
static_assert(config::IsSeatLabel(kFirstPlayerDefaultName, 1) && config::IsSeatLabel(kSecondPlayerDefaultName, 2));
inline constexpr std::string_view kFirstPlayerColour = "104219250";
inline constexpr std::string_view kSecondPlayerColour = "255174136";
inline constexpr std::string_view kHumanPlayerText = config::frame::kHumanPlayerType;
// The computer's type is this text followed by its level (one of the modes).
inline constexpr std::string_view kPlayerTypeText = "Computer";
inline constexpr std::array<std::string_view, 5> kAiModes = bridge::kModes;
inline constexpr std::string_view kCardOptionCard = "card";
inline constexpr std::string_view kCardOptionNone = "none";

// --- languages ---
inline constexpr std::string_view kEnglishLanguage = board_config::kFirstLanguage;
inline constexpr std::string_view kGermanLanguage = board_config::kSecondLanguage;
// The screen's twelve texts: separator, three titles, the mode-C subtitle,
// the notice, the mode-B subtitle, the two video labels, the search hint and
// the two page-two prompts.
struct ScreenTexts {
  std::string_view cardTextSeparator, backToOnlineCaption, playCaption, readyCaption, chooseRivalCardCaption, noticeText, toPlayerTwoCaption,
      buttonTextAlt, buttonText, searchPlaceholder, chooseOwnCardCaption, promptDefault;
};
inline constexpr ScreenTexts kEnglishTexts = {
    "Also", "BACK TO ONLINE", "PLAY", "READY", "CHOOSE YOUR RIVAL'S CARD", "Try this card against the computer",
    "TO PLAYER 2", "WATCH", "HOW TO PLAY", "SEARCH", "CHOOSE YOUR CARD", "BACK TO PLAYER 1"};
inline constexpr ScreenTexts kGermanTexts = {
    "Auch", "ZURÜCK ZU ONLINE", "SPIELEN", "BEREIT", "WÄHLE DIE KARTE DES GEGNERS",
    "Probiere diese Karte gegen den Computer", "ZU SPIELER 2", "ANSEHEN", "SO GEHT ES", "SUCHE", "WÄHLE DEINE KARTE",
    "ZURÜCK ZU SPIELER 1"};
inline constexpr std::string_view kExtraTextPrefix = "\n\n";
inline constexpr std::string_view kExtraTextInfix = ": ";

// --- special entries, groups, categories and the draw filter ---
inline constexpr std::string_view kRandomEntry = game::kRandomEntryName;  // upper case
inline constexpr std::string_view kRandomEntryName = game::kRandomEntryName;  // as the entry holds it
inline constexpr std::string_view kPinnedEntry = "Plain";
inline constexpr std::string_view kBlankEntry = "BLANK";
inline constexpr std::string_view kNoCardEntry = "None";
inline constexpr std::string_view kBasicGroupName = app::card_groups::kBasicGroup;
inline constexpr std::string_view kAdvancedGroupName = app::card_groups::kAdvancedGroup;
inline constexpr std::string_view kGentleGroupName = app::card_groups::kGentleGroup;
inline constexpr std::string_view kBaseCategory = kBasicGroupName;
inline constexpr std::string_view kCardDetailCategory = kCardDetailMode;
inline constexpr std::string_view kAnyCategory = "*";
inline constexpr std::string_view kExtraCategory = "+";
inline constexpr std::string_view kFilterOpen = app::card_groups::kFilterOpen;
inline constexpr std::string_view kFilterClose = app::card_groups::kFilterClose;
inline constexpr std::string_view kBasicSelector = app::card_groups::kBasicSelector;
inline constexpr std::string_view kAdvancedSelector = app::card_groups::kAdvancedSelector;
inline constexpr std::string_view kGentleSelector = app::card_groups::kGentleSelector;
inline constexpr std::string_view kFlaggedSelector = app::card_groups::kFlaggedSelector;
// The name normalisation of the paired preset.
inline constexpr std::string_view kNormaliseFrom = "_";
inline constexpr std::string_view kNormaliseTo = " ";
// Card achievement marks: prefix + normalised name + separator + suffix.
inline constexpr std::string_view kMarkPrefix = "CardMark.";
inline constexpr std::string_view kMarkSearch = " ";
inline constexpr std::string_view kMarkReplace = "_";
inline constexpr std::string_view kMarkSeparator = ".";
inline constexpr std::string_view kMarkASuffix = "A";
inline constexpr std::string_view kMarkBSuffix = "B";
inline constexpr std::string_view kMarkDone = "done";

// --- scene objects, tags, resources ---
inline constexpr std::string_view kScreenCameraName = "Main Camera";
inline constexpr std::string_view kCanvasName = "SetupCanvas";
inline constexpr std::string_view kPlayerOneNameLabel = "PlayerOneName";
inline constexpr std::string_view kPlayerOneTextLabel = "PlayerOneText";
inline constexpr std::string_view kPlayerOnePreview = "PlayerOnePreview";
inline constexpr std::string_view kPlayerOneCard = "PlayerOneCard";
inline constexpr std::string_view kPlayerTwoNameLabel = "PlayerTwoName";
inline constexpr std::string_view kPlayerTwoTextLabel = "PlayerTwoText";
inline constexpr std::string_view kPlayerTwoPreview = "PlayerTwoPreview";
inline constexpr std::string_view kPlayerTwoCard = "PlayerTwoCard";
inline constexpr std::string_view kPlayerOneBadge = "PlayerOneBadge";
inline constexpr std::string_view kPlayerTwoBadge = "PlayerTwoBadge";
inline constexpr std::string_view kGridRoot = "SetupGrid";
inline constexpr std::string_view kIntroPanel = "IntroPanel";
inline constexpr std::string_view kPageSwitchButton = "PageSwitchButton";
inline constexpr std::string_view kConfirmButton = "ConfirmButton";
inline constexpr std::string_view kSearchField = "SearchField";
inline constexpr std::string_view kPlayerOneVideoButton = "PlayerOneVideo";
inline constexpr std::string_view kPlayerTwoVideoButton = "PlayerTwoVideo";
inline constexpr std::string_view kMenuModeObjectA = "MenuModeA";
inline constexpr std::string_view kMenuModeObjectB = "MenuModeB";
inline constexpr std::string_view kPointerAnchor = "PointerAnchor";
inline constexpr std::string_view kNoticeObject = "SetupNotice";
inline constexpr std::string_view kNoticePopup = "KeepNotice";
inline constexpr std::string_view kNoticePopupPrefab = "Setup/KeepNotice";
inline constexpr std::string_view kNoConnectionPrefab = "Setup/NoConnection";
inline constexpr std::string_view kOnlineMenuObject = "OnlineMenu";
inline constexpr std::string_view kVideoFrame = "VideoFrame";
inline constexpr std::string_view kVideoFrameChild = "Frame";
inline constexpr std::string_view kVideoPlayer = "VideoPlayer";
inline constexpr std::string_view kVideoBaseAddress = "https://videos.towers.invalid/cards/";
inline constexpr std::string_view kCompleteAddressPrefix = "http";
inline constexpr std::string_view kListItemPrefab = "Setup/ListItem";
inline constexpr std::string_view kListItemPrefix = "SetupItem";
inline constexpr std::string_view kListItemTag = "SetupListItem";
inline constexpr std::string_view kFeaturedPanelPrefab = "Setup/FeaturedPanel";
inline constexpr std::string_view kFeaturedPanelTag = kFeaturedPanelPrefab;
inline constexpr std::string_view kFeaturedParent = "FeaturedRow";
inline constexpr std::string_view kFeaturedButtonPath = "ChooseButton";
inline constexpr std::string_view kDetailPopupPrefab = "Setup/CardDetailPopup";
inline constexpr std::string_view kDetailPopupName = "CardDetailPopup";
inline constexpr std::string_view kPlayerObjectTag = config::kPlayerTag;
inline constexpr std::string_view kVariantScreenObject = config::online::kVariantScreenName;
// Frames of the list items.
inline constexpr std::string_view kPlainFrame = "Setup/FramePlain";
inline constexpr std::string_view kBothMarksFrame = "Setup/FrameBothMarks";
inline constexpr std::string_view kFirstChoiceFrame = "Setup/FrameFirst";
inline constexpr std::string_view kSecondChoiceFrame = "Setup/FrameSecond";
inline constexpr std::string_view kBothChoicesFrame = "Setup/FrameBoth";
// Music emitters (kept across scenes by the title screen).
inline constexpr std::string_view kMenuMusic = AppConfig::KeptObjectA;
inline constexpr std::string_view kSecondMusic = "MenuMusicSecond";
inline constexpr std::string_view kThirdMusic = "MenuMusicThird";
inline constexpr std::string_view kOnlineMusic = "OnlineMusic";
inline constexpr std::string_view kMusicLayerParameter = "MusicLayer";
inline constexpr std::string_view kMusicStageParameter = "MusicStage";
// Sounds.
inline constexpr std::string_view kClickSound = AppConfig::ClickEventPath;
inline constexpr std::string_view kSelectSound = "event:/UI/Select";
inline constexpr std::string_view kPageOneSound = "event:/UI/PageOne";
inline constexpr std::string_view kPageTwoSound = "event:/UI/PageTwo";
// Events and routine names.
inline constexpr std::string_view kVideoFinishedEvent = "CardVideoFinished";
inline constexpr std::string_view kShowPortraitRoutine = "MatchSetupScreen.ShowPortraitRoutine";
inline constexpr std::string_view kPlayCardVideoRoutine = "MatchSetupScreen.PlayCardVideoRoutine";
inline constexpr std::string_view kCloseVideoRoutine = "MatchSetupScreen.CloseVideoRoutine";
inline constexpr std::string_view kLoadMatchSceneRoutine = "MatchSetupScreen.LoadMatchSceneRoutine";

// --- scenes ---
inline constexpr std::string_view kMenuScene = scenes::kMenuSceneName;
inline constexpr std::string_view kMatchScene = scenes::kMatchSceneName;
// The four local modes play in the same match scene.
inline constexpr std::string_view kLocalMatchScene = scenes::kMatchSceneName;
inline constexpr std::string_view kCardDetailScene = kCardDetailMode;

// --- layout ---
inline constexpr float kColumnStep = 316.0f;
inline constexpr float kRowStep = 427.0f;
inline constexpr float kFirstColumnX = -476.0f;
inline constexpr float kAnchoredOffsetX = 630.0f;
inline constexpr float kTopPlain = -214.0f;
inline constexpr float kTopFeatured = -694.0f;
inline constexpr float kContentWidth = 1260.0f;
inline constexpr float kRowHeight = 432.14285f;
inline constexpr float kFeaturedRowHeight = 480.0f;
inline constexpr float kItemWidth = 281.0f;
inline constexpr float kItemHeight = 403.0f;

}  // namespace game::match_setup_config
