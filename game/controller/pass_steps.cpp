// Card pass steps, the extra-worker tests and move-text matching.
#include <algorithm>

#include "game/controller/match_steps.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/names/outcome_config.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "platform/core/debug.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

using namespace outcome;

namespace {

// The current player of the rules state, 1-based; 0 without a match.
int RulesCurrentPlayer(const GameManager& gm) {
  return gm.Links().match == nullptr ? 0 : gm.Links().match->GetSnapshot().CurrentPlayer;
}

// The rules count players from 1 and the panels from 0, so the current player's panel is n - 1,
// and the one hidden is the other of the two. With n = 2, panel 1 slides in and panel 0 is hidden.
void ShowCardPanel(GameManager& gm, std::string_view text) {
  const int n = RulesCurrentPlayer(gm);
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(n - 1));
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(n - 1, std::string(text)));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(n == 1 ? 1 : 0));
}

void HidePassHints(GameManager& gm) {
  gm.ShowHint(config::kPassChoicesHint, false);
  gm.ShowHint(config::kPassOfferHint, false);
}

// A player without workers passes: the pass text is played and the turn
// advances.
void PassWithoutWorkers(GameManager& gm, std::string_view logPrefix, std::string_view debugLine) {
  // The order matters: the pass is played first, so the status text read for the log already
  // describes the state after it. The step fields are then reset before AdvanceTurn, so the next
  // turn does not start with this step's target. The turn advances even when there is no match or
  // the pass text is not legal; only the move and its log line are skipped.
  HidePassHints(gm);
  ControllerFields::Links(gm).turnUntouched = false;
  MatchHud::RefreshSceneTurnIndicator();
  if (gm.Links().match != nullptr && gm.Links().match->IsLegal(config::kPassText)) {
    gm.Links().match->PlayMove(config::kPassText);
    gm.RefreshWorkerAnimations();
    gm.AddLogLine(std::string(logPrefix) + std::string(config::kPassText) +
                              std::string(config::kPassStepLogSeparator) + gm.Links().match->GetSnapshot().StatusText +
                              std::string(config::kPassLogEnd));
  }
  ControllerFields::Turn(gm).stepSwitch = false;
  // kNoCell in both coordinates means that no target is chosen.
  ControllerFields::Turn(gm).targetPosition = {static_cast<float>(kNoCell), static_cast<float>(kNoCell)};
  ControllerFields::Seats(gm).stepFlag = false;
  platform::Debug::Log(std::string(debugLine));
  gm.AdvanceTurn(kNone, false, true, false, true);
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

// Counts by the controller's own current player, a 0-based index, while the panels above follow
// the 1-based player of the rules state.
bool HasWorkers(const GameManager& gm) { return WorkerCount(gm, gm.Turn().currentPlayer) > 0; }

bool Own(const PlayerState& p) { return std::string_view(p.cardName) == cards::ExtraWorkerCard; }

// A second card counts only while the card swap is active and one of the two cards that can bring
// it about is in play. Outside that, only the first card, tested by Own, matters.
bool Swap(const GameManager& gm, const PlayerState& p) {
  if (!gm.CardRules().cardSwapActive || std::string_view(p.secondCardName) != cards::ExtraWorkerCard) return false;
  return InPlay(gm, cards::HandOverCard) || InPlay(gm, cards::PassStepCard);
}

// A player with fewer workers than this has room for another; at 3 there is room, at 4 there is
// none.
constexpr std::size_t kWorkerLimit = 4;

}  // namespace

// A call made on this device goes to the relay first; when the relay takes it, nothing changes
// here. With fromNetwork set, the relay is passed over and the step runs locally, which keeps a
// delivered step from being sent out again.
void GameManager::OpenMoveDecision(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepF)) return;
  ShowCardPanel(*this, config::kMoveDecisionText);
  // The panel is already on its way in at this point, so a player without workers still sees the
  // text before the turn passes. The open flag below stays unset in that case.
  if (!HasWorkers(*this)) {
    PassWithoutWorkers(*this, config::kMoveDecisionPassLog, "pass step F: no worker, the turn passes");
    return;
  }
  HidePassHints(*this);
  busy[BusyFlag::moveDecisionOpen] = true;
  MatchHud::RefreshSceneTurnIndicator();
  // With this card in play the worker chosen earlier stays the one to act, so it is selected
  // again. kNone means that no worker was chosen.
  if (InPlay(*this, cards::ForcedClimbCard) && turn.selectedWorker != kNone) {
    if (Worker* w = WorkerOf(*this, turn.currentPlayer, turn.selectedWorker)) w->SelectWorker(true);
  }
  turn.awaitingNetwork = false;
}

void GameManager::OpenBuildDecision(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepG)) return;
  const int n = RulesCurrentPlayer(*this);
  StartCoroutine(MatchEffects::SlideInPlayerCardPanel(n - 1));
  bool a = false;
  bool b = false;
  if (links.match != nullptr) {
    // Only the first four characters of each prefix are compared, so a legal text counts whatever
    // cell follows.
    const std::string_view blockPrefixHead = config::kBuildDecisionBlockPrefix.substr(0, 4);
    const std::string_view domePrefixHead = config::kBuildDecisionDomePrefix.substr(0, 4);
    for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
      if (legal.Text.size() >= 4 && legal.Text.starts_with(blockPrefixHead)) a = true;
      if (legal.Text.size() >= 4 && legal.Text.starts_with(domePrefixHead)) b = true;
    }
  }
  // Here a means that a block can be built and b that a dome can. Without a dome the first text is
  // used, also when neither is legal or there is no match. With both it is the second, and with a
  // dome alone the third.
  const std::string_view text = !b ? config::kBuildDecisionTexts[0] : a ? config::kBuildDecisionTexts[1] : config::kBuildDecisionTexts[2];
  StartCoroutine(MatchEffects::SetPlayerCardPanelText(n - 1, std::string(text)));
  StartCoroutine(MatchEffects::HidePlayerCardPanel(n == 1 ? 1 : 0));
  if (!HasWorkers(*this)) {
    PassWithoutWorkers(*this, config::kBuildDecisionPassLog, "pass step G: no worker, the turn passes");
    return;
  }
  HidePassHints(*this);
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  MatchHud::RefreshSceneTurnIndicator();
  busy[BusyFlag::buildDecisionOpen] = true;
  const int cp = turn.currentPlayer;
  // All workers of the player go back to the ready tag and stop taking taps; the selected one is
  // then set up again below.
  for (int w = 0; w < WorkerCount(*this, cp); ++w) {
    if (Worker* piece = WorkerOf(*this, cp, w)) {
      piece->stateTag = std::string(config::kReadyTag);
      piece->isTapTarget = false;
    }
  }
  // The coroutines are stopped before the indicators are hidden, so that none still running can
  // bring them back. Only then is the worker selected again.
  if (Worker* selected = WorkerOf(*this, cp, turn.selectedWorker)) {
    selected->StopAllCoroutines();
    selected->HideMoveIndicators();
    selected->stateTag = std::string(config::kReadyTag);
    selected->SelectWorker(true);
  }
  turn.awaitingNetwork = false;
}

bool GameManager::MatchSteps::CanAnyPlayerAddWorker(const GameManager& gm) {
  for (const PlayerState& p : gm.board.players) {
    if ((Own(p) || Swap(gm, p)) && p.workers.size() < kWorkerLimit) return true;
  }
  return false;
}

// The current player is considered first and the others follow in seat order: with three players
// and player 1 to move, the order is 1, 0, 2. The order counts, since the prompt texts name the
// front entry. Entries are appended, and the list is not emptied here.
void GameManager::MatchSteps::CollectExtraWorkerPlayers(GameManager& gm) {
  auto consider = [&](int index) {
    const PlayerState& p = gm.board.players[static_cast<std::size_t>(index)];
    if ((Own(p) && p.workers.size() < kWorkerLimit) || Swap(gm, p)) {
      gm.cardRules.extraWorkerPlayers.push_back(index);
    }
  };
  const int count = static_cast<int>(gm.board.players.size());
  const int cp = gm.turn.currentPlayer;
  if (cp >= 0 && cp < count) consider(cp);
  for (int i = 0; i < count; ++i) {
    if (i != cp) consider(i);
  }
}

// Finds the legal text for two steps whose cell pairs may be written in either direction. It
// returns the rules' own spelling, or an empty string when nothing matches or there is no match.
std::string GameManager::FindMatchingMoveText(std::string_view first, std::string_view second) {
  if (links.match == nullptr) return {};
  // Exchanges the first and last two characters and puts kMatchCellJoiner between them, so "c2-d3"
  // becomes "d3", the joiner, "c2". A text under four characters holds no two cells and stays as
  // it is.
  auto swapped = [](std::string_view t) {
    if (t.size() < 4) return std::string(t);
    return std::string(t.substr(t.size() - 2)) + std::string(config::kMatchCellJoiner) + std::string(t.substr(0, 2));
  };
  auto form = [](std::string_view a, std::string_view b) {
    return std::string(config::kMatchPrefix) + std::string(a) + std::string(config::kMatchStepJoiner) +
           std::string(b) + std::string(config::kMatchEnd);
  };
  const std::string firstSwapped = swapped(first);
  const std::string secondSwapped = swapped(second);
  const std::vector<match::LegalMoveText> legal = links.match->GetLegalMoveTexts();
  // Both steps as given, or both reversed, are tried over the whole list first. The forms with
  // just one step reversed come in a second pass, so they cannot win merely by standing earlier in
  // the list.
  const std::string whole[2] = {form(first, second), form(firstSwapped, secondSwapped)};
  for (const match::LegalMoveText& l : legal) {
    if (l.Text == whole[0] || l.Text == whole[1]) return l.Text;
  }
  const std::string half[2] = {form(first, secondSwapped), form(firstSwapped, second)};
  for (const match::LegalMoveText& l : legal) {
    if (l.Text == half[0] || l.Text == half[1]) return l.Text;
  }
  return {};
}

}  // namespace game
