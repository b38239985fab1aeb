#pragma once
// Configuration texts of online play: the relay's log texts and object
// names, the stored keys and the texts a peer may send.
#include <array>
#include <string_view>

namespace game::config::online {

inline constexpr std::string_view kRelayStartLog = "Relay ready";

// The pre-match exchange of a private match (protected store).
inline constexpr std::string_view kAssignedVariantKey = "online.variant.assigned";
inline constexpr std::string_view kSharedStatusKey = "online.status.shared";
inline constexpr std::string_view kVariantA = "variant.first";
inline constexpr std::string_view kVariantB = "variant.second";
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

// SetToggleByName: the interface root, its panel, and the one toggle a peer
// may set.
inline constexpr std::string_view kToggleRootName = "InterfaceRoot";
inline constexpr std::string_view kTogglePanelName = "SettingsPanel";
inline constexpr std::string_view kMirroredToggleName = "HintToggle";

// The name option list B's entry without a catalogue card carries.
inline constexpr std::string_view kOptionBBlankName = "Blank";

// The mark point's height above the building (added in this order).
inline constexpr float kMarkHeightA = 5.0f;
inline constexpr float kMarkHeightB = 0.2f;

}  // namespace game::config::online
