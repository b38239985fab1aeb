#pragma once
// Texts and figures of the computer-move bridge.
#include <array>
#include <cstddef>
#include <string_view>

namespace game::bridge {

// The computer's modes, selecting levels 1, 4, 5, 6 and 7.
inline constexpr std::array<std::string_view, 5> kModes = {"Relaxed", "Steady", "Keen", "Sharp", "Relentless"};

// The longest a decision may take, in seconds: every mode but the strongest,
// and the strongest (level 7), whose own search alone is given longer.
inline constexpr double kDecisionSeconds = 1.0;
inline constexpr double kStrongestDecisionSeconds = 2.0;
inline constexpr int kStrongestLevel = 7;
// The share of the budget a decision aims at, leaving the rest for the
// search's last check of the clock and the work around the searches.
inline constexpr double kBudgetAim = 0.9;
// The shares of the time left: the ranked search before the probes, the
// first ask of a level that checks its choice (and the check), a step of the
// mover's own turn in a probe.
inline constexpr double kRankedSearchShare = 0.6;
inline constexpr double kFirstAskShare = 0.5;
inline constexpr double kTurnStepShare = 0.25;
// No search is bounded below this, so that each finishes its first depth.
inline constexpr double kShortestSearchSeconds = 0.05;
// The most probes that run side by side.
inline constexpr std::size_t kMaxProbeThreads = 4;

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
