#pragma once
// The card rule state of the turn: what the player power cards carry from one
// step of a turn to the next. `CardRuleSaved` is the part the turn backup
// copies; `CardRuleState` adds the fields that are not backed up.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "game/controller/state/board_types.h"
#include "game/testing/card_option_stand_in.h"

namespace game {

// Start values of `taggedObjectCounts` and `cardPlayerCountsC`, one per slot.
inline constexpr PerPlayer<int> kSlotStartCounts = {1, 1, 1, 1};

using CardOptionList = std::shared_ptr<std::vector<CardOption>>;

struct CardRuleSaved {
  std::vector<int> extraWorkerPlayers;  // players that may add a worker
  bool cardTurnSwitchC = false;
  bool cardTurnSwitchD = false;
  int cardStepCounter = 0;
  int bannedCellX = kNoCell;
  int bannedCellY = kNoCell;
  PerPair<bool> climbBlocked{};
  PerPair<int> climbBlockedBy = {kNone, kNone};
  bool cardTurnSwitchE = false;
  bool cardTurnSwitchG = false;
  bool passPending = false;
  int cardValueA = 0;
  CellPair buildCellA;
  CellPair buildCellB;
  PerPair<int> aiLevels{};
  int buildCountA = 0;
  int buildCountB = 0;
  int buildCountC = 0;
  bool buildSwitchA = false;
  bool handOverSwitch = false;
  bool cardSwapActive = false;
  bool handOverSwitchB = false;
  PerPlayer<int> cardCounter{};
  PerPlayer<bool> doubleClimbUsed{};
  PerPlayer<bool> cardPlayerFlagsC{};
  PerPlayer<bool> bonusPending{};
  PerPlayer<int> cardTarget{};  // no match reset
  bool levelMoveFlagB = false;
  int directionX = kNoCell;
  int directionY = kNoCell;
  PerPair<int> cardPlayerCellsX = {kNoCell, kNoCell};
  PerPair<int> cardPlayerCellsY = {kNoCell, kNoCell};
  bool cardTurnSwitchJ = false;
  int randomCardIndexA = kNone;
  int randomCardIndexB = kNone;
  int highlightCellX = kNoCell;
  int highlightCellY = kNoCell;
  int selectionCellX = kNoCell;
  int selectionCellY = kNoCell;
  int forcedPlayer = kNone;
  int forcedWorker = kNone;
  PerPlayer<bool> powerSpent{};
  PerPlayer<bool> powerHintWanted{};
  PerPlayer<int> cardPlayerCountsC = kSlotStartCounts;  // match reset: -1 each
  PerPlayer<bool> cardPlayerFlagsG{};
  PerPlayer<bool> cardPlayerFlagsH{};
  PerPlayer<bool> cardPlayerFlagsI{};
  PerPlayer<int> cardPlayerCountsD{};
  PerPlayer<int> cardPlayerCountsE{};
  bool levelMoveFlagA = false;
  bool cardTurnSwitchN = false;
  bool cardTurnSwitchO = false;
  bool cardTurnSwitchP = false;
  int cardCountB = 0;
  PerPlayer<bool> flaggedStepUsed{};
  PerPlayer<bool> playerFlagsQ{};
  bool cardTurnSwitchS = false;
  bool cardTurnSwitchT = false;
  PerPlayer<bool> cardPlayerFlagsK{};
  PerPlayer<bool> cardPlayerFlagsL{};
  bool scriptFlag = false;
  bool pointSwitch = false;
  bool cardTurnSwitchU = false;
  bool cardTurnSwitchV = false;
  Vector2 trackedPoint1 = kNoCellPoint;
  Vector2 trackedPoint2 = kNoCellPoint;
  Vector2 trackedPoint3 = kNoCellPoint;
  Vector2 trackedPoint4 = kNoCellPoint;
  Vector2 trackedPointSingle = kNoCellPoint;
  bool sequenceStageA = false;
  bool sequenceStageB = false;
  bool cardTurnSwitchY = false;
  PerPlayer<bool> cardPlayerFlagsM{};
  PerPlayer<bool> specialEntryUsed{};
  PerPlayer<bool> specialEntryPending{};
  bool cardTurnSwitchZ = false;
  std::string cardText;
  int cardIndexA = kNone;
  PerPair<bool> cardPlayerFlagsQ{};
  // The drawn option lists. The backup names the same list object, so an
  // entry changed in place survives a restore, while a new list put in its
  // place is replaced by the saved one. No match reset.
  CardOptionList slotEntries;
  int optionIndex = kNone;
  bool optionSwitch = false;
  CardOptionList slotEntriesB;
  int optionIndexB = kNone;
  bool bannerSwitch = false;
  bool cardTurnSwitchAA = false;
  CellPair cardCellE;
  int pickedPlayer = kNone;
  int pickedWorker = kNone;
  int cellEffectPlayer = kNone;
  int cellEffectWorker = kNone;
  // Per-turn card state the player actions keep and the rule queries read.
  bool actingOverride = false;  // the first of extraWorkerPlayers acts (a queued card step)
  bool cardArmed50 = false;
  bool opponentCardEffectShown = false;
  bool specialMoveActive = false;
  PerPlayer<bool> specialUsedA{};
  PerPlayer<bool> specialUsedB{};
  PerPlayer<bool> specialUsedC{};
  // One-time card steps spent, shown by the card indicators.
  PerPlayer<bool> cardFlags22{};
  PerPlayer<bool> cardFlags25{};
  PerPlayer<bool> cardFlags40{};
  PerPlayer<bool> cardFlags45{};
  PerPlayer<bool> cardFlags48{};
  PerPlayer<bool> cardFlags62{};

  // Every field gets its match reset value; `cardTarget` and the two option
  // lists have none and keep theirs.
  void ResetForMatch() {
    PerPlayer<int> target = cardTarget;
    CardOptionList slots = std::move(slotEntries);
    CardOptionList slotsB = std::move(slotEntriesB);
    // bannerSwitch is reset with the rest: only cardTurnSwitchAA of the pair
    // is named, but the table gives both the value false.
    *this = CardRuleSaved{};
    cardTarget = target;
    slotEntries = std::move(slots);
    slotEntriesB = std::move(slotsB);
    cardPlayerCountsC.fill(kNone);
  }
  friend bool operator==(const CardRuleSaved&, const CardRuleSaved&) = default;
};

struct CardRuleState : CardRuleSaved {
  CellPair cardCellA;
  CellPair cardCellB;
  bool statisticsSwitch = false;
  platform::Ref<platform::Object> frameObject;
  int cardActionIndex = kNone;
  PerPlayer<int> taggedObjectCounts = kSlotStartCounts;  // reset to the start table each turn
  bool cardTurnSwitchF = false;
  bool passSwitch = false;
  bool previewSwitch = false;
  std::string moveTextA;
  std::string moveTextB;
  std::string frameText;
  bool cellEffectSwitch = false;
  int finishValue = kNone;
  bool cardTurnSwitchK = false;  // no backup: cleared by every restore
  bool cardTurnSwitchL = false;
  std::array<Vector2, 2> cardPoints = {kNoCellPoint, kNoCellPoint};
  bool stepHandled = false;
  bool cardTurnSwitchQ = false;
  bool cardTurnSwitchR = false;
  std::string actionText;
  std::string actionTextB;
  PerPlayer<int> cardPlayerCountsF{};
  int cardValueC = 0;
  int cardValueD = 0;
  int stepStartLevel = kNoCell;
  int stepTargetLevel = kNoCell;
  bool directionSwitch = false;
  bool matchBegun = false;
  int scriptStep = kNone;
  bool frameSwitchB = false;
  bool frameSwitchC = false;
  PerPlayer<bool> cardPlayerFlagsN{};
  bool previewSwitchB = false;
  // Steps of the current turn and the cells they used.
  int turnStepCount = 0;
  int firstStepX = kNoCell;
  int firstStepY = kNoCell;
  std::string turnMoveText;
  bool secondMoveArmed = false;
  int cardCountD = 0;
  int firstBuildX = kNoCell;
  int firstBuildY = kNoCell;
  // Holders of the tracked card and of the zone card (-1 none).
  int cardHolderA = kNone;
  int zoneCardHolder = kNone;

  void ResetForMatch() {
    CardRuleSaved::ResetForMatch();
    statisticsSwitch = false;
    cellEffectSwitch = false;
    actionText.clear();
    directionSwitch = false;
    matchBegun = false;
    scriptStep = kNone;
    frameSwitchB = false;
    frameSwitchC = false;
    previewSwitchB = false;
    turnStepCount = 0;
    firstStepX = firstStepY = kNoCell;
    turnMoveText.clear();
    secondMoveArmed = false;
    cardCountD = 0;
    firstBuildX = firstBuildY = kNoCell;
  }
};

}  // namespace game
