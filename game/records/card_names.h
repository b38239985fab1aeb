#pragma once
// The card names the controller's rules compare a player's cards with. Each
// is the catalogue's name at its index, so the two agree by construction. The
// catalogue entries 11, 29, 31, 54, 56, 62 and 63 play no part in the
// controller's own rules; they are named in action_card_names.h, the
// player actions bind them to roles of their own (actions/card_roles.h), and
// the build step and the computer opponent alias a role there where they play
// the same one.
#include <string_view>

#include "game/records/card_table.h"

namespace game::cards {

// A card-name constant: its catalogue index and its text.
struct CardId {
  int index;
  constexpr std::string_view name() const { return CatalogCardName(index); }
  constexpr operator std::string_view() const { return name(); }
};

inline constexpr CardId DefaultCard{0};
inline constexpr CardId LineAchievementCard{1};
inline constexpr CardId HoldNearCard{2};
inline constexpr CardId ReturnBanCard{3};
inline constexpr CardId ToggleHintCard{4};
inline constexpr CardId ClimbBlockerCard{5};
inline constexpr CardId MarkImmuneCard{6};
inline constexpr CardId OtherSecondBuildCard{7};
inline constexpr CardId PassStepCard{8};
inline constexpr CardId ExtraWorkerCard{9};
inline constexpr CardId DeepDropCard{10};
inline constexpr CardId NoDescentCard{12};
inline constexpr CardId SwapIntoCard{13};
inline constexpr CardId LowerTargetCard{14};
inline constexpr CardId PlacementSpacingCard{15};
inline constexpr CardId ForcedClimbCard{16};
inline constexpr CardId CounterHintCard{17};
inline constexpr CardId DoubleClimbCard{18};
inline constexpr CardId BonusClearCard{19};
inline constexpr CardId DirectionMarkCard{20};
inline constexpr CardId TransparentWorkersCard{21};
inline constexpr CardId SpendHintCard{22};
inline constexpr CardId HigherTargetCard{23};
inline constexpr CardId PerimeterGuardCard{24};
inline constexpr CardId PathAchievementCard{25};
inline constexpr CardId SelfBuildCombinedCellCard{26};
inline constexpr CardId SameLevelSecondMoveCard{27};
inline constexpr CardId PerimeterStepCard{28};
inline constexpr CardId MarkedTargetCard{30};
inline constexpr CardId FlaggedStepCard{32};
inline constexpr CardId TargetHintCard{33};
inline constexpr CardId PairWinCard{34};
inline constexpr CardId DomeOnlyNearCard{35};
inline constexpr CardId PushThroughCard{36};
inline constexpr CardId HighestWorkerCard{37};
inline constexpr CardId TurnValueCard{38};
inline constexpr CardId EdgeWrapCard{39};
inline constexpr CardId NoReselectCard{40};
inline constexpr CardId InnerSecondBuildCard{41};
inline constexpr CardId WinCellClaimCard{42};
inline constexpr CardId BuildUnderSelfCard{43};
inline constexpr CardId WorkerSequenceCard{44};
inline constexpr CardId OneCellActionCard{45};
inline constexpr CardId OptionSelectCard{46};
inline constexpr CardId StackSecondBuildCard{47};
inline constexpr CardId SecondStepEntryCard{48};
inline constexpr CardId SpecialEntryCard{49};
inline constexpr CardId AdjacentPlacementCard{50};
inline constexpr CardId SelfBuildUndoPanelCard{51};
inline constexpr CardId ForcedApproachCard{52};
inline constexpr CardId WorkerSwitchStepCard{53};
inline constexpr CardId PlaceNextCard{55};
inline constexpr CardId ChosenWorkerCard{57};
inline constexpr CardId ThreeWorkerCard{58};
inline constexpr CardId SecondWorkerCard{59};
inline constexpr CardId HandOverCard{60};
inline constexpr CardId NoResignMessageCard{61};
inline constexpr CardId TurnFlagCard{64};
inline constexpr CardId LevelTwoWinCard{65};

// All 59 constants, for tables and checks.
inline constexpr CardId kControllerCards[] = {
    DefaultCard, LineAchievementCard, HoldNearCard, ReturnBanCard, ToggleHintCard, ClimbBlockerCard,
    MarkImmuneCard, OtherSecondBuildCard, PassStepCard, ExtraWorkerCard, DeepDropCard, NoDescentCard,
    SwapIntoCard, LowerTargetCard, PlacementSpacingCard, ForcedClimbCard, CounterHintCard,
    DoubleClimbCard, BonusClearCard, DirectionMarkCard, TransparentWorkersCard, SpendHintCard,
    HigherTargetCard, PerimeterGuardCard, PathAchievementCard, SelfBuildCombinedCellCard, SameLevelSecondMoveCard,
    PerimeterStepCard, MarkedTargetCard, FlaggedStepCard, TargetHintCard, PairWinCard,
    DomeOnlyNearCard, PushThroughCard, HighestWorkerCard, TurnValueCard, EdgeWrapCard,
    NoReselectCard, InnerSecondBuildCard, WinCellClaimCard, BuildUnderSelfCard, WorkerSequenceCard,
    OneCellActionCard, OptionSelectCard, StackSecondBuildCard, SecondStepEntryCard, SpecialEntryCard,
    AdjacentPlacementCard, SelfBuildUndoPanelCard, ForcedApproachCard, WorkerSwitchStepCard, PlaceNextCard,
    ChosenWorkerCard, ThreeWorkerCard, SecondWorkerCard, HandOverCard, NoResignMessageCard,
    TurnFlagCard, LevelTwoWinCard,
};

// A player's card name is the card (exact text).
constexpr bool Is(std::string_view cardName, CardId card) { return cardName == card.name(); }

}  // namespace game::cards
