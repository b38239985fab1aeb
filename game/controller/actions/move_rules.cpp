// The move predicate on an explicit board: may the worker of player p on
// (x, y) move by (dx, dy)? The answer comes from the rules engine: the live
// match's legal texts, and for the cards whose moves are entered step by
// step, the move hints of a copy of the match. The explicit players array
// gives only the player's card and, for the transparent workers' card, the
// occupant of the target.
#include <string>
#include <string_view>

#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/game_manager.h"
#include "game/controller/rule_predicates.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string Name(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

std::string CardOf(const GameManager::Players& players, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return {};
  return players[static_cast<std::size_t>(p)].cardName;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The linked-token holder is the current player and its opponent does not
// play the same card second: the linked cells count as one.
bool LinkedCellsCount(const GameManager& gm) {
  const int holder = gm.GetPlayerIndexWithCard(cards::LeapTargetCard);
  if (holder == kNone) return true;
  if (holder != gm.Turn().currentPlayer) return false;
  const std::size_t other = holder == 0 ? 1 : 0;
  return other >= gm.Board().players.size() ||
         !cards::Is(gm.Board().players[other].secondCardName, cards::LeapTargetCard);
}

enum class HintVariant { kA, kB, kC };

}  // namespace

bool GameManager::CheckMoveRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx, int dy,
                                 bool nested, bool ignoreClimbLimit, bool excludeTarget, bool allowSpecialEntry) {
  const std::string card = CardOf(P, p);
  const std::string current = CardOf(board.players, turn.currentPlayer);
  // Only a cell of the board is a target (an off-board cell has no name to
  // compare, and would match every text); the edge-wrapping card's step
  // comes back in across the board.
  int wdx = dx;
  int wdy = dy;
  ApplyEdgeWrap(current, x, y, wdx, wdy);
  if (!IsOnBoard(x, y) || !IsOnBoard(x + wdx, y + wdy)) return false;
  const std::string from = Name(x, y);
  const std::string tn = Name(x + dx, y + dy);
  const auto is = [&](cards::CardId c) { return cards::Is(card, c); };
  // A walk entered cell by cell: the step goes where a legal walk goes on
  // from the cells stepped so far.
  if (p == turn.currentPlayer && held_walk::Applies(*this, p)) {
    if (!held_walk::Extended(*this, x, y, x + dx, y + dy).empty()) return true;
    if (held_walk::Holding(*this, p)) return false;
  }
  const std::size_t pi = p >= 0 && p < kMaxPlayers ? static_cast<std::size_t>(p) : 0;

  // Cards whose move is entered step by step: the copy's hints say which
  // steps the entered part allows.
  std::optional<HintVariant> variant;
  if (is(cards::ReturnBanCard)) {
    variant = HintVariant::kA;
  } else if (is(cards::SameLevelSecondMoveCard) && cardRules.secondMoveArmed &&
             (cardRules.stepStartLevel < 0 || cardRules.stepStartLevel == cardRules.stepTargetLevel)) {
    variant = HintVariant::kB;
  } else if (is(cards::PerimeterStepCard)) {
    variant = HintVariant::kB;
  } else if (is(cards::FlaggedStepCard) && p >= 0 && cardRules.flaggedStepArmed[pi] && !cardRules.flaggedStepUsed[pi]) {
    variant = HintVariant::kB;
  } else if (cards::Is(current, cards::ExtraWorkerCard) && GetPlayerIndexWithCard(cards::PassStepCard) != kNone &&
             !busy[BusyFlag::moveDecisionOpen]) {
    variant = HintVariant::kC;
  }
  if (variant) {
    if (!IsOnBoard(x + dx, y + dy)) return false;
    std::string entered = from;
    bool continuingFirst = true;
    if (*variant == HintVariant::kA && cardRules.cardStepCounter != 0) {
      const std::string first = Name(cardRules.bannedCellX, cardRules.bannedCellY);
      entered = first + std::string(config::kMoveSeparator) + from;
      const Vector2 linked = LinkedPartnerOf(x, y);
      if (cardRules.cardStepCounter == 1 && !(linked == kNoCellPoint)) {
        entered = first + std::string(config::kMoveSeparator) +
                  Name(static_cast<int>(linked.x), static_cast<int>(linked.y)) + std::string(config::kPairSeparator) + from;
      }
      if (cardRules.cardStepCounter == 1 && GetPlayerIndexWithCard(cards::LeapTargetCard) != kNone) {
        entered = cardRules.turnMoveText;
      }
      continuingFirst = false;
    } else if (*variant == HintVariant::kB) {
      if (!cardRules.actionText.empty()) entered = cardRules.actionText;
    } else if (*variant == HintVariant::kC) {
      continuingFirst = false;
    }
    const rules::MoveHintLists hints = scratch::Hints(*this, turn.currentPlayer, entered);
    const bool counterHeld = GetPlayerIndexWithCard(cards::CounterHintCard) != kNone;
    const bool leapHeld = GetPlayerIndexWithCard(cards::LeapTargetCard) != kNone;
    // A hint that goes on to a build ends in the build prefix's last two
    // characters and the build's cell (the finish probe reads hints alike).
    const std::string buildEnd = tn + std::string(config::kBuildSeparator);
    auto passes = [&](const std::string& h) {
      if (h.size() > 1 && h.ends_with(tn) && !Contains(h, config::kBuildSeparator)) return true;
      return (counterHeld || leapHeld) && h.size() >= 6 && h.compare(h.size() - 6, 4, buildEnd) == 0;
    };
    if (continuingFirst) {
      for (const std::string& h : hints.Continuing) {
        if (passes(h)) return true;
      }
    }
    for (const std::string& h : hints.Completing) {
      if (passes(h)) return true;
    }
    return false;
  }

  if (links.match == nullptr) return false;
  const std::vector<match::LegalMoveText> legal = links.match->GetLegalMoveTexts();

  // The linked-token card: a step onto a token goes on to its pair.
  if (cards::Is(current, cards::LinkedTokenCard)) {
    if (!IsOnBoard(x + dx, y + dy)) return false;
    std::string target = tn;
    if (IsCellActionAllowed(x + dx, y + dy, from, false) && LinkedCellsCount(*this)) {
      const Vector2 pair = LinkedPartnerOf(x + dx, y + dy);
      target += std::string(config::kCoordSeparator) + tn + std::string(config::kPairSeparator) +
                Name(static_cast<int>(pair.x), static_cast<int>(pair.y));
    }
    const std::string move = from + std::string(config::kMoveSeparator) + target;
    const std::string pairAction = from + std::string(config::kPairSeparator) + target;
    for (const match::LegalMoveText& l : legal) {
      const std::string_view t = l.Text;
      if (t.size() > 5 && (t.substr(0, 6) == std::string_view(move).substr(0, 6) ||
                           t.substr(0, 6) == std::string_view(pairAction).substr(0, 6)))
        return true;
      if (Contains(t, config::kPairSeparator) && t == move) return true;
    }
    return false;
  }

  // Every other card: the move texts from this worker's cell.
  std::string target = Name(x + wdx, y + wdy);
  bool linked = false;
  if (IsCellActionAllowed(x + wdx, y + wdy, from, false) && LinkedCellsCount(*this)) {
    const Vector2 pair = LinkedPartnerOf(x + wdx, y + wdy);
    target = Name(static_cast<int>(pair.x), static_cast<int>(pair.y));
    linked = true;
  }
  const std::string start = from + std::string(config::kMoveSeparator);
  const std::string move = start + target;
  std::string shortMove = move;
  shortMove.replace(2, config::kMoveSeparator.size(), config::kShortSeparator);
  const std::string own = CardOf(board.players, p);
  const bool stepCard = cards::Is(own, cards::SameLevelSecondMoveCard) || cards::Is(own, cards::ReturnBanCard) ||
                        cards::Is(own, cards::FlaggedStepCard) || cards::Is(own, cards::PerimeterStepCard);
  const bool leapHeld = GetPlayerIndexWithCard(cards::LeapTargetCard) != kNone;
  const std::string buildTarget = std::string(config::kPairSeparator) + target;
  for (const match::LegalMoveText& l : legal) {
    const std::string_view t = l.Text;
    // A move that ends on the target; one that a card step or a forced step
    // carries there counts for the cell the player steps onto instead
    // (below), unless the target is the linked cell itself.
    const bool carried = t.find(config::kChainSeparator) != std::string_view::npos || Contains(t, config::kCoordSeparator);
    if (t.size() >= 6 && (!stepCard || t.size() == 6) && t.starts_with(start) && t.ends_with(target) &&
        (linked || !carried))
      return true;
    if ((t.size() == 10 || t.size() == 13) && stepCard && t.starts_with(start) && t.ends_with(buildTarget)) return true;
    // A first step onto the target that the move goes on from: a further
    // step, a card step or a forced step.
    if (t.size() > move.size() && t.starts_with(move) &&
        (t[move.size()] == config::kChainSeparator || t.substr(move.size()).starts_with(config::kCoordSeparator) ||
         t.substr(move.size()).starts_with(config::kMoveSeparator)))
      return true;
    if (is(cards::ShortActionCard) && Contains(t, shortMove)) return true;
    if (is(cards::PushThroughCard) && t.size() > 12 && t.starts_with(move)) return true;
    if (leapHeld && !LinkedCellsCount(*this) && t.size() > 6 && t.starts_with(move)) return true;
    if (is(cards::ThreeWorkerCard) && t.size() > 5 && t.starts_with(move)) return true;
    // A step that one of the holder's other workers follows.
    if (is(cards::TakeVacatedCard) && t.size() > move.size() && t.starts_with(move) &&
        t.substr(move.size()).starts_with(rules::texts::kFollowUpSeparator))
      return true;
    if (is(cards::ChosenWorkerCard) && t.size() == 13 && t.starts_with(move) && cardRules.pickedPlayer != kNone &&
        cardRules.pickedWorker != kNone) {
      const std::size_t pp = static_cast<std::size_t>(cardRules.pickedPlayer);
      const std::size_t pw = static_cast<std::size_t>(cardRules.pickedWorker);
      if (pp < board.players.size() && pw < board.players[pp].workers.size() && board.players[pp].workers[pw] != nullptr) {
        const Worker& chosen = *board.players[pp].workers[pw];
        if (t.substr(7, 2) == Name(chosen.cellX, chosen.cellY)) return true;
      }
    }
  }

  // A move onto a worker of the transparent workers' card follows that
  // card's own rule, when the rules engine plays the card without a power
  // of its own (when it has one, the legal texts already hold its moves).
  if (!is(cards::TransparentWorkersCard) && GetPlayerIndexWithCard(cards::TransparentWorkersCard) != kNone &&
      cards::Is(GetOccupantAt(P, x + dx, y + dy), cards::TransparentWorkersCard) &&
      !MapCardName(cards::TransparentWorkersCard.name())) {
    return RulePredicates::CheckCardMoveRules(*this, P, H, p, w, x, y, wdx, wdy, nested, ignoreClimbLimit, excludeTarget, allowSpecialEntry);
  }
  return false;
}

}  // namespace game
