#pragma once
// Catalogue cards that the player actions, the step routines and the
// computer opponent's search name by what their holder does, beside the card
// names of the controller's own rules (card_names.h). The player actions
// bind them to roles (controller/actions/card_roles.h); the search's card
// identifiers name the same cards (ai/analysis_search/card_ids.h).
#include "game/records/card_names.h"

namespace game::cards {

// Catalogue cards the player actions name that have no other name yet.
inline constexpr CardId DomeAnyLevelCard{11};       // a low dome only with the commit toggle on
inline constexpr CardId OptionListBCard{29};        // returns a worker; draws from option list B
inline constexpr CardId TwoPartMoveCard{31};        // a counted two-part move
// After a move down its holder may build once more, on any cell (the rules
// engine's "to build again" with the end of the step beside it).
inline constexpr CardId ExtraBuildAnyCellCard{54};
// Once per match its holder may build a second time, on any cell, a dome at
// any level (the same "to build again").
inline constexpr CardId OnceSecondBuildCard{22};
inline constexpr CardId ShortActionCard{56};        // steps written with the short separator
// After a build its holder may swing the wind token out from the centre (a
// click on the cell beside the builder that way) or back (its card word).
inline constexpr CardId WindSwingCard = ShortActionCard;
// The three cards of the card steps that the worker taps and the per-frame
// update start, the step routines play and the computer opponent plans;
// each of them reads these constants, so all of them know the same card.
// Each is the card whose power plays the step in the rules engine.
// Lowers buildings next to its unmoved worker (a worker there goes down
// with its cell).
inline constexpr CardId LowerCellsCard{61};
// Puts its blocker token on a cell next to its worker.
inline constexpr CardId BlockerTokenCard{25};
// Sets linked tokens (its group of linked cells); a step onto a linked
// cell goes on to its pair.
inline constexpr CardId LinkCellsCard{62};
inline constexpr CardId LinkedTokenCard = LinkCellsCard;
inline constexpr CardId TokenDropCard{63};          // drops tokens; the tower rule
// Its other workers may follow into the cell its moving worker leaves (a
// rules move with a follow-up); the action resolution and the computer
// opponent name it too (ai/analysis_search/card_ids.h).
inline constexpr CardId TakeVacatedCard{42};
// Other names of catalogue cards, by what the queries do with them.
inline constexpr CardId SwapCard = SwapIntoCard;              // swaps with a neighbouring opponent
inline constexpr CardId JumpCard = SecondStepEntryCard;       // a slide jumps over a leap target
inline constexpr CardId LeapTargetCard = SpecialEntryCard;    // its workers may be leapt over

}  // namespace game::cards
