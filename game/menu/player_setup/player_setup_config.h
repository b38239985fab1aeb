#pragma once
// Configuration texts of the player set-up screen: scene object names, the
// setting keys it reads and writes (those the match start-up and the lobby
// read are theirs, taken from their headers), and the texts it shows.
#include <array>
#include <string>
#include <string_view>

#include "app/pref_names.h"
#include "game/ai/bridge_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/menu_config.h"
#include "game/names/online_config.h"

namespace game::player_setup_config {

// --- the game-mode flags stored before this scene loads (by the mode menu,
// the online menu's lobby or the match finder) ---
inline constexpr std::string_view kLocalMatchModeKey = app::prefs::kLocalMatchModeFlagKey;
inline constexpr std::string_view kOnlineModeKey = app::prefs::kOnlineModeFlagKey;
inline constexpr std::string_view kCardDealModeKey = app::prefs::kCardDealModeFlagKey;
inline constexpr std::string_view kModeOnText = app::prefs::kModeFlagOn;
inline constexpr std::string_view kModeOffText = app::prefs::kModeFlagOff;

// --- what the match start-up reads (its keys) ---
// The play mode of a match on this device.
inline constexpr std::string_view kPlayModeKey = config::kPlayModeKey;
inline constexpr std::string_view kOfflinePlayMode = config::kOfflinePlayMode;
inline constexpr std::string_view kLocalPlayerCountKey = routines::start::kPlayerCountKey;
inline constexpr std::string_view kOnlinePlayerCountKey = routines::start::kOnlinePlayerCountKey;
// The player objects' prefix: player N's label is "Player" + N, and the
// setting keys of that player begin the same way.
inline constexpr std::string_view kPlayerPrefix = config::kPlayerTag;
inline constexpr std::string_view kNameSuffix = routines::start::kPlayerNameSuffix;
inline constexpr std::string_view kColourSuffix = routines::start::kPlayerColourSuffix;
// The type key's suffix in the match scene (also the text the player-count
// switch compares player 3's stored type with).
inline constexpr std::string_view kTypeSuffix = config::card_actions::kComputerModeKeySuffix;
inline constexpr std::string_view kCardOptionSuffix = ".cardOption";
// The players' chosen cards: the first two are the match start-up's card
// choices; the third player's sits beside them.
inline constexpr std::array<std::string_view, 3> kPlayerCardKeys = {config::kCardKeyFirst, config::kCardKeySecond,
                                                                    "match.card3"};

// Player types: the human text or one of the computer levels.
inline constexpr std::string_view kHumanText = "Person";
inline constexpr std::array<std::string_view, 5> kAiModeTexts = bridge::kModes;
// Card options.
inline constexpr std::string_view kCardText = "card";
inline constexpr std::string_view kNoCardText = "none";

// --- online profile and lobby requests (the lobby's keys) ---
inline constexpr std::string_view kOnlineNameKey = config::matchmaker::kPlayerNameKey;
inline constexpr std::string_view kOnlineColourKey = "online.playerColour";
inline constexpr std::string_view kRatingKey = config::kRatingKey;
inline constexpr std::string_view kDefaultRatingText = config::matchmaker::kDefaultRatingText;
inline constexpr std::string_view kFindRequestKey = config::matchmaker::kFindRequestKey;
inline constexpr std::string_view kFindRequestText = config::matchmaker::kFindRequested;
inline constexpr std::string_view kCreateRequestKey = config::lobby::kCreateRequestKey;
inline constexpr std::string_view kCreateRequestText = config::lobby::kCreateValue;
inline constexpr std::string_view kRefreshRequestKey = config::lobby::kListRequestKey;
inline constexpr std::string_view kRefreshRequestText = config::lobby::kListValue;
inline constexpr std::string_view kJoinRequestKey = config::lobby::kJoinRequestKey;
inline constexpr std::string_view kJoinRequestText = config::lobby::kJoinValue;
inline constexpr std::string_view kJoinEntryKey = config::lobby::kSelectedEntryKey;
inline constexpr std::string_view kLobbyPrefix = config::lobby::kEntryPrefix;
inline constexpr std::array<std::string_view, 3> kLobbySuffixes = {config::lobby::kNameSuffix, config::lobby::kIdSuffix,
                                                                   config::lobby::kSizeSuffix};
inline constexpr int kLobbyEntryCount = 20;
inline constexpr std::string_view kTwoPlayerListMarker = config::lobby::kTwoPlayerMarker;
inline constexpr std::string_view kThreePlayerListMarker = config::lobby::kThreePlayerMarker;
// Left for the lobby when a local match starts: its network is reset.
inline constexpr std::string_view kNetworkResetKey = app::prefs::kNetworkResetKey;
inline constexpr std::string_view kNetworkResetText = app::prefs::kNetworkResetText;

// --- scene objects ---
inline constexpr std::string_view kScreenObjectName = "PlayerSetupScreen";
inline constexpr std::string_view kCanvasName = "PlayerSetupCanvas";
inline constexpr std::string_view kCardHolderName = "CardHolder";
inline constexpr std::string_view kPickerNameText = "PickerNameText";
inline constexpr std::string_view kPickerCardText = "PickerCardText";
inline constexpr std::string_view kIconChildName = "Icon";
inline constexpr std::string_view kCardButtonSuffix = "CardButton";
inline constexpr std::string_view kLocalModeButton = "PlayButton";
inline constexpr std::string_view kBackButton = "BackButton";
// The four online buttons; the second and the fourth carry the create and
// join requests' keys as their names.
inline constexpr std::array<std::string_view, 4> kOnlineButtons = {"FindMatchButton", kCreateRequestKey,
                                                                   "RefreshListButton", kJoinRequestKey};
inline constexpr std::string_view kMatchListDropdown = "MatchList";
inline constexpr std::string_view kPlayerCountDropdown = "PlayerCount";
inline constexpr std::array<std::string_view, 5> kCardModeButtons = {"CardMode1", "CardMode2", "CardMode3",
                                                                     "CardMode4", "CardMode5"};
inline constexpr std::string_view kBrowseModeButton = "BrowseMode";
inline constexpr std::array<std::string_view, 6> kSwatchButtons = {"Swatch1", "Swatch2", "Swatch3",
                                                                   "Swatch4", "Swatch5", "Swatch6"};
inline constexpr std::string_view kProfilePicture = "ProfilePicture";

// --- texts ---
// The default name of an unnamed seat: the seat's own label, which the
// match's prompt line names the seat by once.
inline constexpr std::array<std::string_view, 3> kDefaultTexts = {"Player 1", "Player 2", "Player 3"};
static_assert(config::IsSeatLabel(kDefaultTexts[0], 1) && config::IsSeatLabel(kDefaultTexts[1], 2) &&
              config::IsSeatLabel(kDefaultTexts[2], 3));
inline constexpr std::array<std::string_view, 3> kLabelPrefixes = {"Player 1: ", "Player 2: ", "Player 3: "};
inline constexpr std::string_view kLabelSuffix = "";
inline constexpr std::string_view kRatingPrefix = "Rating ";
// The card modes' player labels: prefix, number, separator, card, suffix.
inline constexpr std::string_view kPlayerNumberPrefix = "Player ";
inline constexpr std::string_view kNameSeparator = ": ";
inline constexpr std::string_view kPoolStartPrompt = "Tap to start: each player adds a card to the pool";
inline constexpr std::string_view kPoolAddPrompt = "Tap the middle card or press Enter to add it";
inline constexpr std::string_view kPoolDuplicateText = "That card is in the pool already: choose another";
inline constexpr std::string_view kPickPromptSuffix = ": tap a card to take it";
inline constexpr std::string_view kFourCardPromptSuffix = ": tap to deal your cards";
inline constexpr std::string_view kIncompatibleCardsText = "These cards cannot meet in one match: choose another";
inline constexpr std::string_view kSameNamesText = "Two players have the same name: give each a name of their own";
inline constexpr std::string_view kSameColoursText = "Two players have the same colour: choose another colour";
inline constexpr std::string_view kNoCardChosenText = "Choose a card for every player who plays with one";
inline constexpr std::string_view kNoCardsLeftText = "No card is left that fits the cards already dealt";

// The key besides keypad Enter that confirms the picker while held.
inline constexpr std::string_view kSecondConfirmKey = "return";
// The carousel's two directions.
inline constexpr std::string_view kDirectionRight = "right";
inline constexpr std::string_view kDirectionLeft = "left";
// The spinning draw moves the carousel itself, one card per this share of
// a second; it waits for a card to arrive at most this long.
inline constexpr float kSpinStepSpeed = 4.0f;
inline constexpr float kSpinArrivalLimitSeconds = 5.0f;
// The platform user's picture is asked for at most this long.
inline constexpr float kProfileImageLimitSeconds = 30.0f;

// The score boards of the online mode.
inline constexpr std::string_view kRatingBoardName = "towers.rating";
inline constexpr std::string_view kWinsBoardName = "towers.wins";

// Default colours (0..255), per player; the online player takes the first.
inline constexpr std::array<std::array<int, 3>, 3> kDefaultColours = {{{104, 219, 250}, {216, 201, 198}, {255, 174, 136}}};

inline std::string PlayerName(int n) { return std::string(kPlayerPrefix) + std::to_string(n); }
inline std::string NameField(int n) { return PlayerName(n) + std::string(kNameSuffix); }
inline std::string ColourButton(int n) { return PlayerName(n) + std::string(kColourSuffix); }
inline std::string TypeToggle(int n) { return PlayerName(n) + std::string(kTypeSuffix); }
inline std::string CardToggle(int n) { return PlayerName(n) + std::string(kCardOptionSuffix); }
inline std::string CardButton(int n) { return PlayerName(n) + std::string(kCardButtonSuffix); }

}  // namespace game::player_setup_config
