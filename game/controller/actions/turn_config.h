#pragma once
// Configuration of the pass moves, the commit of a selected move, the turn
// advance and the turn start: the cards these steps treat apart, move texts,
// hint and object names, log and debug texts, sounds, settings keys and the
// achievements earned at a change of turn.
#include <array>
#include <cstddef>
#include <string_view>

#include "game/ai/ai_config.h"
#include "game/controller/actions/card_roles.h"
#include "game/names/outcome_config.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "game/records/card_names.h"
#include "match/game_match.h"
#include "rules/actions/move_text_literals.h"

namespace game::config {

// The card roles and hint names these actions share with the others.
using roles::kPassHint;
using roles::kPassPromptChoicesHint;
using roles::kPassPromptOfferHint;
using roles::kPassCounterStepHint;
using roles::kPassGroupStepHint;
using roles::kPassRecordedWorkerHint;
using roles::kPassTwoWorkerStepHint;
using roles::kStepChoiceHint;
using roles::kStepChoiceArmedHint;
using roles::kSpecialMoveHint;
using roles::kSpecialMoveOfferHint;
using roles::kSelectAllHint;
using roles::kCommitHint;
using roles::kResignHint;
using roles::kCounterCard;
using roles::kHandOverCard;
using roles::kTwoStepCard;
using roles::kHumanTypeCard;
using roles::kPassCard;
using roles::kOtherWorkerStepCard;

// --- cards, by what these steps do with them ---
// Human players are labelled with the plain card's text in log lines.
// Its holder's pass prompt plays the pass (and the undo takes it back too).
// Its holder's pass clears the dropped tokens first.
inline constexpr cards::CardId kTokenPassCard = cards::LinkedTokenCard;
// A special step that is passed or taken with its own move text.
inline constexpr cards::CardId kSpecialStepCard = cards::ExtraBuildAnyCellCard;
// A special move that spends the power and re-offers both workers.
inline constexpr cards::CardId kSpecialSpendCard = cards::ShortActionCard;
// A special move that records its use and re-offers the selected worker.
inline constexpr cards::CardId kSpecialReselectCard = cards::SameLevelSecondMoveCard;
// A special move that stops the worker's routines and hands over to worker 0.
inline constexpr cards::CardId kSpecialSwitchCard = cards::DomeOnlyNearCard;
// The optional step that PassTwoWorkerStep ends (its pass also deselects both workers).
inline constexpr cards::CardId kTwoWorkerPassCard = cards::PathAchievementCard;
// The optional step PassCounterStep ends, and the counter card.
// The optional step PassReturnStep ends.
inline constexpr cards::CardId kReturnStepCard = cards::OptionListBCard;
// The group step and the recorded-worker step that PassGroupOrRecordedStep ends.
using roles::kGroupStepCard;
inline constexpr cards::CardId kCountedRecordedWorkerCard = cards::TurnValueCard;
// Every worker is offered at the start of its holder's turn.
inline constexpr cards::CardId kSelectAllCard = cards::DomeAnyLevelCard;
// Worker hand-over between the holder's two workers, with a second move.
// The turn hand-over to the other player; the player who receives the turn
// plays it with the plain card.
inline constexpr cards::CardId kHandOverPlayCard = cards::DefaultCard;
// No winner message after a resignation; the knock-off of a resigning player.
inline constexpr cards::CardId kKnockOffCard = cards::NoResignMessageCard;
// The card copy of the turn preview.
inline constexpr cards::CardId kCardCopyCard = cards::AdjacentPlacementCard;
// A two-step move committed from the first step's cell to the worker's.
inline constexpr cards::CardId kLongMoveCommitCard = cards::SpecialEntryCard;
// A walk committed as selected; the flagged extra step with its marks.
inline constexpr cards::CardId kCommitCard = cards::PerimeterStepCard;
inline constexpr cards::CardId kMultiStepCard = cards::FlaggedStepCard;
// Cards whose worker keeps stepping while its counter is not used up.
inline constexpr cards::CardId kStepCountedCard = cards::DeepDropCard;
inline constexpr cards::CardId kChargeCountedCard = cards::LowerTargetCard;
inline constexpr cards::CardId kSecondBuildCountedCard = cards::TwoPartMoveCard;
inline constexpr cards::CardId kStackBuildCountedCard = cards::StackSecondBuildCard;
// Cards with no continuation message.
inline constexpr cards::CardId kNoContinuationDirectionMarkCard = cards::DirectionMarkCard;
inline constexpr cards::CardId kNoContinuationMarkedTargetCard = cards::MarkedTargetCard;
// Achievements by the other player's card at a change of turn.
inline constexpr cards::CardId kClimbBlockerAchievementCard = cards::ClimbBlockerCard;
inline constexpr cards::CardId kPlacementSpacingAchievementCard = cards::PlacementSpacingCard;
inline constexpr cards::CardId kPlaceNextAchievementCard = cards::PlaceNextCard;
// Cards with a recorded worker (achievement when that worker is stuck).
inline constexpr cards::CardId kSwapRecordedWorkerCard = cards::SwapIntoCard;
inline constexpr cards::CardId kPushRecordedWorkerCard = cards::PushThroughCard;
inline constexpr cards::CardId kPassRecordedWorkerCard = cards::PassStepCard;
// The tower rule: enough complete towers remove a player's workers.
inline constexpr cards::CardId kTowerRuleCard = cards::TokenDropCard;
// A stuck worker lower than its partner shows an effect under this card.
inline constexpr cards::CardId kLowStuckCard = cards::EdgeWrapCard;
// The turn wait plays a sound for this card.
inline constexpr cards::CardId kTurnWaitSoundCard = cards::WorkerSequenceCard;
// A build text of six characters belongs to every worker of this card's
// holder while its flag is clear.
inline constexpr cards::CardId kBuildAnyCard = cards::SecondStepEntryCard;
// A worker in the middle of two cells may act for this card.
inline constexpr cards::CardId kMiddleWorkerCard = kPushRecordedWorkerCard;
// Cards whose marked-target texts name the acting worker at their end.
inline constexpr cards::CardId kMarkedTargetPlacementCard = cards::AdjacentPlacementCard;
inline constexpr cards::CardId kMarkedTargetSpendHintCard = cards::SpendHintCard;
// A winner holding this card keeps the forced resignation from being played;
// a human holding it never passes automatically.
inline constexpr cards::CardId kNoAutoPassCard = cards::LevelTwoWinCard;

// --- worker states ---
// A worker that takes no step (not offered by its selection).
inline constexpr std::string_view kIdleTag = kDoneTag;
// The worker that took the selection over from the player's other worker.
inline constexpr std::string_view kHandoverTag = "WorkerHandover";
// Kept out of the select-all card's marks at the turn change.
inline constexpr std::string_view kExcludedTag = "WorkerExcluded";

// --- move texts ---
inline constexpr std::string_view kPassMoveText = kPassText;
inline constexpr std::string_view kResignMoveText = kResignText;
inline constexpr std::string_view kSpecialStepEndText = rules::texts::kNoCellText;
inline constexpr std::string_view kSpendStayText = rules::texts::kStayText;
inline constexpr std::string_view kNoWorkersMoveText = rules::texts::kNoCellText;
// Four-character prefixes of the two build forms.
inline constexpr std::string_view kPanelBlockPrefix = "blok";
inline constexpr std::string_view kPanelDomePrefix = "dome";
// Follows every number of the move-index history text.
inline constexpr std::string_view kMoveIndexSeparator = ",";

// --- objects, hints and texts ---
inline constexpr std::string_view kGameManagerObjectName = match::GameMatch::kControllerObjectName;
inline constexpr std::string_view kPanelIndicatorObjectName = kCardIndicatorObjectName;
// The child of the hint panel that must be active for a turn to change (a
// scene without it never holds a turn change).
inline constexpr std::string_view kTurnGateChildName = "HintTurnGate";
inline constexpr std::string_view kSpecialMovePanelText = "Use the card's special move";
// The turn caption names who is to move: "Your turn" for the one person at
// the device (or this device's seat online), the computer's turn, or the
// named player's among people who share the device.
inline constexpr std::string_view kTurnChangePanelText = "Your turn";
inline constexpr std::string_view kComputerTurnPanelText = "The computer's turn";
inline constexpr std::string_view kNamedTurnPanelSuffix = "'s turn";
inline constexpr std::string_view kPromptWordWorker = "a worker";
inline constexpr std::string_view kPromptPlaceholder = "{worker}";
inline constexpr std::string_view kPromptStripText = "*";
// Direction names: two-character legal texts that are not placements.
inline constexpr std::array<std::string_view, 4> kNonPlacementDirections = {"north", "south", "west", "east"};
// Told to the player when an online action finds no relay to send it.
inline constexpr std::string_view kNoRelayMessage = "Not connected: the move was not sent. Please try again.";
// The no-moves result of the result label.
inline constexpr std::string_view kNoMovesResultText = "No player can move: draw";

// Entries of the display texts: the frame of the player number in prompts,
// the prompt tail for a player without workers, the no-continuation message
// and the turn-outcome message.
inline constexpr std::size_t kPromptLeadEntry = 1;
inline constexpr std::size_t kPromptTailEntry = 2;
inline constexpr std::size_t kNoWorkerTailEntry = 2;
inline constexpr std::size_t kNoContinuationEntry = 16;
inline constexpr std::size_t kOutcomeMessageEntry = 41;
// Message actions of the popup's button.
inline constexpr std::string_view kMessageActionNoMatch = "noMatch";
inline constexpr std::string_view kMessageActionNoContinuation = "noContinuation";

// --- log lines (per-match log: prefix + text + lead + status + tail; the
// lead and the tail are the shared ones of shared_texts.h) ---
inline constexpr std::string_view kLogPrefixPassCounterStep = "pass (counter step): ";
inline constexpr std::string_view kLogPrefixPassReturnStep = "pass (return step): ";
inline constexpr std::string_view kLogPrefixSpecialStep = "special step: ";
inline constexpr std::string_view kLogPrefixPassGroupStep = "pass (group step): ";
inline constexpr std::string_view kLogPrefixPassRecordedWorker = "pass (recorded worker): ";
inline constexpr std::string_view kLogPrefixPassTwoWorkers = "pass (two workers): ";
inline constexpr std::string_view kLogPrefixPassPrompt = "pass (prompt): ";
inline constexpr std::string_view kLogPrefixPassTokens = "pass (tokens): ";
inline constexpr std::string_view kLogPrefixSpecialMove = "special move: ";
inline constexpr std::string_view kLogPrefixCommit = "commit: ";
inline constexpr std::string_view kLogPrefixCommitPass = "commit pass";
inline constexpr std::string_view kCommitPassRemoteLog = "commit pass";
inline constexpr std::string_view kLogTextNoWorkersMove = " no workers: ";
inline constexpr std::string_view kLogTextNoWorkersPass = " no workers, pass";
inline constexpr std::string_view kAutoPassLogText = "automatic pass";
inline constexpr std::string_view kComputerLogPrefix = kComputerLabel;

// --- debug texts (engine log only) ---
inline constexpr std::string_view kDebugPassCounterStep = "PassStepA: turn advanced";
inline constexpr std::string_view kDebugPassReturnStep = "PassStepB: turn advanced";
inline constexpr std::string_view kDebugPassSpecialStep = "PassStepC: turn advanced";
inline constexpr std::string_view kDebugPassGroupOrRecordedStep = "PassStepD: turn advanced";
inline constexpr std::string_view kDebugPassTwoWorkerStep = "PassStepE: turn advanced";
inline constexpr std::string_view kDebugPlayPassMove = "PlayPassMove: turn advanced";
inline constexpr std::string_view kDebugSpecialMoveA = "PlaySpecialMoveA: turn advanced";
inline constexpr std::string_view kDebugNoRelay = "No local relay: the action was not sent";
inline constexpr std::string_view kDebugIllegalText = "Refused a move text that is not legal here: ";
inline constexpr std::string_view kDebugCommitNoMatch = "Commit: no legal move matches the selection";
inline constexpr std::string_view kDebugCommitAdvance = "Commit: no worker selected, the turn advances";
inline constexpr std::string_view kDebugCommitResign = "Commit: every alternative loses, resign";
inline constexpr std::string_view kDebugTurnAdvanceStart = "AdvanceTurn start, turn change busy: ";
inline constexpr std::string_view kDebugTurnAdvanceBusy = "AdvanceTurn end, turn change busy: ";
inline constexpr std::string_view kDebugTurnAdvanceEnd = "AdvanceTurn done, turn change busy: ";
inline constexpr std::string_view kDebugComputerTurnPanel = "Computer turn: player panels dimmed";
inline constexpr std::string_view kDebugKnockOffPrompt = "Forced resignation: prompt for the next player";
inline constexpr std::string_view kDebugOutcomePrompt = "Turn outcome: the player is about to lose";
inline constexpr std::string_view kDebugAutoResignPrompt = "Automatic resignation: prompt for the next player";
inline constexpr std::string_view kDebugPanelMismatch = "Turn start: the highlighted panel is not the mover's";
inline constexpr std::string_view kDebugTurnStartResume = "Turn start: resuming the held turn change";
inline constexpr std::string_view kDebugSwitchPanelRequest = "Turn start: asking every device to switch panels: ";
inline constexpr std::string_view kDebugAdvanceTurnFor = "AdvanceTurnFor: the worker's turn ends";
inline constexpr std::string_view kDebugRebuildBoard = "Board objects rebuilt before the first turn";
// Timing lines: label + local date and time + separator + milliseconds.
inline constexpr std::string_view kTimingSeparator = " ms ";
inline constexpr std::string_view kTimingLabelPrefix = "timing ";

// --- sounds ---
inline constexpr std::string_view kWorkerSwitchSound = "event:/Board/WorkerSwitch";
inline constexpr std::string_view kTurnWaitSound = "event:/Board/TurnWait";
inline constexpr std::string_view kHandOverSound = "event:/Board/HandOver";
inline constexpr std::string_view kHandOverWorkerSound = "event:/Board/HandOverWorker";
inline constexpr std::string_view kKnockOffSound = "event:/Board/KnockOff";
inline constexpr std::string_view kStuckWorkerSound = "event:/Board/StuckWorker";

// --- the computer opponent's settings switch (in its configuration file) ---
inline constexpr std::string_view kAiSettingsSection = ai_config::kSection;
inline constexpr std::string_view kComputerTurnWaitKey = ai_config::kComputerTurnKey;
inline constexpr std::string_view kAiSwitchOn = ai_config::kOn;
inline constexpr std::string_view kAiSwitchOff = ai_config::kOff;

// --- achievements earned at a change of turn ---
// Each has a flag of its own among the further card flags.
struct TurnAchievement {
  std::size_t flag;
  std::string_view id;
  std::string_view logLine;
};
inline constexpr TurnAchievement kAchievementClimbBlocker{40, "achievement.turn.climbBlocker",
                                                          "Achievement: a turn against the climb blocker"};
inline constexpr TurnAchievement kAchievementSpacing{41, "achievement.turn.spacing",
                                                     "Achievement: a turn against the placement spacing"};
inline constexpr TurnAchievement kAchievementPlaceNext{42, "achievement.turn.placeNext",
                                                       "Achievement: a turn against the next placer"};
inline constexpr TurnAchievement kAchievementKnockOff{43, "achievement.turn.knockOff",
                                                      "Achievement: the other player knocked out"};
inline constexpr TurnAchievement kRecordedWorkerStuckAchievement{44, "achievement.stuck.swap", "Achievement: the recorded worker is stuck"};
inline constexpr TurnAchievement kPushedWorkerStuckAchievement{45, "achievement.stuck.push", "Achievement: the pushed worker is stuck"};
inline constexpr TurnAchievement kPassingWorkerStuckAchievement{46, "achievement.stuck.pass", "Achievement: the passing worker is stuck"};
inline constexpr TurnAchievement kCountedWorkerStuckAchievement{47, "achievement.stuck.value", "Achievement: the counted worker is stuck"};

}  // namespace game::config
