#pragma once
// The cards the computer opponent and the step sequences tell apart, each
// bound to one catalogue card by what its holder may do, and the card test on
// a players array in hand. A card is known only by its name text; every test
// compares a player's card text with the catalogue name of the card.
//
// The search state's card blocks name some of these cards by the role they
// play in a move or build (a push, a wrap, a slide, ...); the comment beside
// each constant gives that role where it has one.
#include <string_view>
#include <vector>

#include "game/model/player_state.h"
#include "game/records/action_card_names.h"

namespace game::ai_cards {

using cards::CardId;

inline constexpr CardId CardNone{0};                  // no power
inline constexpr CardId CardFiveTowers{1};            // tower count
inline constexpr CardId CardSecondStep{3};            // extra step
inline constexpr CardId CardExtraTurn{4};
inline constexpr CardId CardMovedUpFlag{5};           // moved-up flag
inline constexpr CardId CardBlockedPoints{6};
inline constexpr CardId CardSecondBuildElsewhere{7};  // extra build A
inline constexpr CardId CardMarkedBuild{8};           // guarded cells
inline constexpr CardId CardAddWorker{9};
inline constexpr CardId CardStepDownWin{10};          // down-two win
inline constexpr CardId CardDomeAnyLevel{11};         // any-level dome
inline constexpr CardId CardFlaggedCells{12};
inline constexpr CardId CardSwap{13};                 // swap with the occupant
inline constexpr CardId CardBuildUnderNeighbour{14};  // build and remove
inline constexpr CardId CardStrikeBeyond{15};         // remove ahead
inline constexpr CardId CardClimbWatch{16};
inline constexpr CardId CardMultiBuild{17};           // two extra builds
inline constexpr CardId CardClimbTwo{18};             // high-step win
inline constexpr CardId CardRaiseThenMove{19};        // pre-build A
inline constexpr CardId CardBlockDirection{20};       // direction
inline constexpr CardId CardChainToTop{21};           // extra steps A
inline constexpr CardId CardBlockAllThreats{22};      // dome list
inline constexpr CardId CardRemoveHighNeighbour{23};  // remove worker
inline constexpr CardId CardNoPerimeterWin{24};       // perimeter no-win
inline constexpr CardId CardBlockerToken = cards::BlockerTokenCard;  // marked cell
inline constexpr CardId CardWorkerOneDomes{26};       // second-worker dome
inline constexpr CardId CardGroundWorkerBuilds{27};   // other worker builds
inline constexpr CardId CardEdgeRun{28};              // extra steps B
inline constexpr CardId CardTakePower{29};
inline constexpr CardId CardTakeVacated = cards::TakeVacatedCard;  // a worker of its own follows into the cell left
inline constexpr CardId CardSwapWithOpponents{31};    // swap workers
inline constexpr CardId CardMarkOpponent{33};         // chosen pair
inline constexpr CardId CardPairWin{34};
inline constexpr CardId CardBlockTwoThreats{35};      // two domes
inline constexpr CardId CardPushBack{36};             // push
inline constexpr CardId CardStepTally{38};
inline constexpr CardId CardWrapAround{39};           // wrap
inline constexpr CardId CardPickOpponents{40};        // opponent set
inline constexpr CardId CardSecondBuildInner{41};     // extra build C
inline constexpr CardId CardBuildUnderSelf{43};
inline constexpr CardId CardMoveBoth{44};             // worker switch
inline constexpr CardId CardEdgeBuild{45};
inline constexpr CardId CardDrawnPower{46};           // drawn power
inline constexpr CardId CardSecondBuildSameCell{47};  // extra build B
inline constexpr CardId CardLongJump{48};
inline constexpr CardId CardFlipOpponent{49};         // place worker
inline constexpr CardId CardBuildBeforeMove{51};      // pre-build B
inline constexpr CardId CardCornerOpponents{52};      // place workers
inline constexpr CardId CardSlideOpponents{53};       // slide
inline constexpr CardId CardRemoveBlock{54};          // remove level
inline constexpr CardId CardEitherWorkerBuilds{58};
inline constexpr CardId CardWalkBoth{60};             // both workers walk
inline constexpr CardId CardLowerNeighbourCells = cards::LowerCellsCard;  // lower neighbours
inline constexpr CardId CardLinkCells = cards::LinkCellsCard;  // linked cells (the two-counter card)
inline constexpr CardId CardPullOpponent{64};         // the pulled worker takes the mover's cell
inline constexpr CardId CardClimbHigh{65};

// Every identifier, in the order of the analysis panel's card list after its
// no-card entry (the list shows the texts; only the texts are used).
inline constexpr CardId kAiCards[] = {
    CardNone, CardFiveTowers, CardPullOpponent, CardSecondStep, CardExtraTurn, CardMovedUpFlag,
    CardBlockedPoints, CardSecondBuildElsewhere, CardMarkedBuild, CardAddWorker, CardStepDownWin,
    CardDomeAnyLevel, CardFlaggedCells, CardSwap, CardBuildUnderNeighbour, CardStrikeBeyond,
    CardClimbWatch, CardMultiBuild, CardClimbTwo, CardRaiseThenMove, CardBlockDirection, CardChainToTop,
    CardBlockAllThreats, CardRemoveHighNeighbour, CardNoPerimeterWin, CardBlockerToken, CardWorkerOneDomes,
    CardGroundWorkerBuilds, CardEdgeRun, CardTakePower, CardSwapWithOpponents, CardMarkOpponent,
    CardPairWin, CardBlockTwoThreats, CardPushBack, CardStepTally, CardWrapAround, CardPickOpponents,
    CardSecondBuildInner, CardBuildUnderSelf, CardMoveBoth, CardEdgeBuild, CardDrawnPower,
    CardSecondBuildSameCell, CardLongJump, CardFlipOpponent, CardBuildBeforeMove, CardCornerOpponents,
    CardSlideOpponents, CardRemoveBlock, CardTakeVacated, CardEitherWorkerBuilds, CardWalkBoth,
    CardLowerNeighbourCells, CardLinkCells, CardClimbHigh,
};

namespace detail {
constexpr bool AllDistinct() {
  constexpr std::size_t n = sizeof(kAiCards) / sizeof(kAiCards[0]);
  for (std::size_t i = 0; i < n; ++i) {
    if (kAiCards[i].name().empty()) return false;
    for (std::size_t k = 0; k < i; ++k) {
      if (kAiCards[k].index == kAiCards[i].index) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::AllDistinct(), "each identifier binds to its own catalogue card");

// Test 1: the player at `player` of the players in hand holds the card as
// its card in effect (`cardName` only). False for an index outside the array.
bool PlayerHolds(const std::vector<PlayerState>& players, int player, CardId card);
// Tests 2 and 3, on the controller, are in controller/analysis/controller_search_context.h; the
// search asks its context (SearchContext::HolderOf).

// The other player of a two-player match.
constexpr int OtherPlayer(int p) { return p == 0 ? 1 : 0; }

}  // namespace game::ai_cards
