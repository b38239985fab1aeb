#pragma once
// Texts of the per-frame update's set-up, placement and turn-gate stages
// (configuration values of the match scene).
#include <string_view>

#include "app/pref_names.h"

#include "game/names/shared_texts.h"
#include "rules/actions/move_text_literals.h"

namespace game::config::frame {

// --- match set-up ---
inline constexpr std::string_view kDebugCardInfoSent = "set-up: card info sent";
inline constexpr std::string_view kDebugSetupStarted = "set-up: cards are being decided";
inline constexpr std::string_view kDebugFirstPanel = "set-up: first player's panel";
inline constexpr std::string_view kDebugFirstPrompt = "set-up: first prompt";
inline constexpr std::string_view kDebugOnlineMatches = "set-up: online matches";
// The object that a board-theme card hides at the first prompt.
inline constexpr std::string_view kThemeHiddenObject = "BoardSurround";
// The prompt the rules engine shows before any move, and what the first
// prompt shows in its place.
inline constexpr std::string_view kOpeningPromptText = "Place a worker";
inline constexpr std::string_view kOpeningPromptReplacement = "Tap a cell to place your first worker";
inline constexpr std::string_view kWaitingText = "Waiting for the other player...";
inline constexpr std::string_view kCardInfoPanelObject = "CardInfoPanels";
// The players' card panels, named as the effects find them (prefix + number).
inline constexpr std::string_view kPlayerOneCardPanelName = "PlayerCardPanel1";
inline constexpr std::string_view kPlayerTwoCardPanelName = "PlayerCardPanel2";
inline constexpr std::string_view kTimePerMoveKey = app::prefs::kTimePerMoveKey;
inline constexpr std::string_view kDesktopModePrefix = "desktop ";
inline constexpr std::string_view kDeviceModePrefix = "device ";
inline constexpr std::string_view kSeedLabelDesktop = " seed ";
inline constexpr std::string_view kSeedLabelDevice = " seed: ";
inline constexpr std::string_view kTimeLabel = " time per move ";
// Log header.
inline constexpr std::string_view kHeaderBorder = "+--------------------------------------+";
inline constexpr std::string_view kHeaderWidth = "| .................................... ";
inline constexpr std::string_view kHeaderVersionPrefix = "| version ";
inline constexpr std::string_view kHeaderFormatPrefix = "| format ";
inline constexpr std::string_view kHeaderFiller = "                                        ";
inline constexpr std::string_view kHeaderClose = "|";
inline constexpr std::string_view kHeaderReportOn = "| reports: on                          |";
inline constexpr std::string_view kHeaderReportOff = "| reports: off                         |";
inline constexpr std::string_view kHeaderPrivate = "| private match                        |";
inline constexpr std::string_view kHeaderPublic = "| public match                         |";
inline constexpr std::string_view kHeaderSeatPrefix = "| seat ";
inline constexpr std::string_view kHeaderSeatSuffix = " |";
inline constexpr std::string_view kLogPathPrefix = "log file: ";
using config::kPrivateMatchKey;
using config::kPrivateMatchOn;
inline constexpr std::string_view kNumberOpen = " (";
inline constexpr std::string_view kNumberClose = ")";

// --- placement ---
inline constexpr std::string_view kDebugPlacementStart = "placement: begins";
inline constexpr std::string_view kDebugComputerPlaced = "placement: computer placed, next placer";
inline constexpr std::string_view kPlacementLogPrefix = "place ";
inline constexpr std::string_view kComputerPlacementKind = " place ";
inline constexpr std::string_view kOnlineMatchModeKey = "online.matchMode";
inline constexpr std::string_view kOnlineMatchModeQuiet = "quiet";
inline constexpr std::string_view kPlacementPopupObject = "PlacementNotice";
inline constexpr std::string_view kBoardThemeTag = "BoardTheme";
inline constexpr float kPlacementMarkLift = 0.2f;

// --- opening pass ---
inline constexpr std::string_view kDebugOpeningPanel = "opening: next player's panel";
inline constexpr std::string_view kHumanLogPrefix = "human ";
inline constexpr std::string_view kComputerLabel = " opening ";

}  // namespace game::config::frame

namespace game::config::frame {

// --- prompt line and turn gate ---
inline constexpr std::string_view kAreaTokenPrompt = ": move the area token, then confirm";
inline constexpr std::string_view kCellTokenPrompt = ": move the cell token, then confirm";
inline constexpr std::string_view kPlacementPrompt = ": place worker ";
inline constexpr std::string_view kStepButtonPrompt = ": finish the step with the button";
inline constexpr std::string_view kStepButtonChild = "StepButton";
inline constexpr std::string_view kBadgeTagPlayer0 = "NumberBadge0";
inline constexpr std::string_view kBadgeTagPlayer1 = "NumberBadge1";
inline constexpr std::string_view kDebugPanelHandOver = "panel: hand-over returned";
inline constexpr std::string_view kDebugPanelSameTurn = "panel: the turn goes on";
inline constexpr std::string_view kDebugPanelNextTurn = "panel: the turn has passed";
inline constexpr std::string_view kDebugPanelRefresh = "panel: refresh";
inline constexpr std::string_view kWinnerText = ": wins the match";
inline constexpr std::string_view kNoSelectionText = ": tap one of your workers";
// The line while the computer places or plays: no prompt of a person's.
inline constexpr std::string_view kComputerTurnText = ": choosing its move";
inline constexpr std::string_view kComputerPlacingText = ": placing its workers";
inline constexpr std::string_view kWorkerText = ": move worker ";
inline constexpr std::string_view kCardCellPrompt = ": choose a cell for the card";
inline constexpr std::string_view kPickOwnWorkerPrompt = ": pick one of your workers";
inline constexpr std::string_view kTargetCellPrompt = ": choose the target cell";
inline constexpr std::string_view kExtraWorkerPrompt = ": place the extra worker";
inline constexpr std::string_view kThirdWorkerPrompt = ": place the third worker";
inline constexpr std::string_view kRangedCellPrompt = ": choose a cell in range";
inline constexpr std::string_view kDoubleMovePrompt = ": move both workers";
inline constexpr std::string_view kFinishStepPrompt = ": finish the step";
inline constexpr std::string_view kDirectionStepPrompt = ": choose a direction";
inline constexpr std::string_view kSpecialStepPrompt = ": choose the special step";
inline constexpr std::string_view kNeighbourPrompt = ": choose a neighbour";
inline constexpr std::string_view kRemovalPrompt = ": choose what to remove";
inline constexpr std::string_view kCardStepPrompt = ": take the card's step";
inline constexpr std::string_view kCard26CellPrompt = ": choose a cell for the card";
inline constexpr std::string_view kBuildPrompt = ": build";

}  // namespace game::config::frame

namespace game::config::frame {

// --- selection check ---
// The code at characters 8-12 of the sixteen-character build-with-worker
// texts ("blok:c3 using b2"), whose last two characters name the worker.
inline constexpr std::string_view kLongMoveCode = "using";
// The action kind after which a missing move raises no notice.
inline constexpr std::string_view kSilentActionKind = "SetPhaseAction";

}  // namespace game::config::frame

namespace game::config::frame {

// --- computer turn start ---
inline constexpr std::string_view kDebugNoComputerMove = "computer: no legal move";
inline constexpr std::string_view kDebugComputerTurnEnds = "computer: the turn ends";
inline constexpr std::string_view kDebugDecidedByTheRules =
    "computer: the rules engine has decided the match; it ends with the rules engine's result";
inline constexpr std::string_view kSpecialKind = " special ";
inline constexpr std::string_view kHandOverKind = " hand-over to player ";
// Between the two parts of a card's two-part move text: the rules engine's
// separator of a move and the follow-up move of another worker, as the
// dispatch and the step chain read it.
inline constexpr std::string_view kPartSeparator = rules::texts::kFollowUpSeparator;
// Between a build's cell and the cell of the worker that builds (7 characters).
inline constexpr std::string_view kBuildWorkerSeparator = " using ";

}  // namespace game::config::frame

namespace game::config::frame {

// --- set-up tokens ---
inline constexpr std::string_view kAreaTokenButton = "AreaTokenConfirm";
inline constexpr float kTokenLift = 0.1f;

}  // namespace game::config::frame

namespace game::config::frame {

// --- opening direction choice ---
// The log prefix of a direction a person chose, and the kind text of one the
// computer chose.
inline constexpr std::string_view kDirectionChoiceLogPrefix = "direction ";
inline constexpr std::string_view kComputerDirectionKind = " direction ";
inline constexpr std::string_view kDebugDirectionPanel = "direction: next player's panel";
// Lift of the direction arrows above the ground.
inline constexpr float kDirectionArrowLift = 0.2f;

// --- cell token ---
// The confirm button of the cell token under the interface root, and how
// often a free cell is drawn at random before the first free one is taken.
inline constexpr std::string_view kCellTokenButton = "CellTokenConfirm";
inline constexpr int kFreeCellDraws = 200;

}  // namespace game::config::frame
