#pragma once
// The card rule state of the turn: what the player power cards carry from one
// step of a turn to the next. `CardRuleSaved` is the part the turn backup
// copies; `CardRuleState` adds the fields that are not backed up.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "game/model/board_types.h"
#include "game/model/build_step_state.h"
#include "game/records/card_option.h"

namespace game {

// Start values of `taggedObjectCounts`, one per slot.
inline constexpr PerPlayer<int> kSlotStartCounts = {1, 1, 1, 1};

using CardOptionList = std::shared_ptr<std::vector<CardOption>>;

struct CardRuleSaved {
  std::vector<int> extraWorkerPlayers;  // players that may add a worker
  // The steps resolved this turn (raised by the turn outcome) and the cell
  // the first of them started from.
  int cardStepCounter = 0;
  int bannedCellX = kNoCell;
  int bannedCellY = kNoCell;
  PerPair<bool> climbBlocked{};
  PerPair<int> climbBlockedBy = {kNone, kNone};
  bool returnBanStaysNear = false;
  bool passPending = false;
  CellPair otherSecondBuildFirstCell;
  CellPair stackSecondBuildFirstCell;
  PerPair<int> aiLevels{};
  int innerSecondBuildCount = 0;
  int stackSecondBuildCount = 0;
  bool handOverSwitch = false;
  bool cardSwapActive = false;
  bool handOverSwappedComputer = false;
  PerPlayer<int> cardCounter{};
  PerPlayer<bool> doubleClimbUsed{};
  PerPlayer<bool> bonusPending{};
  PerPlayer<int> cardTarget{};  // no match reset
  bool switchStepLevelOnly = false;
  int directionX = kNoCell;
  int directionY = kNoCell;
  PerPair<int> cardPlayerCellsX = {kNoCell, kNoCell};
  PerPair<int> cardPlayerCellsY = {kNoCell, kNoCell};
  bool specialStepArmed = false;
  int randomFirstCardPlayer = kNone;
  int randomSecondCardPlayer = kNone;
  int highlightCellX = kNoCell;
  int highlightCellY = kNoCell;
  int selectionCellX = kNoCell;
  int selectionCellY = kNoCell;
  int forcedPlayer = kNone;
  int forcedWorker = kNone;
  PerPlayer<bool> powerSpent{};
  PerPlayer<bool> powerHintWanted{};
  bool secondMoveLevelOnly = false;
  // Steps counted up to four and kept over the turn change (match reset at
  // the match panels): the after-build-step card's further steps, the
  // build-charge card's charges.
  int chargedStepCount = 0;
  PerPlayer<bool> flaggedStepUsed{};
  PerPlayer<bool> flaggedStepArmed{};
  bool pushThroughBlocked = false;
  bool scriptFlag = false;
  bool pointSwitch = false;
  Vector2 trackedPoint1 = kNoCellPoint;
  Vector2 trackedPoint2 = kNoCellPoint;
  Vector2 trackedPoint3 = kNoCellPoint;
  Vector2 trackedPoint4 = kNoCellPoint;
  Vector2 trackedPointSingle = kNoCellPoint;
  bool workerSequenceHandedOverOnce = false;
  bool workerSequenceHandedOverTwice = false;
  PerPlayer<bool> oneCellActionHintOff{};
  PerPlayer<bool> specialEntryUsed{};
  PerPlayer<bool> specialEntryPending{};
  bool powerTaken = false;
  std::string cardText;
  int powerTakenFrom = kNone;
  // The drawn option lists. The backup names the same list object, so an
  // entry changed in place survives a restore, while a new list put in its
  // place is replaced by the saved one. No match reset.
  CardOptionList slotEntries;
  int optionIndex = kNone;
  bool optionSwitch = false;
  CardOptionList specialEntryOptions;
  int specialEntryOptionIndex = kNone;
  bool bannerSwitch = false;
  bool extraWorkerBonusPending = false;
  int pickedPlayer = kNone;
  int pickedWorker = kNone;
  int cellEffectPlayer = kNone;
  int cellEffectWorker = kNone;
  // The turn's card steps that are backed up: the once-per-match special
  // step (spent in the match, taken this turn) and the recorded-build card's
  // special series (started, done), the special move in progress, the pass prompt shown, the queued card step
  // running, builds counted for the recorded-build card, the target of a
  // queued card step (-10 none), the first build cell of the same-cell build
  // card, the declined optional step, the one-time panel card's choice to
  // build first (made in the match, made this turn) and the armed after-turn
  // step.
  PerPlayer<bool> specialStepSpent{};
  PerPlayer<bool> specialStepThisTurn{};
  PerPlayer<bool> specialSeriesStarted{};
  PerPlayer<bool> specialSeriesDone{};
  bool specialMoveActive = false;
  bool passPromptShown = false;
  bool actingOverride = false;
  PerPlayer<int> specialBuildCount{};
  int pendingTargetX = kNoCell;
  int pendingTargetY = kNoCell;
  int firstBuildX = kNoCell;
  int firstBuildY = kNoCell;
  PerPair<bool> optionalStepDeclined{};
  PerPlayer<bool> panelBuildFirstSpent{};
  PerPlayer<bool> panelBuildFirstThisTurn{};
  bool cardArmed50 = false;
  // The opponent's card effect shown this turn; the one-time step of the
  // extra-build card spent.
  bool opponentCardEffectShown = false;
  PerPlayer<bool> cardFlags45{};
  // The build step's card switches and bookkeeping.
  BuildCardSaved build;
  // The level removal's, the swap's and the short card steps' state.
  CardStepSaved steps;

  // Every field gets its match reset value; `cardTarget` and the two option
  // lists have none and keep theirs.
  void ResetForMatch() {
    PerPlayer<int> target = cardTarget;
    CardOptionList slots = std::move(slotEntries);
    CardOptionList slotsB = std::move(specialEntryOptions);
    // bannerSwitch is reset with the rest: only extraWorkerBonusPending of the pair
    // is named, but the table gives both the value false.
    *this = CardRuleSaved{};
    cardTarget = target;
    slotEntries = std::move(slots);
    specialEntryOptions = std::move(slotsB);
  }
  friend bool operator==(const CardRuleSaved&, const CardRuleSaved&) = default;
};

struct CardRuleState : CardRuleSaved {
  // The turn values of the computer opponent's card rules: an extra turn is
  // pending (the next executed turn does not pass the turn on) or being
  // played, the marking card's used flag and the multi-build allowance, per
  // player. The opponent's search saves and restores what it changes.
  bool extraTurnPending = false;
  bool extraTurnActive = false;
  PerPlayer<bool> markUsed{};
  PerPlayer<int> buildAllowance = {2, 2, 2, 2};
  CellPair barredBuildCell;
  CellPair stackRaiseCell;
  bool statisticsSwitch = false;
  platform::Ref<platform::Object> frameObject;
  int cardActionIndex = kNone;
  PerPlayer<int> taggedObjectCounts = kSlotStartCounts;  // reset to the start table each turn
  bool passSwitch = false;
  bool previewSwitch = false;
  std::string frameText;
  bool cellEffectSwitch = false;
  int finishValue = kNone;
  std::array<Vector2, 2> cardPoints = {kNoCellPoint, kNoCellPoint};
  bool stepHandled = false;
  std::string actionText;
  // The action text is a walk of the walking cards held on the board.
  bool walkHeld = false;
  int stepStartLevel = kNoCell;
  int stepTargetLevel = kNoCell;
  bool directionSwitch = false;
  bool matchBegun = false;
  int scriptStep = kNone;
  // The card state of the turn that is not backed up: the step interrupted
  // by a queued card step (cell and direction, -10 none) and the worker to
  // select again, step counters, per-player counters and spent flags, the
  // armed steps, the hint texts and images of the card steps, the cells a
  // card remembers (-10: none) and the set-up objects.
  int deferredStepX = kNoCell;
  int deferredStepY = kNoCell;
  int deferredStepDx = kNoCell;
  int deferredStepDy = kNoCell;
  int resumeWorker = kNone;
  // Step counters of the turn (0 at the turn advance), each read by several
  // cards: the steps the two-step and switch-step cards took, the steps of
  // the second-build card, and the stack-build card's second builds.
  int cardStepCount = 0;
  int secondBuildStepCount = 0;
  int stackBuildCount = 0;
  PerPlayer<int> cardCounts20{};
  PerPlayer<int> tokenCounts{};
  PerPlayer<bool> cardFlags25{};
  PerPlayer<bool> cardFlags40{};
  PerPair<bool> cardFlags62{};
  bool domeBuildArmed = false;
  bool secondMoveArmed = false;
  bool moveListMade = false;
  bool handOverArmed = false;
  bool handOverActive = false;
  bool card54StepActive = false;
  bool cardArmed44 = false;
  // The build just played ended the turn in the rules engine.
  bool rulesPassedTurn = false;
  bool workerRelayFirstStageDone = false;
  bool workerRelaySecondStageDone = false;
  bool workerSlotAdded = false;
  bool cardAltText51 = false;
  Vector2 cardTargetCell50 = kNoCellPoint;
  Vector3 stepTargetPoint;
  std::string stepChoicePassText;
  std::string stepChoiceSpecialText;
  std::string cellSelectionHintText;
  std::string cellSelectionAltHintText;
  std::string passHintLabelText;
  platform::Ref<platform::Sprite> stepChoiceSpecialSprite;
  platform::Ref<platform::Sprite> stepChoicePassSprite;
  platform::Ref<platform::Sprite> passHintSprite;
  int firstTargetX = kNoCell;
  int firstTargetY = kNoCell;
  // Per player the cells recorded by the recorded-build card; a single
  // (-10, -10) entry means none.
  std::array<std::vector<Vector2>, kPairPlayers> recordedCells;
  platform::Ref<platform::GameObject> zoneObject;
  platform::Ref<platform::GameObject> cellMarkerObject;
  bool zonePlaced = false;
  bool cellMarkerPlaced = false;
  // The second-move card's three stages of its worker hand-over, the turns
  // with more than one step of the multi-step card, the column of a cell
  // marked by a card step (-1 none), the build-any card's one-time flag and
  // the complete towers on the board (the tower rule).
  bool handoverStarted = false;
  bool handoverPassed = false;
  bool handoverEnded = false;
  PerPlayer<bool> multiStepMarks{};
  int cardMarkX = kNone;
  PerPlayer<bool> cardFlags48{};
  int completeTowers = 0;
  // Card values the computer opponent's search state reads and writes: the
  // moved-up flag per player, the guarded-cell build count per player and
  // the (player, worker) pair the marking card keeps (-1 none).
  PerPair<bool> movedUpFlags{};
  PerPlayer<int> guardCounts{};
  int rememberedCellX = kNone;
  int rememberedCellY = kNone;
  // The move text of the turn so far, and the holders of the tracked card
  // and of the zone card (-1 none).
  std::string turnMoveText;
  int transparentWorkersHolder = kNone;
  int zoneCardHolder = kNone;
  // The running build step, its piece and the build achievements' marks.
  BuildStepFields buildStep;

  void ResetForMatch() {
    CardRuleSaved::ResetForMatch();
    extraTurnPending = extraTurnActive = false;
    markUsed = {};
    buildAllowance = {2, 2, 2, 2};
    buildStep.ResetForMatch();
    statisticsSwitch = false;
    cellEffectSwitch = false;
    actionText.clear();
    walkHeld = false;
    directionSwitch = false;
    matchBegun = false;
    scriptStep = kNone;
    // The card actions' state starts afresh (the scene's texts and images
    // stay).
    deferredStepX = deferredStepY = deferredStepDx = deferredStepDy = kNoCell;
    resumeWorker = kNone;
    handOverActive = false;
    recordedCells = {};
    zoneObject = nullptr;
    cellMarkerObject = nullptr;
    zonePlaced = false;
    cellMarkerPlaced = false;
    handoverStarted = handoverPassed = handoverEnded = false;
    multiStepMarks = {};
    cardMarkX = kNone;
    cardFlags48 = {};
    completeTowers = 0;
    movedUpFlags = {};
    guardCounts = {};
    rememberedCellX = rememberedCellY = kNone;
    ResetAfterStepState();
  }
  // The after-step handler's card state of the turn back to its start values.
  void ResetAfterStepState() {
    cardStepCount = secondBuildStepCount = stackBuildCount = 0;
    specialBuildCount = {};
    cardCounts20 = {};
    tokenCounts = {};
    panelBuildFirstThisTurn = cardFlags25 = cardFlags40 = {};
    cardFlags62 = {};
    domeBuildArmed = secondMoveArmed = moveListMade = handOverArmed = false;
    card54StepActive = cardArmed44 = workerRelayFirstStageDone = workerRelaySecondStageDone = false;
    workerSlotAdded = cardAltText51 = false;
    cardTargetCell50 = kNoCellPoint;
    stepTargetPoint = {};
    firstTargetX = firstTargetY = firstBuildX = firstBuildY = kNoCell;
    turnMoveText.clear();
    transparentWorkersHolder = zoneCardHolder = kNone;
  }
};

}  // namespace game
