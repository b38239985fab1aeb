#pragma once
// Configuration of the card actions: the cards whose steps these actions
// serve (each bound to a catalogue card by its role), worker state texts,
// hint and object names, move-text pieces, status markers, log and debug
// texts and sound events. The texts the rules engine reads or writes are
// its own literals.
#include <string_view>

#include "game/controller/actions/card_roles.h"
#include "game/records/card_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "rules/actions/move_text_literals.h"

namespace game::config::card_actions {

// The card roles and hint names these actions share with the others.
using roles::kPassHint;
using roles::kOtherWorkerPassHint;
using roles::kPassPromptChoicesHint;
using roles::kPassPromptOfferHint;
using roles::kPassCounterStepHint;
using roles::kPassGroupStepHint;
using roles::kPassRecordedWorkerHint;
using roles::kPassTwoWorkerStepHint;
using roles::kStepChoiceHint;
using roles::kStepChoiceArmedHint;
using roles::kCardActionHint;
using roles::kCellSelectionHint;
using roles::kSpecialMoveHint;
using roles::kSpecialMoveOfferHint;
using roles::kBuildFirstTapHint;
using roles::kSecondMoveTapHint;
using roles::kEdgePlacementHint;
using roles::kFlagStepHint;
using roles::kZonePromptHint;
using roles::kMarkerPromptHint;
using roles::kPassCard;
using roles::kCounterCard;
using roles::kOtherWorkerStepCard;
using roles::kHandOverCard;
using roles::kQueuedStepCard;
using roles::kSecondBuildCard;

// --- the cards, by the role their steps play here ---
// A player holding this card makes the others take queued card steps.
// Its second step is taken by the other worker.
// A special step with two hint layouts.
inline constexpr cards::CardId kSpecialStepCard = cards::BonusClearCard;
// Optional second build (counter A), counter-B build charges, counter C.
inline constexpr cards::CardId kBuildChargeCard = cards::StackSecondBuildCard;
inline constexpr cards::CardId kCounterCStepCard = cards::DomeAnyLevelCard;
// Passes by spending; the hand-over card.
// Removes lower neighbouring opponents through a list of worker actions.
inline constexpr cards::CardId kMoveListCard = cards::LowerTargetCard;
// Per-player counter card; one-time panel card (block or dome); special
// moves A/B (counters A, B); special builds C/D with recorded cells.
inline constexpr cards::CardId kCounterStepCard = cards::TurnValueCard;
inline constexpr cards::CardId kPanelPowerCard = cards::SpendHintCard;
inline constexpr cards::CardId kSpecialMoveCard = cards::SpecialEntryCard;
inline constexpr cards::CardId kRecordedBuildCard = cards::BuildUnderSelfCard;
// Two-step card of both workers; the counter card of short action B.
inline constexpr cards::CardId kBothWorkersCard = cards::WorkerSequenceCard;
// Second move armed at the turn start.
inline constexpr cards::CardId kSecondMoveCard = cards::SameLevelSecondMoveCard;
using roles::kGroupStepCard;
// One-time step of either worker.
inline constexpr cards::CardId kEitherWorkerCard = cards::NoReselectCard;
// Optional second build on the first build's cell.
inline constexpr cards::CardId kSameCellBuildCard = cards::InnerSecondBuildCard;
// Extra move after building (armed twice).
inline constexpr cards::CardId kExtraMoveCard = cards::ToggleHintCard;
// Places a worker on an edge cell later.
inline constexpr cards::CardId kEdgePlacementCard = cards::OneCellActionCard;
// Armed step with the card panel; a cell step with two label texts; a card
// move step of 16-character texts; a dome build offer; every worker steps.
inline constexpr cards::CardId kArmedStepCard = cards::AdjacentPlacementCard;
inline constexpr cards::CardId kCellStepCard = cards::SelfBuildUndoPanelCard;
inline constexpr cards::CardId kCardMoveCard = cards::ExtraBuildAnyCellCard;
inline constexpr cards::CardId kDomeOfferCard = cards::DomeOnlyNearCard;
inline constexpr cards::CardId kAllWorkersCard = cards::TurnFlagCard;
// Candidate markers: opponents' neighbours, the edge ring, ground cells next
// to level-2 workers, refused steps; workers of the transparent card do not
// block the opponents' neighbour markers.
inline constexpr cards::CardId kOpponentNeighbourMarkerCard = cards::HighestWorkerCard;
inline constexpr cards::CardId kEdgeRingMarkerCard = cards::PerimeterGuardCard;
inline constexpr cards::CardId kLevelTwoNeighbourMarkerCard = cards::LinkedTokenCard;
inline constexpr cards::CardId kRefusedStepMarkerCard = cards::ForcedApproachCard;
inline constexpr cards::CardId kTransparentCard = cards::TransparentWorkersCard;
// The set-up cards: a zone over four cells, a marker on one cell.
inline constexpr cards::CardId kZoneCard = cards::WinCellClaimCard;
inline constexpr cards::CardId kMarkedCellCard = cards::PlaceNextCard;

// --- worker states ---
using namespace worker_states;  // the worker states, shared
// Not listed: a worker that takes no step, a target, an exempt worker.
inline constexpr std::string_view kWorkerStateTarget = "WorkerTarget";
inline constexpr std::string_view kWorkerStateExempt = "WorkerExempt";

// --- move texts, as the rules engine writes them ---
// Ends an optional extra step without taking it.
inline constexpr std::string_view kPassMoveText = rules::texts::kNoCellText;
inline constexpr std::string_view kBuildBlockPrefix = rules::texts::kBlockPrefix;
// The block and dome builds a one-time panel card offers.
inline constexpr std::string_view kPanelBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kPanelDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kMoveSeparator = config::kMoveSeparator;
inline constexpr std::string_view kBuildSeparator = config::kBuildSeparator;
// One-character lead of the short step texts.
inline constexpr std::string_view kShortSeparator = rules::texts::kMarkSeparator;
// The token at characters 8-12 of a 16-character card move text.
inline constexpr std::string_view kCardMoveToken = "using";  // inside the build-with-worker separator
inline constexpr std::size_t kCardMoveTextLength = 16;
inline constexpr std::size_t kCardMoveTokenAt = 8;
// Between x and y of a cell key.
inline constexpr std::string_view kCoordSeparator = ",";

// --- status markers looked for in the match's status text (phase texts of
// the rules engine) ---
inline constexpr std::string_view kStatusMarkerCardStep = "to make an extra move";
inline constexpr std::string_view kStatusMarkerCard03 = "to make a leading move";
inline constexpr std::string_view kStatusMarkerCard28 = "to move an opposing worker";
inline constexpr std::string_view kStatusMarkerCard58 = "to build again";
inline constexpr std::string_view kStatusMarkerMoveOrBuild = "to move or build";

// --- hints (children of the hint container) ---

// --- scene objects ---
inline constexpr std::string_view kPanelIndicatorObjectName = config::kCardIndicatorObjectName;
inline constexpr std::string_view kZoneObjectName = "Zone";
inline constexpr std::string_view kCellMarkerObjectName = "CellMarker";

// --- log and debug texts (the status lead and the line tail are the shared
// config::kLogStatusLead and config::kLogLineTail) ---
inline constexpr std::string_view kLogPrefixCardStepEnds = "card step ends: ";
inline constexpr std::string_view kLogPrefixCellStepEnds = "cell step ends: ";
inline constexpr std::string_view kLogPrefixQueuedPass = "queued step passes: ";
inline constexpr std::string_view kLogPrefixSpecialStepEnds = "special step ends: ";
inline constexpr std::string_view kLogPrefixPassCounterStep = "charge step passes: ";
inline constexpr std::string_view kDebugOptionalStepDeclined = "card step: the optional step is declined";
inline constexpr std::string_view kDebugActionDAdvance = "card step: the turn goes on";
inline constexpr std::string_view kDebugActionDPanel = "card step: the player panel is shown again";
inline constexpr std::string_view kDebugActionPPanel = "edge placement: the player panel is shown again";
inline constexpr std::string_view kDebugMoveListEmpty = "move list: no worker to act on";
inline constexpr std::string_view kDebugActionCCard40End = "card step: only the pass is left";
inline constexpr std::string_view kDebugQueuedStepPanel = "card step: the panel of the queued step";
inline constexpr std::string_view kNoRelayText = "No connection to the match: the step was not sent.";
inline constexpr std::string_view kNoRelayLog = "card actions: no local relay, the step is not sent: ";
inline constexpr std::string_view kRefusedLog = "card actions: refused from the network: ";

// --- sounds (event paths) ---
inline constexpr std::string_view kWorkerSwitchSound = "event:/Match/WorkerSwitch";
inline constexpr std::string_view kActionFSound = "event:/Match/CardArmed";
inline constexpr std::string_view kPerimeterGuardMarkerSound = "event:/Match/MarkerEdge";
inline constexpr std::string_view kLinkedTokenMarkerSound = "event:/Match/MarkerGround";
inline constexpr std::string_view kForcedApproachMarkerSound = "event:/Match/MarkerRefused";

// --- card panel texts ---
inline constexpr std::string_view kBuildBlockPanelText = "Build a block";
inline constexpr std::string_view kBuildDomePanelText = "Build a dome";
inline constexpr std::string_view kBuildBlockOrDomePanelText = "Build a block or a dome";
inline constexpr std::string_view kActionPPanelText = "Bring a worker onto an edge cell";

// --- stored-key parts of the computer's mode ---
inline constexpr std::string_view kComputerModeKeySuffix = ".mode";

}  // namespace game::config::card_actions
