#pragma once
// Configuration texts of online play: the relay's log texts and object
// names, the stored keys and the texts a peer may send.
#include <array>
#include <string_view>

#include "app/pref_names.h"
#include "app/manager/app_manager_config.h"
#include "game/names/scene_names.h"

namespace game::config::online {

inline constexpr std::string_view kRelayStartLog = "Relay ready";

// The pre-match exchange of a private match (protected store): the variant
// the creator chose on the variant screen, the one the relay assigned to the
// joiner; the match start-up takes the seat order from them.
inline constexpr std::string_view kOwnVariantKey = "online.variant.own";
inline constexpr std::string_view kAssignedVariantKey = "online.variant.assigned";
inline constexpr std::string_view kSharedStatusKey = "online.status.shared";
inline constexpr std::string_view kWaitingVariant = "variant.first";
inline constexpr std::string_view kChoosingVariant = "variant.second";
inline constexpr std::string_view kStatusWaiting = "status.waiting";
inline constexpr std::string_view kStatusReady = "status.ready";

// The variant screen: a child of the canvas object.
inline constexpr std::string_view kCanvasObjectName = "Canvas";
inline constexpr std::string_view kVariantScreenName = "VariantChoiceScreen";

// The heads-up display's object.
inline constexpr std::string_view kHudObjectName = "PlayerHud";

// ShowCardInfo: the card panels' holder and its two children, the log
// lines and the panel text around the rating.
inline constexpr std::string_view kCardPanelHolderName = "CardPanels";
inline constexpr std::array<std::string_view, 2> kCardPanelNames = {"CardPanelFirst", "CardPanelSecond"};
inline constexpr std::string_view kRatingLogPrefix = "Rating of seat ";
inline constexpr std::string_view kNameLogPrefix = "Name of seat ";
inline constexpr std::string_view kLogSeparator = ": ";
inline constexpr std::string_view kRatingOpen = " (";
inline constexpr std::string_view kRatingClose = ")";

// The name option list B's entry without a catalogue card carries.
inline constexpr std::string_view kOptionBBlankName = "Blank";

// The mark point's height above the building, added in this order: the
// mark's own rise, then the clearance every such point keeps.
inline constexpr float kMarkRise = 5.0f;
inline constexpr float kMarkClearance = 0.2f;

}  // namespace game::config::online

namespace game::config::matchmaker {

// Stored settings of the online flow (second protected store unless plain).
inline constexpr std::string_view kFindRequestKey = "online.find";
inline constexpr std::string_view kFindRequested = "requested";
inline constexpr std::string_view kFindTaken = "taken";
inline constexpr std::string_view kPrivateRoleKey = "online.privateRole";
inline constexpr std::string_view kCreator = "creator";
inline constexpr std::string_view kJoiner = "joiner";
inline constexpr std::string_view kPrivateCodeKey = "online.privateCode";
// The role a person took on the role screen for a public match: the host
// value (this device makes the match), the client value (it joins one
// another device hosts), or empty (the finder decides by the list).
inline constexpr std::string_view kAskedRoleKey = "online.askedRole";
inline constexpr std::string_view kPlayerNameKey = "online.playerName";
// The game mode the screens read (the set-up and variant screens, the card
// panel): the finder writes the same key and value.
inline constexpr std::string_view kGameModeKey = app::AppManagerConfig::GameModeKey;
inline constexpr std::string_view kOnlineGameMode = app::AppManagerConfig::OnlineModeValue;
inline constexpr std::string_view kCodeNotFoundKey = "online.codeNotFound";
inline constexpr std::string_view kStartRequestKey = "online.start";
inline constexpr std::string_view kStartValue = "start";
inline constexpr std::string_view kDoneValue = "done";
// The online game-mode flag: on for the online match the finder starts.
inline constexpr std::string_view kOnlineMatchKey = app::prefs::kOnlineModeFlagKey;
// The match controller's play mode of an online match (anything but its
// offline value); written at the online start.
inline constexpr std::string_view kOnlinePlayMode = "online";
inline constexpr std::string_view kRandomSeatKey = app::prefs::kRandomSeatKey;
inline constexpr std::string_view kPlatformReportKey = "online.platformReport";
inline constexpr std::string_view kSetupSwitchAKey = "online.setupA";
inline constexpr std::string_view kSetupSwitchBKey = "online.setupB";
inline constexpr std::string_view kOfflinePlayerCountKey = "match.playerCount";
inline constexpr std::string_view kOnlinePlayerCountKey = "online.playerCount";
inline constexpr std::string_view kPreMatchKey = "online.preMatch";
inline constexpr std::string_view kYes = "yes";
inline constexpr std::string_view kNo = "no";
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kDefaultRatingText = "1500";
// The player name when nobody is signed in.
inline constexpr std::string_view kDefaultPlayerName = "Player";
// Plain preferences.
inline constexpr std::string_view kMenuReturnKey = app::prefs::kBackgroundSearchKey;
inline constexpr std::string_view kSoundSwitchKey = app::prefs::kSoundSwitchKey;
// The sound panel's volumes.
inline constexpr std::string_view kEffectsVolumeKey = app::AppManagerConfig::SoundVolumeKey;
inline constexpr std::string_view kMusicVolumeKey = app::AppManagerConfig::MusicVolumeKey;
inline constexpr std::string_view kWinBalanceKey = "online.winBalancePlain";

// Scenes.
inline constexpr std::string_view kPreMatchScene = scenes::kOnlineSceneName;
inline constexpr std::string_view kOnlineMatchScene = scenes::kOnlineMatchSceneName;
inline constexpr std::string_view kMatchScene = "Match";

// Match names: a private name is version + separator + a digest of the
// code (the code itself never stands in a listed name); a public name is
// version + player name + the rating marker (ending in the four-character
// rating tag) + the rating.
inline constexpr std::string_view kPrivateSeparator = "#priv#";
inline constexpr std::string_view kPrivateTag = "#priv";
inline constexpr std::string_view kRatingMarker = " ~elo:";
inline constexpr std::string_view kRatingTag = "elo:";

// The pairing sound, the menu music objects and their parameter.
inline constexpr std::string_view kPairingSound = "event:/UI/Pairing";
inline constexpr std::array<std::string_view, 3> kMatchMusicObjects = {"MatchMusicA", "MatchMusicB", "MatchMusicC"};
inline constexpr std::string_view kMusicParameter = "intensity";
inline constexpr std::string_view kMenuMusicObject = "MenuMusic";

inline constexpr int kDefaultRating = 1500;
inline constexpr int kLowestRating = 300;
inline constexpr int kRatingWindow = 200;
inline constexpr double kOpponentTimeoutSeconds = 30.0;
inline constexpr std::string_view kNoAddress = "127.0.0.1";

}  // namespace game::config::matchmaker

namespace game::config::lobby {

inline constexpr std::string_view kCreateRequestKey = "lobby.create";
inline constexpr std::string_view kCreateValue = "create";
inline constexpr std::string_view kCreatedValue = "created";
inline constexpr std::string_view kListRequestKey = "lobby.list";
inline constexpr std::string_view kListValue = "list";
inline constexpr std::string_view kListedValue = "listed";
inline constexpr std::string_view kJoinRequestKey = "lobby.join";
inline constexpr std::string_view kJoinValue = "join";
inline constexpr std::string_view kJoiningValue = "joining";
inline constexpr std::string_view kSelectedEntryKey = "lobby.selected";
inline constexpr std::string_view kEntryPrefix = "lobby.entry";
inline constexpr std::string_view kNameSuffix = ".name";
inline constexpr std::string_view kIdSuffix = ".id";
inline constexpr std::string_view kSizeSuffix = ".size";
inline constexpr std::string_view kHostRequestKey = "lobby.host";
// Names: player name + marker + rating; each marker holds the player-count
// tag (prefix + count + suffix) and ends with the rating tag.
inline constexpr std::string_view kCountPrefix = "[";
inline constexpr std::string_view kCountSuffix = "p]";
inline constexpr std::string_view kTwoPlayerMarker = " [2p] ~elo:";
inline constexpr std::string_view kThreePlayerMarker = " [3p] ~elo:";
inline constexpr std::string_view kLobbyScene = "Lobby";
inline constexpr std::string_view kMenuScene = scenes::kMenuSceneName;
inline constexpr int kRatingWindow = 199;  // inclusive

}  // namespace game::config::lobby
