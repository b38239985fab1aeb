#pragma once
// Texts and figures of the computer-move bridge.
#include <array>
#include <cstddef>
#include <string_view>

namespace game::bridge {

// The computer's modes, selecting levels 1, 4, 5, 6 and 7.
inline constexpr std::array<std::string_view, 5> kModes = {"Relaxed", "Steady", "Keen", "Sharp", "Relentless"};

// Parts of a player's power text (the rules engine's words): while a
// once-a-game power is ready the candidates that use it are tried out first;
// one already used adds no depth weight.
inline constexpr std::string_view kProbeMarker = "power ready";
inline constexpr std::string_view kWeightExemptMarker = "power used";

// Catalogue positions of the cards whose powers deepen the search.
inline constexpr std::array<int, 4> kHeavyCardPositions = {10, 13, 24, 46};
inline constexpr std::array<int, 17> kWeightedCardPositions = {3,  9,  11, 19, 21, 22, 25, 27, 28,
                                                                33, 38, 40, 42, 43, 47, 51, 55};
// The one weighted power without a catalogue card.
inline constexpr std::string_view kWeightedPowerWithoutCard = "Thorn";
// The second player's card that deepens the opening search.
inline constexpr std::size_t kOpeningBonusCardPosition = 63;

// What the agent answers when it has nothing to offer: no move text.
inline constexpr std::string_view kFallbackText = "no move";
// The most steps a probe follows the mover's turn.
inline constexpr int kMaxTurnSteps = 16;

// When the bridge goes, its searches are told to stop and each thread is
// waited for; a thread still running after this long is a fault (logged),
// and is still waited for, as it uses the bridge's matches.
inline constexpr double kStopWaitSeconds = 2.0;
inline constexpr std::string_view kStopWaitOverrun =
    "AI bridge: a background search did not stop in time after it was told to; still waiting for it";

// The rebuild of the matches.
inline constexpr int kResyncTries = 5;
inline constexpr std::string_view kKindOneCharacter = "1";
inline constexpr std::string_view kResyncLogPrefix = "Rebuilding the matches failed: ";
inline constexpr std::string_view kResyncLogSuffix = "";
inline constexpr std::string_view kResyncFailed = "AI bridge: the matches could not be rebuilt from the history";
inline constexpr std::string_view kResyncWhileSearching =
    "AI bridge: the matches are not rebuilt while the computer is still searching";
inline constexpr std::string_view kResyncWithoutMatch = "AI bridge: there is no controller match to rebuild from";

}  // namespace game::bridge
