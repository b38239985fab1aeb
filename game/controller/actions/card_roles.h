#pragma once
// The one table of the player actions' card roles and hint names, read by
// the turn advance, the after-step handler, the card actions and the
// queries (turn_config.h, handler_config.h, card_actions_config.h,
// queries_config.h). A hint is shown by one action and hidden by another,
// so each hint has one name here; a card that several actions treat alike
// has one role here. The catalogue cards that only the player actions and
// the search name are in records/action_card_names.h.
#include <string_view>

#include "game/names/outcome_config.h"
#include "game/records/action_card_names.h"

namespace game::config::roles {

// --- cards that several actions treat alike ---
// Human players' type text (and the human log label) is this card's name.
inline constexpr cards::CardId kHumanTypeCard = cards::DefaultCard;
// The pass: its prompt, the dome target's pass, the pass by spending.
inline constexpr cards::CardId kPassCard = cards::PassStepCard;
// The counter card of counted extra steps.
inline constexpr cards::CardId kCounterCard = cards::CounterHintCard;
// The second step is taken by the player's other worker.
inline constexpr cards::CardId kOtherWorkerStepCard = cards::SecondWorkerCard;
// Hands the turn over.
inline constexpr cards::CardId kHandOverCard = cards::HandOverCard;
// A second step, not back to the first cell.
inline constexpr cards::CardId kTwoStepCard = cards::ReturnBanCard;
// A holder makes the others take queued card steps.
inline constexpr cards::CardId kQueuedStepCard = cards::ExtraWorkerCard;
// One more build.
inline constexpr cards::CardId kSecondBuildCard = cards::OtherSecondBuildCard;
// The group step: after a step with no opposing worker next to them, both
// workers are offered together (each with an effect above it), and the pass
// ends it. It is the two-part move's card (the computer's one text that
// moves both workers, the swap of both workers in the action resolution);
// the after-step handler, its card-step set-up and the pass read this one
// constant.
inline constexpr cards::CardId kGroupStepCard = cards::TwoPartMoveCard;

// The extra build after the build that a person arms with the card's button
// and declines with the end of the step (the rules engine plays the end of
// the step; no card step of the controller's own follows).
inline constexpr cards::CardId kArmedExtraBuildCards[] = {cards::OnceSecondBuildCard, cards::ExtraBuildAnyCellCard};

// --- hints: children of the hint container ---
inline constexpr std::string_view kPassHint = "HintPass";
inline constexpr std::string_view kOtherWorkerPassHint = "HintPassB";
// The pass prompt (two hints), also hidden by the turn outcome's pass steps.
inline constexpr std::string_view kPassPromptChoicesHint = config::kPassChoicesHint;
inline constexpr std::string_view kPassPromptOfferHint = config::kPassOfferHint;
inline constexpr std::string_view kPassCounterStepHint = "HintPassStepA";
inline constexpr std::string_view kPassGroupStepHint = "HintPassStepDA";
inline constexpr std::string_view kPassRecordedWorkerHint = "HintPassStepDB";
inline constexpr std::string_view kPassTwoWorkerStepHint = "HintPassStepE";
inline constexpr std::string_view kStepChoiceHint = "HintCardStepA";
inline constexpr std::string_view kStepChoiceArmedHint = "HintCardStepB";
inline constexpr std::string_view kCardActionHint = "HintCardAction";
inline constexpr std::string_view kCellSelectionHint = "HintCellChoice";
inline constexpr std::string_view kSpecialMoveHint = "HintSpecialMove";
inline constexpr std::string_view kSpecialMoveOfferHint = "HintSpecialOffer";
inline constexpr std::string_view kSelectAllHint = "HintSelectAll";
// The commit hint carries the dome toggle.
inline constexpr std::string_view kCommitHint = "HintFinish";
inline constexpr std::string_view kResignHint = "HintResign";
inline constexpr std::string_view kBuildFirstTapHint = "HintTapA";
inline constexpr std::string_view kSecondMoveTapHint = "HintTapB";
inline constexpr std::string_view kEdgePlacementHint = "HintEdgePlacement";
inline constexpr std::string_view kFlagStepHint = "HintFlagStep";
inline constexpr std::string_view kZonePromptHint = "HintZonePrompt";
inline constexpr std::string_view kMarkerPromptHint = "HintMarkerPrompt";

// The player actions' hints that the match scene has as buttons in the hint
// column, laid out below the column's own hints (the end-of-step button).
// The follow card's hint while a person picks the worker that follows.
inline constexpr std::string_view kFollowerChoiceHint = "HintFollower";
// The card's build-before-the-move button and its bring-in button (a worker
// onto an edge cell) are column buttons too.
inline constexpr std::string_view kColumnActionHints[] = {kSpecialMoveOfferHint, kFollowerChoiceHint,
                                                          kBuildFirstTapHint, kEdgePlacementHint};

}  // namespace game::config::roles
