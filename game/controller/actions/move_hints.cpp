// Move hints: how many options a worker still has in its state (a further
// step, a build, the other worker's step, a neighbouring target), counted
// from the live match's legal texts and, for the cards whose moves are
// entered step by step, from the hints of a copy of the match.
#include <string>
#include <string_view>

#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/game_manager.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// Board coordinates run two lower than the notation grid, with the centre cell at (0, 0), so both
// are shifted by 2 first. Cell (-1, -1) goes in as (1, 1) and comes out as b2.
std::string Name(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// An index outside the seat list gives an empty name, so turn.currentPlayer can be passed here
// even while nobody is on turn.
std::string CardOf(const GameManager::Players& players, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return {};
  return players[static_cast<std::size_t>(p)].cardName;
}

bool StartsBuild(std::string_view t) {
  return t.starts_with(config::kBuildBlockPrefix) || t.starts_with(config::kBuildDomePrefix);
}

// The live match's state has player p to move and offers move hints.
bool HintsOffered(const GameManager& gm, int p) {
  // The snapshot numbers players from 1 and the controller from 0, so player 0 is on turn when
  // CurrentPlayer is 1. The status marker is needed as well: once the move is made and a build is
  // due, the same player is on turn but no hints are offered.
  if (gm.Links().match == nullptr) return false;
  const match::GameSnapshot snapshot = gm.Links().match->GetSnapshot();
  return snapshot.CurrentPlayer == p + 1 && snapshot.StatusText.find(config::kStatusMarkerHints) != std::string::npos;
}

}  // namespace

// The sections below each add to one count, and the state text decides which of them run; a state
// that none of them knows gives 0. The cell matters to stepping and to neighbouring targets, while
// builds are counted without regard to it.
int GameManager::ComputeMoveHints(int player, std::string_view state, int x, int y) {
  if (links.match == nullptr) return 0;
  const std::string card = CardOf(board.players, player);
  const std::string current = CardOf(board.players, turn.currentPlayer);
  const auto is = [&](cards::CardId c) { return cards::Is(card, c); };
  // An index out of range falls back to slot 0 only to keep the array reads below within bounds.
  const std::size_t pi = player >= 0 && player < kMaxPlayers ? static_cast<std::size_t>(player) : 0;
  const std::size_t ci = turn.currentPlayer >= 0 && turn.currentPlayer < kMaxPlayers
                             ? static_cast<std::size_t>(turn.currentPlayer)
                             : 0;
  const bool stepA = state == config::kWorkerStateMove;
  const bool flaggedWalk = is(cards::FlaggedStepCard) && cardRules.flaggedStepArmed[pi] && !cardRules.flaggedStepUsed[pi];
  // These holders' further steps are counted on the match copy below.
  const bool countedOnCopy = (is(cards::SameLevelSecondMoveCard) && cardRules.secondMoveArmed) || is(cards::PerimeterStepCard) ||
                             (is(cards::ReturnBanCard) && cardRules.cardStepCounter != 0) || flaggedWalk;
  // Two characters long, so it can be compared directly with the first two characters of a legal
  // text.
  const std::string own = Name(x, y);
  int count = 0;
  // 1, 2.
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if (stepA) {
      // The length is tested first because substr throws when its start lies past the end of the
      // text. A move such as b2->b3 has its separator at index 2 and at least six characters.
      const bool move = t.size() >= 6 && t.substr(2, 2) == config::kMoveSeparator;
      // The two-character comparison rules out an ordinary move before the single character is
      // tested, so one text cannot count as both kinds.
      const bool shortStep = t.size() >= 5 && t.substr(2, 2) != config::kMoveSeparator &&
                             t.substr(2, 1) == config::kShortSeparator && is(cards::ShortActionCard);
      const bool pair = t.size() == 6 && t.substr(2, 2) == config::kPairSeparator;
      const bool ownPair = pair && is(cards::PlaceNextCard);
      // This depends on the card of the player on turn, not on the card of the player asked about.
      const bool swapPair = pair && turn.currentPlayer != kNone && cards::Is(current, cards::SwapCard) &&
                            !cardRules.cardFlags48[ci];
      const bool namedBuild = t.size() == 16 &&
                              t.substr(config::kCardMoveTokenAt, config::kCardMoveToken.size()) == config::kCardMoveToken &&
                              turn.currentPlayer != kNone &&
                              (cards::Is(current, cards::ExtraBuildAnyCellCard) || cards::Is(current, cards::BonusClearCard));
      if ((move || shortStep || ownPair || swapPair || namedBuild) && !countedOnCopy) {
        // Moves and short steps must begin at the worker's cell: for a worker on b2, b2->b3 counts
        // and c3->c4 does not. The pair and named-build kinds count from whatever cell they name.
        // A text that fits several kinds still adds one.
        if (t.substr(0, 2) == own || ownPair || swapPair || namedBuild) ++count;
      }
    } else if (state == config::kWorkerStateActive) {
      // A plain build is a five-character prefix and a cell, as in blok:b3, which makes seven. The
      // longer form carries the builder separator straight after those seven.
      const bool plain = t.size() == 7;
      const bool named = t.size() == 16 && t.substr(7, config::kBuilderSeparator.size()) == config::kBuilderSeparator;
      if ((plain || named) && StartsBuild(t)) ++count;
    } else if (state == config::kWorkerStateOtherWorkerStep) {
      if (t.size() == 3 && t.substr(0, 1) == config::kShortSeparator) ++count;
    }
    if (stepA && t.size() == 13 &&
        (is(cards::PushThroughCard) || is(cards::LeapTargetCard) || is(cards::ThreeWorkerCard)))
      ++count;
  }
  // 3. The two-step card's second step, asked on the copy.
  if (stepA && is(cards::ReturnBanCard) && cardRules.cardStepCounter == 1 && turn.currentPlayer != kNone &&
      turn.selectedWorker != kNone && HintsOffered(*this, player)) {
    // The first step stands on the board but has not been played in the live match, so its text is
    // rebuilt here. The banned cell is where the worker started: from b2, now on b3, gives b2->b3.
    const std::string first = Name(cardRules.bannedCellX, cardRules.bannedCellY);
    std::string entered = first + std::string(config::kMoveSeparator) + own;
    const Vector2 linked = LinkedPartnerOf(x, y);
    // A worker standing on a linked cell arrived through its partner, so the partner is named as
    // the step's target and the worker's own cell follows the pair separator.
    if (!(linked == kNoCellPoint)) {
      entered = first + std::string(config::kMoveSeparator) + Name(static_cast<int>(linked.x), static_cast<int>(linked.y)) +
                std::string(config::kPairSeparator) + own;
    }
    // With this card held by either side the rebuilt text is dropped for the one recorded during
    // the turn.
    if (GetPlayerIndexWithCard(cards::LeapTargetCard) != kNone) entered = cardRules.turnMoveText;
    const rules::MoveHintLists hints = scratch::Hints(*this, turn.currentPlayer, entered);
    bool anyMove = false;
    if (match::GameMatch* copy = scratch::MatchCopy(*this)) {
      for (const match::LegalMoveText& legal : copy->GetLegalMoveTexts()) {
        if (legal.Text.find(config::kMoveSeparator) != std::string::npos) {
          anyMove = true;
          break;
        }
      }
    }
    // The completing hints count only while the copy lists at least one move; without a copy
    // nothing is added.
    if (anyMove) count += static_cast<int>(hints.Completing.size());
  }
  // 4. The step-by-step walkers' further steps, asked on the copy.
  if (stepA &&
      ((is(cards::SameLevelSecondMoveCard) && cardRules.secondMoveArmed) || is(cards::PerimeterStepCard) || flaggedWalk) &&
      HintsOffered(*this, player)) {
    // Before anything is entered the walk starts from the worker's own cell; afterwards the hints
    // must continue the text entered so far.
    const std::string entered = cardRules.actionText.empty() ? own : cardRules.actionText;
    const rules::MoveHintLists hints = scratch::Hints(*this, turn.currentPlayer, entered);
    count += static_cast<int>(hints.Continuing.size() + hints.Completing.size());
  }
  // 4b. A walk of the walking cards held on the board: the cells it may go
  // on to (the worker's own cell names no legal text while it is held).
  if (stepA && held_walk::Holding(*this, player)) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if ((dx != 0 || dy != 0) && !held_walk::Extended(*this, x, y, x + dx, y + dy).empty()) ++count;
      }
    }
  }
  // 5. Neighbouring targets.
  if (state == config::kWorkerStateNeighbourAction) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        // The rule is asked for the player on turn, not for the player argument. With a worker on
        // c3 at height 1 and lower targets on c4 and d3, the count is 2.
        if ((dx != 0 || dy != 0) && CheckNeighbourRule(board.players, board.heights, turn.currentPlayer, x, y, dx, dy))
          ++count;
      }
    }
  }
  return count;
}

// Adds the counts for the worker as a stepper and as a builder. After b2->b3 the stepping part is
// 0 and the whole result is the number of listed builds. Neighbouring targets are not part of the
// sum.
int GameManager::QueryMoveHints(int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= board.players.size()) return 0;
  const auto& workers = board.players[static_cast<std::size_t>(player)].workers;
  // An index past the end and an emptied worker slot both count as no options.
  if (worker < 0 || static_cast<std::size_t>(worker) >= workers.size() || workers[static_cast<std::size_t>(worker)] == nullptr)
    return 0;
  const Worker& w = *workers[static_cast<std::size_t>(worker)];
  int count = ComputeMoveHints(player, config::kWorkerStateMove, w.cellX, w.cellY) +
              ComputeMoveHints(player, config::kWorkerStateActive, w.cellX, w.cellY);
  // The other worker's step is added by the card of the player on turn, even when the question is
  // about the other player.
  if (cards::Is(CardOf(board.players, turn.currentPlayer), cards::SecondWorkerCard)) {
    count += ComputeMoveHints(player, config::kWorkerStateOtherWorkerStep, w.cellX, w.cellY);
  }
  return count;
}

}  // namespace game
