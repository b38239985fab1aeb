#pragma once
// Configuration of the after-step handler (the cell selection handler and its
// three roads) and of the pass that resumes a queued card step: the cards
// whose rules it follows, the worker states it gives, the hints it shows, the
// status-text markers it looks for in the rules engine's status line, and its
// log and debug texts.
#include <string_view>

#include "game/controller/actions/card_roles.h"
#include "game/records/card_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "rules/actions/move_text_literals.h"

namespace game::handler {

// The card roles and hint names these actions share with the others.
using config::roles::kOtherWorkerPassHint;
using config::roles::kPassPromptChoicesHint;
using config::roles::kPassPromptOfferHint;
using config::roles::kPassCounterStepHint;
using config::roles::kPassGroupStepHint;
using config::roles::kPassRecordedWorkerHint;
using config::roles::kPassTwoWorkerStepHint;
using config::roles::kStepChoiceHint;
using config::roles::kStepChoiceArmedHint;
using config::roles::kCardActionHint;
using config::roles::kCellSelectionHint;
using config::roles::kSpecialMoveHint;
using config::roles::kSpecialMoveOfferHint;
using config::roles::kCommitHint;
using config::roles::kHumanTypeCard;
using config::roles::kOtherWorkerStepCard;
using config::roles::kHandOverCard;
using config::roles::kTwoStepCard;
using config::roles::kQueuedStepCard;
using config::roles::kSecondBuildCard;
using config::roles::kPassCard;
using config::roles::kCounterCard;

// --- the cards, by the part each plays in the handler ---
// Existing controller cards where the role is the same card.
inline constexpr cards::CardId kStepChoiceCard = cards::ToggleHintCard;      // pass or special step after a step
inline constexpr cards::CardId kExtraTargetsCard = cards::HoldNearCard;      // opens extra after-turn targets
inline constexpr cards::CardId kPushDownCard = cards::LowerTargetCard;       // the move list of pushes
inline constexpr cards::CardId kRemoveHigherCard = cards::HigherTargetCard;  // removes a higher worker
inline constexpr cards::CardId kStackBuildCard = cards::StackSecondBuildCard;  // second build on the first cell
inline constexpr cards::CardId kInnerSecondBuildCard = cards::InnerSecondBuildCard;  // a further build off the edge
inline constexpr cards::CardId kFlaggedStepCard = cards::TurnValueCard;      // one-cell step of both workers
inline constexpr cards::CardId kWorkerRelayCard = cards::WorkerSequenceCard;  // the other worker goes on
inline constexpr cards::CardId kOneCellCard = cards::OneCellActionCard;
inline constexpr cards::CardId kCellChoiceCard = cards::SelfBuildUndoPanelCard;  // a chosen cell step
inline constexpr cards::CardId kNoResignMessageCard = cards::NoResignMessageCard;
inline constexpr cards::CardId kTargetMarkCard = cards::TargetHintCard;      // after-turn step on a level 2 cell
inline constexpr cards::CardId kSpendStepCard = cards::SpendHintCard;        // once-per-match special step
inline constexpr cards::CardId kSpecialBuildCard = cards::SelfBuildCombinedCellCard;  // special build series
using config::roles::kGroupStepCard;
inline constexpr cards::CardId kSpecialMoveCard = cards::BonusClearCard;     // special move with a dome
inline constexpr cards::CardId kSwitchStepCard = cards::WorkerSwitchStepCard;  // switch to the other worker
inline constexpr cards::CardId kAfterBuildStepCard = cards::SameLevelSecondMoveCard;  // up to four counted steps
inline constexpr cards::CardId kTargetListCard = cards::SpecialEntryCard;    // targets named in the texts
inline constexpr cards::CardId kWorkerHandOverCard = cards::NoReselectCard;  // second move armed
// Catalogue cards that the controller's other rules do not name.
inline constexpr cards::CardId kDomeToggleCard = cards::DomeAnyLevelCard;     // a build may be a dome (the commit toggle)
inline constexpr cards::CardId kLinkedTokensCard = cards::LinkedTokenCard;   // collects linked cells, counter of steps
inline constexpr cards::CardId kDomeBuildCard = cards::ShortActionCard;      // a further build that counts as a dome
inline constexpr cards::CardId kAfterTurnBuildCard = cards::ExtraBuildAnyCellCard;  // an after-turn step
inline constexpr cards::CardId kTokenDropCard = cards::TokenDropCard;      // drops up to three tokens
inline constexpr cards::CardId kOptionListBCard = cards::OptionListBCard;    // draws from option list B

// --- worker states (the listed states of the piece's selection, and idle) ---
using namespace worker_states;  // the worker states, shared

// --- hints of the hint panel ---
inline constexpr std::string_view kCommitToggleName = "Toggle";

// --- the rules engine's texts ---
// Declines a card's optional step: the rules engine's go-on text.
inline constexpr std::string_view kPassMoveText = rules::texts::kNoCellText;
inline constexpr std::string_view kResignMoveText = config::kResignText;
inline constexpr std::string_view kShortSeparator = rules::texts::kMarkSeparator;
inline constexpr std::string_view kBuildBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kBuildDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kExtraStepPrefix = rules::texts::kHighRemovalPrefix;
inline constexpr std::string_view kMoveSeparator = rules::texts::kStepSeparator;
inline constexpr std::string_view kPanelBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kPanelDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kTargetListToken = rules::texts::kPushSeparator;
// Status-line markers (phase texts of the rules engine's status line).
inline constexpr std::string_view kStatusMarkerCardStep = "to place a worker";
inline constexpr std::string_view kStatusMarkerCard58 = "may build";
inline constexpr std::string_view kStatusMarkerMoveAgain = "to move again";
inline constexpr std::string_view kStatusMarkerBuildAgain = "to build again";
inline constexpr std::string_view kStatusMarkerExtraMove = "to make an extra move";

// --- panel texts of the switch step ---
inline constexpr std::string_view kPromptPlaceholder = "Build or add a dome";
inline constexpr std::string_view kSpecialMovePanelText = "Special move";
inline constexpr std::string_view kPromptWordBuild = "Build";

// --- log lines: prefix + text + status lead + status + tail ---
inline constexpr std::string_view kLogStatusLead = config::kPassStepLogSeparator;
inline constexpr std::string_view kLogLineTail = config::kLogLineTail;
inline constexpr std::string_view kComputerLogPrefix = config::kComputerLabel;
inline constexpr std::string_view kComputerLogMoveLead = ": ";
inline constexpr std::string_view kResignLogText = config::kResignLogText;
inline constexpr std::string_view kLogPrefixPassCounterStep = "pass (counter): ";
inline constexpr std::string_view kLogPrefixAutoPass = "pass (only move): ";
// The end of the step the rules engine offers beside a card's optional extra,
// played when the turn ends without the extra.
inline constexpr std::string_view kEndOfStepText = rules::texts::kNoCellText;
inline constexpr std::string_view kLogPrefixEndOfStep = "done (extra declined): ";
inline constexpr std::string_view kLogPrefixQueuedPass = "pass (queued step): ";
inline constexpr std::string_view kLogPrefixPassExtraStep = "pass (extra step): ";
inline constexpr std::string_view kLogPrefixPassCellStep = "pass (cell step): ";
inline constexpr std::string_view kLogPrefixPassSpecialStep = "pass (special step): ";

// The token drop sound.
inline constexpr std::string_view kTokenDropSound = "event:/board/token_drop";
// The message action of the "another step would not lose" message.
inline constexpr std::string_view kMessageActionAlternative = "alternative";

// --- debug-log lines ---
inline constexpr std::string_view kDebugDeferPanel = "after-step: deferred, the acting player's panel is shown";
inline constexpr std::string_view kDebugNoPushTurnEnds = "after-step: no push to make, the turn ends";
inline constexpr std::string_view kDebugOptionDrawAdvance = "after-step: option drawn, the same player goes on";
inline constexpr std::string_view kDebugActingPanel = "after-step: queued step, the acting player's panel is shown";
inline constexpr std::string_view kDebugTurnEndPanel = "after-step: turn end, the player panel is shown";
inline constexpr std::string_view kDebugTurnEndAdvance = "after-step: the turn ends";
inline constexpr std::string_view kDebugForcedResign = "after-step: only the resignation is left";
inline constexpr std::string_view kDebugResignNoAlternative = "after-step: no other step avoids the resignation";
inline constexpr std::string_view kDebugResignAlternative = "after-step: another step would not have lost";
inline constexpr std::string_view kDebugResignAfterHandover = "after-step: the other worker cannot move";
inline constexpr std::string_view kDebugSwitchUnavailable = "after-step: no switch to the other worker";
inline constexpr std::string_view kDebugSecondBuildRefused = "after-step: no second build on that cell";
inline constexpr std::string_view kDebugOnlyPassAdvance = "after-step: only the pass is left, the turn ends";
inline constexpr std::string_view kDebugQueuedPassActingPanel = "queued pass: the acting player's panel is shown";
inline constexpr std::string_view kDebugQueuedPassNextActingPanel =
    "queued pass: the next acting player's panel is shown";
inline constexpr std::string_view kDebugQueuedPassTurnEndPanel = "queued pass: turn end, the player panel is shown";
inline constexpr std::string_view kDebugActionCTurnEnd = "queued pass: the turn ends";
inline constexpr std::string_view kDebugActionCHandedOn = "queued pass: the turn was handed on by the resumed step";
inline constexpr std::string_view kNoRelayLog = "No local relay: the action is not sent and nothing waits for it";
// What the player is told when an online action cannot be sent.
inline constexpr std::string_view kNoRelayMessage = "Not connected: the move could not be sent. Please try again.";

}  // namespace game::handler

namespace game::handler {
// The object that carries the panels' card-step indicator.
inline constexpr std::string_view kPanelIndicatorObjectName = config::kCardIndicatorObjectName;
}  // namespace game::handler
