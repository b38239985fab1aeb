#pragma once
// Configuration of the match presentation: object names, hint names, the
// texts of the prompts and labels, the music parameters and the stored keys
// the presentation reads or writes.
#include <array>
#include <string_view>

#include "app/pref_names.h"

#include "game/names/shared_texts.h"

#include "rules/actions/move_text_literals.h"

namespace game::config {

inline constexpr std::string_view kHintContainerName = "HintPanel";
inline constexpr std::string_view kBoardRootName = "Board";
inline constexpr std::string_view kParticleEffectName = "MatchParticles";
// The label child of a hint, and the second child name of the one hint whose
// label sits deeper.
inline constexpr std::string_view kHintLabelChild = "Label";
inline constexpr std::string_view kDeeperHintLabelChild = "Caption";

// The hints of the panel, in layout order.
inline constexpr std::array<std::string_view, 27> kHintPanelOrder = {
    "HintUndo",     "HintPass",      "HintCard",      "HintDirection", "HintCell",     "HintFinish",
    "HintResign",   "HintResigned",  "HintTimeUp",    "HintConnect",   "HintOffline",  "HintFound",
    "HintRating",   "HintWins",      "HintLosses",    "HintLevel",     "HintDraw",     "HintLossesB",
    "HintSeconds",  "HintOfflineB",  "HintMinutes",   "HintNoMove",    "HintOneMove",  "HintLineEnd",
    "HintThinking", "HintTapBoard",  "HintClaimed",
};

// The 26 hints labelled by the presentation set-up and the text entry each
// receives, in order. The second entry's label is under kDeeperHintLabelChild.
struct HintLabel {
  std::string_view hint;
  int entry;
};
inline constexpr std::array<HintLabel, 26> kHintLabels = {{
    {"HintCard", 24},    {"HintTimeUp", 18},   {"HintDirection", 25}, {"HintCell", 26},     {"HintFinish", 27},
    {"HintResign", 28},  {"HintResigned", 29}, {"HintConnect", 30},   {"HintUndo", 18},     {"HintOffline", 31},
    {"HintFound", 32},   {"HintRating", 33},   {"HintWins", 34},      {"HintLosses", 35},   {"HintLevel", 36},
    {"HintSeconds", 37}, {"HintDraw", 21},     {"HintLossesB", 36},   {"HintMinutes", 38},  {"HintOfflineB", 32},
    {"HintClaimed", 39}, {"HintNoMove", 40},   {"HintOneMove", 41},   {"HintLineEnd", 42},  {"HintThinking", 19},
    {"HintTapBoard", 43},
}};
inline constexpr std::size_t kSecondChildHint = 1;
// The hint whose label the claimed-cells toggle rewrites (the one given
// entry 39), and its two texts.
inline constexpr std::string_view kClaimedCellsHint = "HintClaimed";
inline constexpr std::string_view kClaimedHiddenText = "Show claimed cells";
inline constexpr std::string_view kClaimedShownText = "Hide claimed cells";

// The hints the match set-up hides (25 of them).
inline constexpr std::array<std::string_view, 25> kSetupHiddenHints = {
    "HintUndo",    "HintPass",    "HintCard",     "HintDirection", "HintCell",    "HintFinish",  "HintResign",
    "HintResigned", "HintTimeUp", "HintConnect",  "HintOffline",   "HintFound",   "HintRating",  "HintWins",
    "HintLosses",  "HintLevel",   "HintDraw",     "HintLossesB",   "HintSeconds", "HintOfflineB", "HintMinutes",
    "HintNoMove",  "HintOneMove", "HintThinking", "HintClaimed",
};

inline constexpr std::string_view kToggleHintMark = "Mark";

// The status-text marker that makes the hint column follow the rules state.
inline constexpr std::string_view kHintSideMarker = "[swap]";
// The device generation with the narrower column.
inline constexpr int kNarrowDeviceGeneration = 39;

// Icon operations.
inline constexpr std::string_view kCornerIconTag = "CornerIcon";
inline constexpr std::string_view kCornerIconName = "CornerIcon";
inline constexpr std::string_view kCounterIconTag = "CounterIcon";
inline constexpr std::string_view kCounterIconPrefix = "Counter";
inline constexpr std::string_view kCounterIconMiddle = "_";
inline constexpr int kCounterScaleCard = 26;

// Worker models under the board root: prefix, player, separator, slot.
inline constexpr std::string_view kWorkerModelPrefix = "Worker";
inline constexpr std::string_view kWorkerModelSeparator = "_";

// Music: the sound switch and volume, the four parameters and the mode texts.
inline constexpr std::string_view kSoundSwitchKey = app::prefs::kSoundSwitchKey;
inline constexpr std::string_view kSoundOnValue = app::prefs::kTrue;
inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kMusicParameterOne = "Stage";
inline constexpr std::string_view kMusicParameterTwo = "Intensity";
inline constexpr std::string_view kMusicParameterThree = "Victory";
inline constexpr std::string_view kMusicParameterFour = "Defeat";
inline constexpr std::string_view kMusicModeTextOne = "music: calm ending";
inline constexpr std::string_view kMusicModeTextTwo = "music: tense ending";
inline constexpr std::string_view kMusicWonLine = "music: match won";
inline constexpr std::string_view kMusicLostLine = "music: match lost";

// The tutorial's script, in the rules engine's texts: 23 distinct texts in
// order of first use (four placements, then moves and builds in turn, the
// first player's last move a win).
inline constexpr std::array<std::string_view, 23> kScriptedMoves = {
    "d1", "b3", "e3", "c2", "b3->a4", "blok:a3", "e3->e4", "blok:d3", "a4->b3", "blok:b4", "e4->e3", "blok:d4",
    "blok:c3", "blok:e4", "b3->c3", "e3->d3", "c3->d4", "d3->e3", "d1->d2", "blok:e2", "e3->e2", "blok:e1", "d4->e4",
};
// The sequence, as indices into kScriptedMoves (33 moves).
inline constexpr std::array<int, 33> kScriptedSequence = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                          11, 4,  9,  6,  11, 8,  12, 10, 13, 14, 9,
                                                          15, 13, 16, 12, 17, 13, 18, 19, 20, 21, 22};

// The head of the prompt line: the player's name, a computer's level and
// the player's number, then what the player does ("Ann (player 1): build").
inline constexpr std::string_view kPromptSeparator = " ";
inline constexpr std::string_view kPromptMiddle = " (player ";
// The head for a player without a name, or named by the default that is
// the seat's own label ("Player 1: build").
inline constexpr std::string_view kPromptUnnamed = kSeatLabelPrefix;
inline constexpr std::string_view kPromptClosing = ")";
inline constexpr std::string_view kHandOverOffline = " (handed over)";
inline constexpr std::string_view kHandOverOnline = " (handed over, ";
inline constexpr std::string_view kRatingOpening = " (";
inline constexpr std::string_view kLevelKeySuffix = ".level";
inline constexpr std::array<std::string_view, 5> kLevelTexts = {"0", "1", "2", "3", "4"};
inline constexpr std::array<std::string_view, 6> kLevelDisplayTexts = {
    "[computer, easy]", "[computer, fair]", "[computer, good]", "[computer, strong]", "[computer, expert]",
    "[computer]",
};

// The text pair replaced in a stored choice (kCardKeyFirst, kCardKeySecond)
// before the card is looked up.
inline constexpr std::string_view kCardChoiceFrom = "_";
inline constexpr std::string_view kCardChoiceTo = " ";

// The countdown suffixes.
inline constexpr std::string_view kCountdownSingular = " second";
inline constexpr std::string_view kCountdownPlural = " seconds";

// The one-character prefix of a prefixed one-cell action (shared with the
// player actions' query).
inline constexpr std::string_view kOneCellActionPrefix = rules::texts::kMarkSeparator;

}  // namespace game::config
