#pragma once
// Configuration of the controller's legal-move queries, rule predicates,
// hints and board objects, move hints and card set-up: the pieces of move
// texts as the game side reads them, direction names, worker states, hint
// and object names, stored keys and log texts, and the cards these
// operations name by their role.
//
// The move-text pieces are the rules engine's own literals, so the game side
// reads exactly the texts the engine lists:
//   "c3"              one-cell action (a placement)
//   ":c3"             one-cell action of the short kind
//   "c3:c4"           two-cell action of the short kind
//   "c3<>c4"          two-cell action (swap, shift) by the worker on c3
//   "c3->c4"          move; longer moves chain further "->" steps
//   "c3->c4,c4=>d5"   move with a card step (the chain separator at 6)
//   "blok:c4", "dome:c4", optionally + " using " + the builder's cell
#include <array>
#include <string_view>

#include "game/controller/actions/card_roles.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/names/card_choice_names.h"
#include "rules/actions/move_text_literals.h"

namespace game::config {

// The card roles and hint names these actions share with the others.
using roles::kCommitHint;

// --- move-text pieces (kMoveSeparator is the turn outcome's) ---
// The two-character separator of the six-character two-cell actions.
inline constexpr std::string_view kPairSeparator = rules::texts::kPairSeparator;
// One character: the short one-cell and two-cell actions.
inline constexpr std::string_view kShortSeparator = rules::texts::kMarkSeparator;
// One character at position 6 of a move with a card step.
inline constexpr char kChainSeparator = rules::texts::kDefaultJoin[0];
// The build prefixes (five characters) and the builder's separator (seven).
inline constexpr std::string_view kBuildBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kBuildDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kBuilderSeparator = rules::texts::kSecondCellSeparator;
// Joins the two cells of a linked marker pair in a move text.
inline constexpr std::string_view kCoordSeparator = rules::texts::kContinuationSeparator;
// The five-character token of the sixteen-character card-move texts
// (characters 8 to 12 of a build text that names its builder).
inline constexpr std::string_view kCardMoveToken = "using";
inline constexpr std::size_t kCardMoveTokenAt = 8;
// The four corner cells a special entry is offered onto.
inline constexpr std::array<std::string_view, 4> kFixedCellNames = {"a1", "a5", "e1", "e5"};

// The eight steps around a cell, by the rules engine's names: (dx, dy) with
// dy counting rows upward.
struct DirectionName {
  std::string_view name;
  int dx;
  int dy;
};
inline constexpr std::array<DirectionName, 8> kDirectionNames = {{
    {"west", -1, 0},
    {"east", 1, 0},
    {"south", 0, -1},
    {"north", 0, 1},
    {"southwest", -1, -1},
    {"northwest", -1, 1},
    {"southeast", 1, -1},
    {"northeast", 1, 1},
}};
// The step of a direction's name; null for a text that names none.
constexpr const DirectionName* DirectionNamed(std::string_view name) {
  for (const DirectionName& d : kDirectionNames)
    if (d.name == name) return &d;
  return nullptr;
}

// NotationToCell's answer for a row that is not a digit (column -10, row 10),
// and IndexToCell's for no entry.
inline constexpr float kBadRowColumn = -10.0f;
inline constexpr float kBadRowRow = 10.0f;

// --- worker states that the move hints count for (one mapping, in
// worker_states.h) ---
using worker_states::kWorkerStateActive;
using worker_states::kWorkerStateMove;
using worker_states::kWorkerStateOtherWorkerStep;
using worker_states::kWorkerStateNeighbourAction;
// The rules engine's status text holds this while move hints are offered.
inline constexpr std::string_view kStatusMarkerHints = "to move";

// --- hints, board objects, indicators ---
// The hint panel is the interface root; the hints sit in its container.
inline constexpr std::string_view kHintPanelObjectName = kInterfaceRootName;
// The toggle under the commit hint that selects a dome build.
inline constexpr std::string_view kCommitToggleChild = "Toggle";
// The object with the two players' card indicators.
inline constexpr std::string_view kPanelIndicatorObjectName = kCardIndicatorObjectName;

// --- card set-up ---
inline constexpr std::string_view kRandomCardMarker = names::kRandomCardChoice;
inline constexpr std::string_view kPlayerTypeKey1 = "match.playerType1";
inline constexpr std::string_view kPlayerTypeKey2 = "match.playerType2";
// The second player's draw is tried this many times for a card compatible
// with the first player's; then the last draw is kept.
inline constexpr int kMaxCompatibleDraws = 50;
inline constexpr std::string_view kLogFixedCard1 = "card set-up: first player's card ";
inline constexpr std::string_view kLogFixedCard2 = "card set-up: second player's card ";
inline constexpr std::string_view kLogDrawnCard1 = "card set-up: first player drew ";
inline constexpr std::string_view kLogDrawnCard2 = "card set-up: second player drew ";
inline constexpr std::string_view kLogIncompatibleDraw = "card set-up: incompatible draw ";
inline constexpr std::string_view kLogKeptIncompatible = "card set-up: no compatible card drawn, keeping ";
inline constexpr std::string_view kLogNoDrawableCard = "card set-up: no card to draw, keeping ";
inline constexpr std::string_view kLogPoolSize = "card set-up: cards to draw from ";
inline constexpr std::string_view kLogDrawIndex = "card set-up: drawn index ";
inline constexpr std::string_view kLogCardSet = "card set-up: card in play ";
inline constexpr std::string_view kLogStoredChoices = "card set-up: stored choices ";
// The players box of the match log.
inline constexpr std::string_view kLogRuleLine = "+--------------------------------------------+\n";
inline constexpr std::string_view kSetupLogLabel1 = "| Player 1: ";
inline constexpr std::string_view kSetupLogLabel2 = "| Player 2: ";
// A third or later player's line: lead + number + tail.
inline constexpr std::string_view kSetupLogLabelLead = "| Player ";
inline constexpr std::string_view kSetupLogLabelTail = ": ";
inline constexpr std::string_view kSetupTypeLead = " (";
inline constexpr std::string_view kSetupTypeTail = ")";
inline constexpr std::string_view kFillerText = "                                             |";
inline constexpr std::string_view kLineBreakText = "\n";

// Scratch matches of the rule queries: maximum depth and agent time.
inline constexpr int kScratchMaxDepth = 2;
inline constexpr double kScratchAgentTime = 0.1;

}  // namespace game::config

namespace game::cards {

// The cards whose rules the queries read, by their role. Where the
// controller's card names already name the card, that constant is used.
//   moves of two steps, asked step by step:        ReturnBanCard
//   a second move on the same level:               SameLevelSecondMoveCard
//   walks along the edge, asked step by step:      PerimeterStepCard
//   a flagged walk of several steps:               FlaggedStepCard
//   the step of a queued extra worker:             ExtraWorkerCard (while PassStepCard is in play)
//   moves onto the transparent workers' cells:     TransparentWorkersCard
//   moves and builds across the edges:             EdgeWrapCard
//   only the lower worker may act:                 HighestWorkerCard
//   acts on lower / two-level-higher neighbours:   LowerTargetCard / HigherTargetCard
// LinkedTokenCard, LeapTargetCard, ShortActionCard, DomeAnyLevelCard,
// ExtraBuildAnyCellCard, SwapCard and JumpCard are in card_roles.h.
// The one-time card steps shown by the card indicators: the card and the
// flag (of CardRuleSaved) that says the step is spent.
//   DoubleClimbCard doubleClimbUsed, BonusClearCard panelBuildFirstSpent, TargetHintCard
//   cardFlags62, FlaggedStepCard flaggedStepUsed, SpendHintCard specialStepSpent,
//   AdjacentPlacementCard cardFlags45, OneCellActionCard cardFlags40,
//   SwapCard cardFlags48, TurnValueCard specialSeriesStarted, HigherTargetCard
//   cardFlags25.

}  // namespace game::cards
