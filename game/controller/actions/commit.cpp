// The commit of the move a player put together for the cards whose steps are
// not played cell by cell: the legal move text that matches the selection is
// played, logged and sent to the other device; the second-move card's pass
// offer and worker hand-over, the multi-step marks, the re-selection of the
// worker, and the decision when the worker has no step left.
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/game_manager.h"
#include "game/controller/panel_views.h"
#include "game/controller/presentation_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string S(std::string_view v) { return std::string(v); }

// The size test comes first because the subtraction is unsigned: with text "b2" and a longer
// ending it would wrap to a huge offset and compare would throw. An empty ending matches any text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A reverse search that may start no later than index 0 tests the front only, so a long text is
// not scanned for a later occurrence.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Returns copies of the texts, so a caller may play and undo on the match while it walks the list;
// the resignation check at the end of the commit depends on this. Without a match the list is
// empty, and the loops over it simply do nothing.
std::vector<std::string> Legal(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

// Null when no bridge is set, when the support object is of another type, or when the bridge holds
// no match. The pointer is only borrowed: the bridge keeps ownership, so it must not be deleted or
// stored.
match::GameMatch* BridgeMatch(GameManager& gm) {
  AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(gm.Support().aiBridge.get());
  return bridge != nullptr ? bridge->match1.get() : nullptr;
}

// The hint object of the hint panel, or null.
platform::Ref<platform::GameObject> HintObject(std::string_view name) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return nullptr;
  const platform::Ref<platform::Transform> panel = root->transform()->Find(config::kHintContainerName);
  if (panel == nullptr) return nullptr;
  const platform::Ref<platform::Transform> hint = panel->Find(name);
  return hint != nullptr ? hint->gameObject() : nullptr;
}

}  // namespace

// Runs as a chain of card steps, of which several can act in one call: the multi-step card passes
// through steps 4, 6 and 9. A local call is first offered to the relay and ends here if it was
// forwarded; fromNetwork skips that, so the relayed call does the work. Each exit after this check
// clears awaitingNetwork, and a new early return has to do the same.
void GameManager::CommitSelectedMove(bool fromNetwork) {
  // 0.
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdCommitSelectedMove)) return;
  const int cp = turn.currentPlayer;
  PlayerState* current = cp >= 0 && static_cast<std::size_t>(cp) < board.players.size()
                             ? &board.players[static_cast<std::size_t>(cp)]
                             : nullptr;
  // Without a valid player or a match nothing can be committed, but the wait for the network still
  // has to end. Later code relies on this test when it uses current and links.match unchecked.
  if (current == nullptr || links.match == nullptr) {
    turn.awaitingNetwork = false;
    return;
  }
  const bool human = !current->isComputer;
  // A copy, so the cardIs tests further down still ask about the player who committed, even after
  // AdvanceTurn has put the other player on turn.
  const std::string card = current->cardName;
  auto cardIs = [&](cards::CardId c) { return cards::Is(card, c); };
  // Offline this is true for both players. Online it holds only on the device whose seat is on
  // turn, which keeps the other device from playing and sending the same move.
  const bool localTurn = !seats.isOnline || seats.localPlayer == cp;
  // An alias of the shared state and not a copy: matchChosen rewrites the selection through it,
  // and clear() empties it for later calls. Code that needs the text after a clear has to copy it
  // first.
  std::string& action = cardRules.actionText;
  // Gives null for a negative index, one past the end, or an empty slot, so an unselected worker
  // needs no separate test before the lookup, only a null test after it.
  auto workerAt = [&](int w) -> Worker* {
    if (w < 0 || static_cast<std::size_t>(w) >= current->workers.size()) return nullptr;
    return current->workers[static_cast<std::size_t>(w)].get();
  };
  // Asked anew at each call, so a log line written after a move carries the status that the move
  // produced.
  auto status = [&] { return links.match->GetSnapshot().StatusText; };
  auto standardLog = [&](const std::string& c) {
    AddLogLine(S(config::kLogPrefixCommit) + c + S(config::kLogStatusLead) + status() + S(config::kLogLineTail));
  };
  // Called once the move has been played on this device. The log text travels with the move, and
  // localPlayer tells the receiver whose device sent it. If no relay is found, the error is logged
  // and the player gets a message.
  auto send = [&](const std::string& c, const std::string& log) {
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      relay->CallCmdApplyRemoteMoveText(c, log, seats.localPlayer, false, false);
    } else {
      platform::Debug::LogError(S(config::kDebugNoRelay));
      ActionSteps::RequestMessage(*this, S(config::kNoRelayMessage));
    }
  };
  // Walks the legal texts; the last one that begins and ends as the
  // selection does replaces it. Whether any matched.
  auto matchChosen = [&](bool needBuild) {
    // For "a1->b2" the head is "a1->" and the tail "b2", so a longer legal text with other cells
    // in between fits as well; for "take:e5" they are "take" and "e5". If several fit, the last in
    // the list wins. If none fits, the selection stays as it was.
    bool matched = false;
    // A shorter text has no full head, and with fewer than two characters the subtraction for the
    // tail would wrap and substr would throw.
    if (action.size() < 4) return matched;
    // Head and tail are taken before the loop because the loop overwrites the selection; reading
    // them from it later would compare against the replacement.
    const std::string head = action.substr(0, 4);
    const std::string tail = action.substr(action.size() - 2);
    for (const std::string& t : Legal(*this)) {
      if (t.size() < 4 || t.compare(0, 4, head) != 0 || !EndsWith(t, tail)) continue;
      // With needBuild a plain walk that fits is passed over, so it cannot replace a selection
      // that already names a build.
      if (needBuild && t.find(config::kBuildSeparator) == std::string::npos) continue;
      action = t;
      matched = true;
    }
    return matched;
  };
  auto passOffer = [&] {
    // The answer depends on the position at the time of the call, which is why the offer is made
    // before the hand-over and again after its move has been played.
    if (IsLegalText(config::kPassMoveText)) {
      ShowHint(config::kPassHint, true);
      if (const platform::Ref<platform::GameObject> hint = HintObject(config::kPassHint)) {
        if (const platform::Ref<platform::Image> image = hint->GetComponent<platform::Image>()) {
          image->set_sprite(support.passHintSprite);
        }
        // Toggled off and on again, so that its layout is refreshed.
        const bool was = hint->activeSelf();
        hint->SetActive(!was);
        hint->SetActive(was);
        if (const platform::Ref<platform::Transform> label = hint->transform()->Find(config::kHintLabelChild)) {
          if (const platform::Ref<platform::Text> text = label->gameObject()->GetComponent<platform::Text>()) {
            text->set_text(support.passHintLabelText);
          }
        }
      }
    } else {
      ShowHint(config::kPassHint, false);
    }
  };
  auto sound = [] { PlaySoundOneShot(S(config::kWorkerSwitchSound)); };
  // The reverse of offer: both flags go down and the tag returns to idle. Both helpers set the
  // fields before they call SelectWorker and ignore a null worker, so a lookup result can be
  // passed in unchecked.
  auto deselectFully = [&](Worker* w) {
    if (w == nullptr) return;
    w->isSelected = false;
    w->stateTag = config::kIdleTag;
    w->isActing = false;
    w->SelectWorker(true);
  };
  auto offer = [&](Worker* w, std::string_view state) {
    if (w == nullptr) return;
    w->isActing = true;
    w->isSelected = true;
    w->stateTag = state;
    w->SelectWorker(true);
  };

  // 0b. The walking cards' walk held on the board: played as far as it went
  // (by the device on turn, which tells the other one), and the turn goes on
  // as after the walk's last step, on every device.
  if (held_walk::Holding(*this, cp)) {
    // Copied because the shared text is cleared below, before the walk is played.
    const std::string walk = action;
    Worker* w = workerAt(turn.selectedWorker);
    // The return comes before anything is cleared, so a walk that is not legal now stays held with
    // its text intact.
    if (w == nullptr || !IsLegalText(walk)) {
      turn.awaitingNetwork = false;
      return;
    }
    action.clear();
    cardRules.walkHeld = false;
    // Only a human's device on turn plays the text. For a computer or on the other device the
    // condition is false at once, and the code goes on to the outcome without playing anything.
    if (localTurn && human && !PlayStepText(walk, config::kLogPrefixCommit)) {
      turn.awaitingNetwork = false;
      return;
    }
    links.turnUntouched = false;
    MatchHud::RefreshSceneTurnIndicator();
    // The walk already ended on the worker's present cell, so that cell's height is passed for all
    // four levels and the outcome sees no climb or descent.
    const int level = board.HeightAt(w->cellX, w->cellY);
    MatchSteps::HandleTurnOutcome(*this, cp, turn.selectedWorker, level, level, level, level, w->cellX, w->cellY);
    turn.awaitingNetwork = false;
    return;
  }
  // 1.
  StartCoroutine(MatchEffects::BurstActionCellMarkers(false));
  // The clean-up asks neither for a human nor for the local turn, so markers also go on the device
  // that is only watching.
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  StartCoroutine(MatchEffects::DestroySelectionMarkers());
  StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
  StartCoroutine(MatchEffects::DestroySwapCellEffects());
  StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  // 2.
  if (cardIs(config::kOtherWorkerStepCard)) passOffer();
  // 3. The two-step card commits from the first step's cell to the worker.
  if (cardIs(config::kTwoStepCard) && human && cardRules.cardStepCounter == 1) {
    ShowHint(config::kPassHint, false);
    // Board cells are centred on zero and notation counts from the corner, hence the + 2. A banned
    // cell of (-1, -1) becomes (1, 1), which is b2; a worker at (-1, 0) becomes (1, 2), which is
    // b3; the line is then "b2->b3".
    const std::string a = CellToNotation(static_cast<float>(cardRules.bannedCellX + 2), static_cast<float>(cardRules.bannedCellY + 2));
    const Worker* w = workerAt(turn.selectedWorker);
    const std::string own = w != nullptr ? CellToNotation(static_cast<float>(w->cellX + 2), static_cast<float>(w->cellY + 2)) : std::string();
    std::string line = a + S(config::kMoveSeparator) + own;
    const std::string from = a + S(config::kMoveSeparator);
    // With this card held by either player, a longer legal text from the same first cell that ends
    // with a build on the worker's cell may replace the plain walk. The plain "b2->b3" has 6
    // characters, so it passes by equality alone and never by the length test.
    if (GetPlayerIndexWithCard(config::kLongMoveCommitCard) != kNone) {
      const std::string built = S(config::kBuildSeparator) + own;
      for (const std::string& t : Legal(*this)) {
        if (t == line || (t.size() >= 10 && StartsWith(t, from) && EndsWith(t, built))) line = t;
      }
    } else if (GetPlayerIndexWithCard(config::kCounterCard) != kNone) {
      // Here the longer text only has to end with the worker's cell, with or without a build
      // separator before it. As above, the last text that fits is the one played.
      for (const std::string& t : Legal(*this)) {
        if (t == line || (t.size() > 9 && StartsWith(t, from) && EndsWith(t, own))) line = t;
      }
    }
    links.turnUntouched = false;
    MatchHud::RefreshSceneTurnIndicator();
    // The log line is written only if the move was accepted, so the log does not show a move that
    // the matches refused.
    if (PlayOnBothMatches(line)) standardLog(line);
  }
  // 4. The multi-step card's marks.
  if (cardIs(config::kMultiStepCard) && cp < kMaxPlayers) {
    // Two or more steps set the lasting mark and show it on the card; exactly one step only
    // disarms the flag; zero changes nothing. This runs before the move is played, so the mark is
    // set even when step 6 then finds no matching text.
    if (cardRules.cardStepCounter >= 2) {
      cardRules.multiStepMarks[static_cast<std::size_t>(cp)] = true;
      CardIndicatorView::Show(cp, false, true);
    } else if (cardRules.cardStepCounter == 1) {
      cardRules.flaggedStepArmed[static_cast<std::size_t>(cp)] = false;
    }
  }
  // 5. The commit card plays the selection as it matches.
  if (cardIs(config::kCommitCard) && human) {
    ShowHint(config::kPassHint, false);
    links.turnUntouched = false;
    MatchHud::RefreshSceneTurnIndicator();
    if (!action.empty()) {
      // The result is not needed: an unmatched selection is left unchanged, and PlayOnBothMatches
      // decides whether it can be played.
      matchChosen(false);
      const std::string c = action;
      // Offline the move is played for either seat. Online only the device on turn plays it, and
      // the prefix goes into the text that is sent while the local line starts with the move
      // itself.
      if (!seats.isOnline) {
        if (PlayOnBothMatches(c)) standardLog(c);
      } else if (localTurn && PlayOnBothMatches(c)) {
        AddLogLine(c + S(config::kLogStatusLead) + status() + S(config::kLogLineTail));
        send(c, S(config::kLogPrefixCommit) + c);
      }
    }
    // Also cleared on the waiting device and after a refused move, so that an old selection is not
    // played by the next commit.
    action.clear();
  }
  // 6. The multi-step card's move.
  if (cardIs(config::kMultiStepCard) && human) {
    links.turnUntouched = false;
    MatchHud::RefreshSceneTurnIndicator();
    // An empty selection takes the same branch as one that matches nothing: the message is
    // prepared and no move is played.
    if (!action.empty() && matchChosen(false)) {
      const std::string c = action;
      if (localTurn && PlayOnBothMatches(c)) {
        standardLog(c);
        if (seats.isOnline) send(c, c);
      }
      action.clear();
      ShowHint(config::kPassHint, false);
    } else {
      platform::Debug::Log(S(config::kDebugCommitNoMatch));
      timers.messagePending = true;
      timers.messageSwitch = true;
      timers.messageDetail = S(config::kMessageActionNoMatch);
      // Players are counted from 0 inside and from 1 on screen, so index 0 is shown as 1.
      timers.messageText = texts.textTable[config::kPromptLeadEntry] + std::to_string(cp + 1) +
                           texts.textTable[config::kPromptTailEntry];
      // The selection is remembered before it is dropped; in the other order previousWorker would
      // hold kNone.
      turn.previousWorker = turn.selectedWorker;
      turn.selectedWorker = kNone;
      // Takes back the mark set at the start of this step, since no move was played after all.
      links.turnUntouched = true;
      turn.awaitingNetwork = false;
      return;
    }
  }
  // 7. The second-move card's worker hand-over, two workers.
  if (cardIs(config::kOtherWorkerStepCard) && current->workers.size() == 2 && cardRules.secondMoveArmed) {
    if (human) {
      if (!action.empty()) {
        // When the selection names a build and a player holds the counter card, only legal texts
        // with a build may replace it. Otherwise a plain walk with the same ends could win as the
        // last match.
        const bool needBuild = action.find(config::kBuildSeparator) != std::string::npos &&
                               GetPlayerIndexWithCard(config::kCounterCard) != kNone;
        matchChosen(needBuild);
      }
      // An empty selection is the pass. A text under six characters is played as it is. From six
      // on, the first and last cells decide: "b2->b3" is played, while a text from b2 back to b2
      // becomes the pass.
      std::string c;
      if (action.empty()) {
        c = S(config::kPassMoveText);
      } else if (action.size() < 6) {
        c = action;
      } else if (action.compare(0, 2, action, action.size() - 2, 2) == 0) {
        // The worker would stay on its cell: that is the pass.
        c = S(config::kPassMoveText);
        action.clear();
      } else {
        c = action;
      }
      if (!seats.isOnline) {
        links.turnUntouched = false;
        MatchHud::RefreshSceneTurnIndicator();
        if (PlayOnBothMatches(c)) standardLog(c);
      } else if (localTurn && PlayOnBothMatches(c)) {
        standardLog(c);
        send(c, S(config::kLogPrefixCommit) + c);
      }
      passOffer();
    }
    // Stands outside the human block, so an empty selection counts as the pass for a computer too.
    // It has to come before the text is cleared below, or a real move would look like a pass.
    if (action.empty()) {
      cardRules.handoverStarted = true;
      cardRules.handoverPassed = true;
    }
    // The fixed count is covered by the test for exactly two workers above. An empty slot gets the
    // no-cell point in place of coordinates.
    for (std::size_t k = 0; k < 2; ++k) {
      const Worker* w = current->workers[k].get();
      cardRules.cardPoints[k] = w != nullptr ? Vector2(static_cast<float>(w->cellX), static_cast<float>(w->cellY)) : kNoCellPoint;
    }
    action.clear();
    const int o = turn.selectedWorker == 0 ? 1 : 0;
    // The old worker is deselected while selectedWorker still points to it; the index changes only
    // after that. OnTapped follows the offer, so it meets a worker that is already selected and
    // tagged.
    auto switchTo = [&] {
      deselectFully(workerAt(turn.selectedWorker));
      ClearCellHighlights();
      turn.selectedWorker = o;
      Worker* w = workerAt(o);
      offer(w, config::kHandoverTag);
      if (w != nullptr) w->OnTapped();
      sound();
    };
    // A real move by worker 0 starts the hand-over and selects worker 1; a further real move
    // switches back. Once the pass has come, the last branch offers both workers and sets
    // handoverEnded, after which more commits change nothing here. A pass as the first commit goes
    // straight to that last branch.
    if (!cardRules.handoverStarted) {
      cardRules.handoverStarted = true;
      switchTo();
    } else if (!cardRules.handoverPassed) {
      switchTo();
    } else if (cardRules.handoverEnded) {
      // The hand-over is over.
    } else {
      // With no worker selected, o is 0, so worker 1 is taken as the current one. Both workers are
      // then offered and the selection ends on worker 0.
      if (turn.selectedWorker == kNone) turn.selectedWorker = 1 - o;
      cardRules.handoverEnded = true;
      Worker* w = workerAt(turn.selectedWorker);
      deselectFully(w);
      ClearCellHighlights();
      offer(w, worker_states::kWorkerStateActive);
      turn.selectedWorker = o;
      offer(workerAt(o), worker_states::kWorkerStateActive);
      ShowHint(config::kPassHint, false);
      sound();
    }
  } else if (cardIs(config::kOtherWorkerStepCard) && current->workers.size() == 1 && cardRules.secondMoveArmed) {
    // 8. One worker: the selection and then the pass.
    if (human) {
      links.turnUntouched = false;
      MatchHud::RefreshSceneTurnIndicator();
      if (!action.empty()) matchChosen(false);
      const std::string c = action.empty() ? S(config::kPassMoveText) : action;
      if (localTurn && PlayOnBothMatches(c)) {
        standardLog(c);
        if (seats.isOnline) send(c, S(config::kLogPrefixCommit) + c);
        // The pass follows only a selection that was really a move; an empty one has just been
        // played as the pass. If the rules refuse it here, nothing is logged or sent for it.
        if (!action.empty() && PlayOnBothMatches(config::kPassMoveText)) {
          AddLogLine(S(config::kLogPrefixCommitPass) + status() + S(config::kLogLineTail));
          if (seats.isOnline) send(S(config::kPassMoveText), S(config::kCommitPassRemoteLog));
        }
      }
    }
    // There is no second worker to hand over to, so the three stages are completed together and
    // the worker goes straight on to its next step.
    cardRules.handoverStarted = true;
    cardRules.handoverPassed = true;
    cardRules.handoverEnded = true;
    ClearCellHighlights();
    if (turn.selectedWorker == kNone) turn.selectedWorker = 0;
    offer(workerAt(turn.selectedWorker), worker_states::kWorkerStateActive);
    ShowHint(config::kPassHint, false);
    sound();
  }
  // 9. Re-selection and continuation.
  if (!cardIs(config::kOtherWorkerStepCard)) {
    // No selection means that no worker is left to continue with, so the turn advances. The
    // second-move card is kept out of this block because its own steps have already set the tags.
    if (turn.selectedWorker == kNone) {
      platform::Debug::Log(S(config::kDebugCommitAdvance));
      AdvanceTurn(kNone, false, true, false, true);
    } else if (Worker* w = workerAt(turn.selectedWorker)) {
      w->stateTag = worker_states::kWorkerStateActive;
      w->SelectWorker(true);
    }
  }
  Worker* selected = workerAt(turn.selectedWorker);
  current = turn.currentPlayer >= 0 && static_cast<std::size_t>(turn.currentPlayer) < board.players.size()
                ? &board.players[static_cast<std::size_t>(turn.currentPlayer)]
                : nullptr;
  // The order matters: the null test protects the reads of selected that follow it. A result other
  // than 0 from ComputeMoveHints means the worker still has a step. Computers, the waiting device
  // and cards in the middle of a counted step never reach the resignation check below.
  const bool stop =
      turn.selectedWorker == kNone || selected == nullptr || selected->stateTag != worker_states::kWorkerStateActive ||
      ComputeMoveHints(turn.currentPlayer, worker_states::kWorkerStateActive, selected->cellX, selected->cellY) != 0 ||
      cardIs(config::kNoContinuationDirectionMarkCard) || cardIs(config::kNoContinuationMarkedTargetCard) || !human ||
      !localTurn || (cardIs(config::kStepCountedCard) && cardRules.cardStepCount != 0) ||
      (cardIs(config::kSecondBuildCountedCard) && cardRules.secondBuildStepCount != 0) ||
      (cardIs(config::kChargeCountedCard) && cardRules.chargedStepCount != 0) ||
      (cardIs(config::kStackBuildCountedCard) && cardRules.stackBuildCount != 0) ||
      cardIs(config::kSpecialReselectCard);
  if (stop) {
    turn.awaitingNetwork = false;
    return;
  }
  // e. No continuation.
  selected->isSelected = false;
  timers.messagePending = true;
  timers.messageSwitch = true;
  timers.messageDetail = S(config::kMessageActionNoContinuation);
  timers.messageText = texts.textTable[config::kNoContinuationEntry];
  ShowHint(config::kCommitHint, false);
  ShowHint(config::kSpecialMoveHint, false);
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  // f. Would any other last step have kept the match going?
  const std::vector<std::string> history = links.match->GetHistoryCopy();
  // With no move played there is nothing to take back, so the message stands and the check ends.
  if (history.empty()) {
    turn.awaitingNetwork = false;
    return;
  }
  const std::string last = history.back();
  match::GameMatch* bridge = BridgeMatch(*this);
  // The bridge's match is asked first, so a text that is not legal there is skipped.
  auto bridgeFollows = [&](std::string_view t) {
    if (bridge != nullptr && bridge->IsLegal(t)) bridge->PlayMove(t);
  };
  links.match->Undo();
  if (bridge != nullptr && !bridge->GetHistoryCopy().empty()) bridge->Undo();
  // Stays true until an alternative proves otherwise, so an empty list of legal texts also counts
  // as lost.
  bool lost = true;
  for (const std::string& t : Legal(*this)) {
    // Each legal text, the one just taken back included, is played and undone in turn. The
    // position counts as lost if resigning is then the only legal text; one text that leaves
    // anything else settles the question.
    links.match->PlayMove(t);
    const std::vector<std::string> after = Legal(*this);
    if (!(after.size() == 1 && after[0] == config::kResignMoveText)) lost = false;
    links.match->Undo();
    // The break stands after the undo, so the trial move is gone before the real last move is
    // played again.
    if (!lost) break;
  }
  // Restores the history to what it was before the check. The bridge's match saw none of the
  // trials, only the undo and this replay.
  links.match->PlayMove(last);
  bridgeFollows(last);
  if (!lost) {
    turn.awaitingNetwork = false;
    return;
  }
  // h. Every alternative loses: the player resigns.
  links.match->PlayMove(config::kResignMoveText);
  bridgeFollows(config::kResignMoveText);
  RefreshWorkerAnimations();
  AddLogLine(S(config::kHumanTypeCard.name()) + S(config::kResignLogText) + status() + S(config::kLogLineTail));
  // The resignation is told to the other device, which would otherwise go
  // on with a match this one has ended.
  if (seats.isOnline) send(S(config::kResignMoveText), S(config::kHumanTypeCard.name()) + S(config::kResignLogText));
  const int resigning = turn.currentPlayer;
  // The other seat in a game for two: 0 gives 1 and 1 gives 0. The range test below covers any
  // other value.
  const int other = 1 - resigning;
  const bool otherKnocks = other >= 0 && static_cast<std::size_t>(other) < board.players.size() &&
                           cards::Is(board.players[static_cast<std::size_t>(other)].cardName, config::kKnockOffCard);
  if (!otherKnocks) {
    platform::Debug::Log(S(config::kDebugCommitResign));
    ActionSteps::RequestMessage(*this, texts.textTable[config::kPromptLeadEntry] + std::to_string(resigning + 1) +
                   texts.textTable[config::kPromptTailEntry]);
  }
  // The workers leave the board before the result is announced. With player 0 resigning the
  // announced index is 1, and with player 1 it is 0.
  PresentationSteps::RemovePlayerWorkers(*this, resigning);
  Internals::AnnounceWinner(*this, resigning != 1 ? 1 : 0, 0);
  turn.awaitingNetwork = false;
}

}  // namespace game
