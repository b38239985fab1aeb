// The checks at the start of a turn, run by the turn advance once the next
// player is chosen: the moves a player is forced to make (a resignation that
// is the only legal move, a card's move for a player without workers), the
// knock-off and the tower rule, a decided match and its result, the prompt,
// the achievements earned at a change of turn, and which pieces can move.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/rule_predicates.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "app/protected_prefs.h"
#include "game/records/save_data_sync.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_status.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/game_manager_internal.h"
#include "rules/game_state.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// The copy lets string views be joined with + into log lines, labels and object names.
std::string S(std::string_view v) { return std::string(v); }

// Gives null for an index off either end, which callers rely on: currentPlayer may be kNone, and 1
// - cp turns a third player's 2 into -1. The pointer leads into the live players list, so writes
// through it change the board.
PlayerState* PlayerOf(GameManager& gm, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(p)];
}

// Asks about the card in play, cardName, and not about secondCardName, which the automatic pass
// reads instead. An index without a player counts as not holding the card.
bool CardOf(GameManager& gm, int p, cards::CardId card) {
  const PlayerState* player = PlayerOf(gm, p);
  return player != nullptr && cards::Is(player->cardName, card);
}

// Keeps the engine's order, because the step for a player without workers looks at the first text.
// Without a match the list is empty.
std::vector<std::string> Legal(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

// True for a single text equal to this one; an empty list does not count as a forced move.
bool OnlyLegal(GameManager& gm, std::string_view text) {
  const std::vector<std::string> legal = Legal(gm);
  return legal.size() == 1 && legal[0] == text;
}

std::string Status(GameManager& gm) { return gm.Links().match != nullptr ? MatchStatusText(*gm.Links().match) : std::string(); }

// False for a computer and also when nobody is on turn, so a caller looking for a computer has to
// test for a player as well, as the outcome check does.
bool HumanCurrent(GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.Turn().currentPlayer);
  return p != nullptr && !p->isComputer;
}

// The tower rule is in force: its card is held and enough towers stand.
bool TowersDecide(GameManager& gm) {
  // Counts up to 4 leave the rule idle; the fifth complete tower puts it in force.
  return gm.GetPlayerIndexWithCard(config::kTowerRuleCard) != kNone && gm.CardRules().completeTowers > 4;
}

// Takes every worker of the player off the board except `keep` (-1: none),
// shaking their models, and marks the player out.
void TakeOffWorkers(GameManager& gm, int player, int keep) {
  PlayerState* p = PlayerOf(gm, player);
  if (p == nullptr) return;
  // Looked up once for the whole loop. Without a board root the workers are still taken off, with
  // an empty model handed to the shake.
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName);
  for (std::size_t j = 0; j < p->workers.size(); ++j) {
    const platform::Ref<Worker>& w = p->workers[j];
    // The kept worker is spared the shake and the cell reset, because the knock-off effect works
    // on its model. It still leaves with the list below.
    if (w == nullptr || static_cast<int>(j) == keep) continue;
    w->cellX = kNoCell;
    w->cellY = kNoCell;
    platform::Ref<platform::GameObject> model;
    if (root != nullptr) {
      // A model is named after player and slot: worker 0 of player 1 is prefix, 1, separator, 0.
      // The slot is the place in the list, so the list can be emptied only after the loop.
      const std::string name =
          S(config::kWorkerModelPrefix) + std::to_string(player) + S(config::kWorkerModelSeparator) + std::to_string(j);
      if (platform::Ref<platform::Transform> t = root->transform()->Find(name)) model = t->gameObject();
    }
    gm.StartCoroutine(MatchEffects::ShakeWorkerModel(model));
  }
  p->workers.clear();
  // Later steps recognise a removed player by this flag, among them the update of the turn-start
  // copy.
  p->outFlag = true;
}

// The board copy of the turn start (what an undo goes back to) was taken
// before the turn-start checks took a player out: that player's workers
// leave the copy as they left the board, so that taking back the next
// player's turn does not put them back while the match keeps them out.
void ForgetOutPlayersInTurnCopy(GameManager& gm) {
  AIController* ai = dynamic_cast<AIController*>(gm.Support().aiController.get());
  // Without an opponent controller of this type there is no copy to adjust.
  if (ai == nullptr) return;
  // Board and copy may differ in length, so the shorter list sets the range.
  const std::size_t n = std::min(gm.Board().players.size(), ai->searchState.players.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Players still in play keep their workers in the copy, since an undo needs them.
    if (!gm.Board().players[i].outFlag) continue;
    ai->searchState.players[i].workers.clear();
    ai->searchState.players[i].outFlag = true;
  }
}

// A match of three goes on without a player the rules engine has put out in
// its own turn (a step that left it no build it may make): that player leaves
// the board as a resigned one does, on the board and in the turn-start copy,
// so that the turns go round the players still in play as the engine's do.
void TakeOffPlayersTheRulesPutOut(GameManager& gm) {
  // The caller has already made sure that there is a match, so it is used here without a test.
  const rules::GameState* state = gm.Links().match->CurrentState();
  // A finished match is left alone; its ending is dealt with by the checks that follow.
  if (state == nullptr || state->Result != rules::GameBase::kNoResult) return;
  bool any = false;
  for (int p = 0; static_cast<std::size_t>(p) < gm.Board().players.size() && p < state->GetPlayerCount(); ++p) {
    // Players already out are passed over, so their workers are not removed a second time at later
    // turn starts.
    if (gm.Board().players[static_cast<std::size_t>(p)].outFlag) continue;
    // The engine's flags count players from 1, so player 0 here is entry 1 there.
    if ((state->PlayerFlags[static_cast<std::size_t>(p + 1)] & rules::GameState::kEliminated) == 0) continue;
    game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, p);
    any = true;
  }
  // One update after the loop is enough, as it goes through the whole list of players.
  if (any) ForgetOutPlayersInTurnCopy(gm);
}

}  // namespace

// A computer is named by the prefix and the mode text, which may be absent; otherwise, even with
// nobody on turn, the human label is used. The label depends on currentPlayer, so it has to be
// taken before the turn moves on.
std::string GameManager::Internals::PlayerLogLabel(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  const bool computer = cp >= 0 && static_cast<std::size_t>(cp) < gm.Board().players.size() &&
                        gm.Board().players[static_cast<std::size_t>(cp)].isComputer;
  if (computer) return S(config::kComputerLogPrefix) + gm.links.modeText.value_or(std::string());
  return S(config::kHumanTypeCard.name());
}

// Stores an achievement for one player and reports it as complete. The done flag is set before
// anything is stored or sent, so a second call for the same player and flag returns at the top.
void GameManager::Internals::EarnTurnAchievement(GameManager& gm, int player, std::size_t flag, std::string_view id, std::string_view logLine) {
  // The flags exist for a pair of players, so a third player earns nothing here, and neither does
  // the -1 that 1 - cp can give.
  if (player < 0 || player >= kPairPlayers || flag >= kExtraCardFlagCount) return;
  PerPair<bool>& done = ControllerFields::ExtraFlags(gm).extraCardFlags[flag];
  if (done[static_cast<std::size_t>(player)] || !game::GameManager::MatchSteps::ShouldReportForPlayer(gm, player)) return;
  done[static_cast<std::size_t>(player)] = true;
  platform::Debug::Log(S(logLine));
  // The local marker is stored whether or not the user is signed in; the saved game is opened only
  // if they are.
  app::ProtectedPrefs::SetString(S(id), S(config::kAchievementDoneMarker));
  if (platform::Social::localUser().authenticated()) SaveDataSync::OpenSavedGame(S(config::kSavedGameName));
  // One empty callback per id is kept for the life of the program, so what is handed to
  // ReportProgress outlives this call. The transparent std::less<> lets find take the view without
  // building a string first.
  static std::map<std::string, platform::SocialCallback, std::less<>> callbacks;
  auto found = callbacks.find(id);
  if (found == callbacks.end()) found = callbacks.emplace(S(id), [](bool) {}).first;
  platform::Social::ReportProgress(S(id), 100.0, found->second);
}

// The winner is an index from 0 and is shown as index + 1, so player 0 appears as 1. Mode 1, used
// by the forced-move loop, also refreshes the card indicators; the automatic resignation passes 0
// and skips that.
void GameManager::Internals::AnnounceWinner(GameManager& gm, int winner, int focusMode) {
  PlayerState* p = PlayerOf(gm, winner);
  if (p == nullptr) return;
  p->won = true;
  if (gm.presentation.playerInfoLabel != nullptr) {
    gm.presentation.playerInfoLabel->set_text(S(config::kWinPrefix) + std::to_string(winner + 1) + S(config::kWinSuffix));
  }
  if (focusMode == 1) game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  for (const platform::Ref<Worker>& w : p->workers) {
    if (w == nullptr) continue;
    // Cleared before the coroutine starts, so that a finish left over from an earlier effect is
    // not taken for this one's.
    MatchEffects::effectFinished() = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), focusMode));
  }
  // Set whether or not there is a label, so a controller without one still ends the match.
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
}

// The order is fixed: players put out by the engine leave, forced resignations are played in a
// loop, and then come the outcome prompt, the no-moves result and the automatic pass. The outcome
// check and the pass read currentPlayer, which the loop may have moved on, so they cannot come
// before it.
void GameManager::Internals::RunTurnStartChecks(GameManager& gm) {
  const int count = static_cast<int>(gm.Board().players.size());
  // From here on match is used without further null tests.
  if (gm.links.match == nullptr || count == 0) return;
  // Comes first so that the loop does not treat a player the engine has eliminated as still in
  // play.
  TakeOffPlayersTheRulesPutOut(gm);
  // A. The forced-move loop.
  int c = 1;
  // One round handles one player who can do nothing but resign. The counter c starts at 1 and
  // rises with each completed round; compared with the player count it ends the loop and later
  // tells whether everybody had to resign.
  for (;;) {
    game::GameManager::ActionSteps::TimingPoint(gm, 10);
    // Read in each round, because the end of a round hands the turn to the next player.
    const int cp = gm.Turn().currentPlayer;
    // Pairs players 0 and 1. For a third player, 2, it gives -1, which the helpers answer with
    // null or false.
    const int other = 1 - cp;
    PlayerState* current = PlayerOf(gm, cp);
    // 2. A player without workers of the second-move card plays its card's
    // move and then the pass.
    if (current != nullptr && current->cardName.find(config::kOtherWorkerStepCard.name()) != std::string::npos &&
        current->workers.empty()) {
      // The move is played when the engine lists it first, and the line is logged only if
      // PlayOnBothMatches succeeds.
      std::vector<std::string> legal = Legal(gm);
      if (!legal.empty() && legal[0] == config::kNoWorkersMoveText &&
          gm.PlayOnBothMatches(config::kNoWorkersMoveText)) {
        gm.AddLogLine(PlayerLogLabel(gm) + S(config::kLogTextNoWorkersMove) + Status(gm) + S(config::kLogLineTail));
      }
      // Asked again because the move just played may have changed what is legal; the old list
      // would not show the pass.
      legal = Legal(gm);
      if (!legal.empty() && legal[0] == config::kPassMoveText && gm.PlayOnBothMatches(config::kPassMoveText)) {
        gm.AddLogLine(PlayerLogLabel(gm) + S(config::kLogTextNoWorkersPass) + Status(gm) + S(config::kLogLineTail));
      }
    }
    // 3, 4.
    if (!OnlyLegal(gm, config::kResignMoveText)) break;
    // Winner counts from 1, with 0 for none, so winner - 1 below is the player's index.
    const int winner = gm.links.match->GetSnapshot().Winner;
    // The round goes on with no winner yet, or with winner 1 or 2 whose card in play is not the
    // no-auto-pass card. With winner 2 and that card held by player 1 the loop ends here and the
    // resignation is not played by it.
    if (winner != 0 && !((winner == 1 || winner == 2) && !CardOf(gm, winner - 1, config::kNoAutoPassCard))) break;
    // 5.
    const std::string label = PlayerLogLabel(gm);
    // The label was taken before this call, so the log names the player who resigned; the status
    // is read after it and describes the new position.
    gm.PlayOnBothMatches(config::kResignMoveText);
    gm.AddLogLine(label + S(config::kResignLogText) + Status(gm) + S(config::kLogLineTail));
    // Allowed at first and withdrawn below when a knock-off effect is started.
    MatchEffects::focusAllowed() = true;
    // Either flag means that TakeOffWorkers has already run in this round, so the plain removal
    // near the end is skipped.
    bool knockedOut = false;
    bool towersEnded = false;
    // 6. The knock-off.
    PlayerState* otherPlayer = PlayerOf(gm, other);
    // The other player must hold the card in play and have exactly two workers, both present,
    // because the cell halfway between them picks the victim.
    if (gm.GetPlayerIndexWithCard(config::kKnockOffCard) != kNone && cp != kNone && otherPlayer != nullptr &&
        cards::Is(otherPlayer->cardName, config::kKnockOffCard) && otherPlayer->workers.size() == 2 &&
        otherPlayer->workers[0] != nullptr && otherPlayer->workers[1] != nullptr && current != nullptr) {
      // Integer division truncates toward zero: -2 and 1 meet at 0.
      const int mx = (otherPlayer->workers[0]->cellX + otherPlayer->workers[1]->cellX) / 2;
      const int my = (otherPlayer->workers[0]->cellY + otherPlayer->workers[1]->cellY) / 2;
      int victim = kNone;
      // With the pair at x = -2 and x = 2 in one row the middle is x = 0, and a worker of the
      // resigning player on that cell is the victim. If none stands there, nothing is knocked off
      // and the ordinary removal follows.
      for (std::size_t j = 0; j < current->workers.size(); ++j) {
        const platform::Ref<Worker>& w = current->workers[j];
        if (w != nullptr && w->cellX == mx && w->cellY == my) victim = static_cast<int>(j);
      }
      if (victim != kNone) {
        MatchEffects::effectFinished() = false;
        MatchEffects::focusAllowed() = false;
        gm.StartCoroutine(MatchEffects::PairKnockOffWorker(otherPlayer->workers[0]->gameObject(),
                                                           otherPlayer->workers[1]->gameObject(),
                                                           current->workers[static_cast<std::size_t>(victim)]->gameObject()));
        // Taken after the resignation was played, so the text suits whoever the engine now has on
        // move.
        const std::string text = game::GameManager::ActionSteps::GetMoveDisplayText(gm);
        // The engine counts players from 1 and the panels count from 0: with 2 on move panel 1
        // slides in and panel 0 is hidden, with 1 it is the reverse.
        const int r1 = gm.links.match->GetSnapshot().CurrentPlayer;
        gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(r1 - 1));
        gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(r1 - 1, text));
        gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(r1 == 1 ? 1 : 0));
        gm.PlaySoundOneShot(S(config::kKnockOffSound));
        // Done here because TakeOffWorkers passes over the victim and would leave its cell set.
        current->workers[static_cast<std::size_t>(victim)]->cellX = kNoCell;
        current->workers[static_cast<std::size_t>(victim)]->cellY = kNoCell;
        TakeOffWorkers(gm, cp, victim);
        knockedOut = true;
      }
    }
    // 7. The tower rule: with no winner or winner 2, player 0 is removed.
    if (TowersDecide(gm)) {
      const int removed = gm.links.match->GetSnapshot().Winner == 1 ? 1 : 0;
      // The player comes from the engine's winner and not from cp, and kNone keeps no worker back
      // from the shake.
      TakeOffWorkers(gm, removed, kNone);
      towersEnded = true;
    }
    game::GameManager::ActionSteps::TimingPoint(gm, 11);
    // 9, 10. The prompt for the next player.
    const bool knockOffCard = CardOf(gm, other, config::kKnockOffCard);
    // The request goes out with the text that stands now, and messageText is replaced just below.
    // The resignation test expects the new text with the message still pending.
    if (!knockOffCard && !TowersDecide(gm)) game::GameManager::ActionSteps::RequestMessage(gm, gm.Timers().messageText);
    current = PlayerOf(gm, cp);
    const std::string lead = gm.texts.textTable[config::kPromptLeadEntry] + std::to_string(cp + 1);
    // The list is empty here after a knock-off or the tower rule, or if the player had no workers
    // to begin with. A plain resignation still has its workers at this point and gets the other
    // text.
    if (current == nullptr || current->workers.empty()) {
      ControllerFields::Timers(gm).messageText = lead + gm.texts.textTable[config::kNoWorkerTailEntry];
    } else {
      game::GameManager::ActionSteps::TimingPoint(gm, 12);
      if (!knockOffCard && !TowersDecide(gm)) {
        platform::Debug::Log(S(config::kDebugKnockOffPrompt));
        ControllerFields::Timers(gm).messageText = lead + gm.texts.textTable[config::kPromptTailEntry];
      }
      if (cp != kNone) {
        // At most one of these achievements is earned per round: the cards are asked in this order
        // and the first match ends the chain.
        if (CardOf(gm, other, config::kClimbBlockerAchievementCard)) {
          EarnTurnAchievement(gm, other, config::kAchievementClimbBlocker.flag, config::kAchievementClimbBlocker.id,
                              config::kAchievementClimbBlocker.logLine);
        } else if (CardOf(gm, other, config::kPlacementSpacingAchievementCard)) {
          EarnTurnAchievement(gm, other, config::kAchievementSpacing.flag, config::kAchievementSpacing.id,
                              config::kAchievementSpacing.logLine);
        } else if (CardOf(gm, other, config::kPlaceNextAchievementCard)) {
          EarnTurnAchievement(gm, other, config::kAchievementPlaceNext.flag, config::kAchievementPlaceNext.id,
                              config::kAchievementPlaceNext.logLine);
        }
      }
    }
    // 11.
    if (current != nullptr && current->workers.empty() && knockOffCard) {
      // The plain removal comes later, so a player who resigns with workers left does not reach
      // this; it takes a list that is already empty beside the knock-off card.
      EarnTurnAchievement(gm, other, config::kAchievementKnockOff.flag, config::kAchievementKnockOff.id,
                          config::kAchievementKnockOff.logLine);
    }
    game::GameManager::ActionSteps::TimingPoint(gm, 13);
    // 13.
    if (!knockedOut && !towersEnded) game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, cp);
    // 14. The next player still in play (the one just taken out included
    // among those passed over).
    ControllerFields::Turn(gm).currentPlayer = game::GameManager::RulePredicates::NextPlayerInPlay(gm, cp);
    // Has to follow the removal, since it goes by outFlag; run earlier it would miss the player
    // just taken out.
    ForgetOutPlayersInTurnCopy(gm);
    game::GameManager::MatchSteps::PreviewTurnOptions(gm);
    game::GameManager::ActionSteps::TimingPoint(gm, 14);
    // 15.
    if (game::GameManager::RulePredicates::AreOtherPlayersOut(gm, gm.Turn().currentPlayer)) AnnounceWinner(gm, gm.Turn().currentPlayer, 1);
    game::GameManager::ActionSteps::TimingPoint(gm, 15);
    // 17.
    ++c;
    // Another round follows only while the match is undecided, a human is next and c has not
    // passed the player count. With two players c is 2 after the first round, so a second can
    // follow, and 3 after that, which stops the loop.
    if (gm.links.match->GetSnapshot().Winner != 0 || !HumanCurrent(gm) || c > count) break;
  }
  game::GameManager::ActionSteps::TimingPoint(gm, 16);
  // C. The turn-outcome check.
  ControllerFields::Turn(gm).outcomePending = gm.links.match->CheckTurnOutcomeCached();
  if (gm.Turn().outcomePending) {
    // Online, the prompt and the hint appear on the device whose player is on turn; offline the
    // local seat is not asked. Once the game is over a human gets neither.
    if (!gm.Seats().isGameOver && HumanCurrent(gm) && (!gm.Seats().isOnline || gm.Seats().localPlayer == gm.Turn().currentPlayer)) {
      platform::Debug::Log(S(config::kDebugOutcomePrompt));
      game::GameManager::ActionSteps::RequestMessage(gm, gm.texts.textTable[config::kOutcomeMessageEntry]);
      gm.ShowHint(config::kResignHint, true);
    } else if (!HumanCurrent(gm) && PlayerOf(gm, gm.Turn().currentPlayer) != nullptr &&
               (gm.Seats().isOnline || gm.IsLegalText(config::kResignText))) {
      // The computer resigns where the rules engine takes the resignation;
      // where it still lists steps (the turn may only fail to complete later)
      // the computer plays on, so that both boards end the match together.
      gm.Resign(false);
    }
  } else {
    // Lowers the hint that an earlier turn may have raised.
    gm.ShowHint(config::kResignHint, false);
  }
  game::GameManager::ActionSteps::TimingPoint(gm, 17);
  // D. The no-moves result.
  if (count < c) {
    // Reached when the loop has completed as many rounds as there are players: with two of them c
    // is 3. This text replaces the one AnnounceWinner may have written during the loop.
    if (gm.presentation.playerInfoLabel != nullptr) gm.presentation.playerInfoLabel->set_text(S(config::kNoMovesResultText));
    ControllerFields::Seats(gm).isGameOver = true;
    if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, true, "");
  }
  game::GameManager::ActionSteps::TimingPoint(gm, 18);
  // E. The automatic pass and resignation of a human player.
  const PlayerState* current = PlayerOf(gm, gm.Turn().currentPlayer);
  // The exemption is looked up in secondCardName, the player's own card, while the forced-move
  // loop goes by the card in play. A player whose card in play has been swapped therefore keeps
  // it.
  if (current != nullptr && !current->isComputer && OnlyLegal(gm, config::kPassMoveText) &&
      current->secondCardName.find(config::kNoAutoPassCard.name()) == std::string::npos) {
    gm.PlayOnBothMatches(config::kPassMoveText);
    gm.AddLogLine(S(config::kAutoPassLogText) + Status(gm) + S(config::kLogLineTail));
    // A pass can lead to a position where resigning is the one move left. The loop above has
    // already ended and would not notice, so the test is made again here.
    if (OnlyLegal(gm, config::kResignMoveText)) {
      // Read after the pass, so that the resignation counts for the player now on turn.
      const int cp = gm.Turn().currentPlayer;
      const std::string label = PlayerLogLabel(gm);
      gm.PlayOnBothMatches(config::kResignMoveText);
      gm.AddLogLine(label + S(config::kResignLogText) + Status(gm) + S(config::kLogLineTail));
      // The prompt is left out beside the knock-off card, as in the loop.
      if (!CardOf(gm, 1 - cp, config::kKnockOffCard)) {
        platform::Debug::Log(S(config::kDebugAutoResignPrompt));
        game::GameManager::ActionSteps::RequestMessage(gm, gm.texts.textTable[config::kPromptLeadEntry] + std::to_string(cp + 1) +
                       gm.texts.textTable[config::kPromptTailEntry]);
      }
      game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, cp);
      // Picks the winner as the other one of players 0 and 1. Mode 0 leaves the card indicators as
      // they are.
      AnnounceWinner(gm, cp == 1 ? 0 : 1, 0);
    }
  }
  game::GameManager::ActionSteps::TimingPoint(gm, 19);
}

// Looks for each worker of the player on turn whether some legal text belongs to it. Workers of a
// human are marked movable or stuck, and a stuck worker may earn the other player an achievement
// whoever is on turn. The legal texts are read once, so the marks hold for the position at the
// time of the call.
void GameManager::Internals::ScanMovableWorkers(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  PlayerState* current = PlayerOf(gm, cp);
  if (current == nullptr || gm.links.match == nullptr) return;
  const int other = 1 - cp;
  const std::vector<std::string> legal = Legal(gm);
  const std::string& card = current->cardName;
  // The index is tested before cardFlags48 is read, as && stops at the first false part. A flag
  // that is set closes this way of building for the player.
  const bool buildAnyOpen = cards::Is(card, config::kBuildAnyCard) && cp >= 0 && cp < kMaxPlayers &&
                            !gm.CardRules().cardFlags48[static_cast<std::size_t>(cp)];
  auto isPanelText = [&](const std::string& t) {
    return t.size() > 3 &&
           (t.compare(0, 4, config::kPanelBlockPrefix) == 0 || t.compare(0, 4, config::kPanelDomePrefix) == 0);
  };
  for (std::size_t k = 0; k < current->workers.size(); ++k) {
    const platform::Ref<Worker>& worker = current->workers[k];
    if (worker == nullptr) continue;
    // Cells count from -2 around the centre and the notation's cells from 0, so x = -2 is passed
    // as 0 and x = 2 as 4.
    const std::string own = gm.CellToNotation(static_cast<float>(worker->cellX + 2), static_cast<float>(worker->cellY + 2));
    bool movable = false;
    for (const std::string& t : legal) {
      // A text that begins with the worker's cell is its own: a1->a2 belongs to the worker on a1.
      // The tests below add card texts that belong in other ways and apply while nothing has
      // matched yet.
      bool belongs = t.size() >= 2 && t.compare(0, 2, own) == 0;
      if (!belongs && t.size() > 3 && t.compare(2, 2, config::kBuildSeparator) == 0 && t.size() >= 6 &&
          cards::Is(card, config::kMiddleWorkerCard)) {
        const Vector2 a = gm.NotationToCell(t.substr(0, 2));
        const Vector2 b = gm.NotationToCell(t.substr(4, 2));
        // The worker halfway between the two named cells owns the text: cells 0 and 2 give ((0 -
        // 2) + (2 - 2)) * 0.5 + 2 = 1.
        const float mx = ((a.x - 2.0f) + (b.x - 2.0f)) * 0.5f + 2.0f;
        const float my = ((a.y - 2.0f) + (b.y - 2.0f)) * 0.5f + 2.0f;
        belongs = gm.CellToNotation(mx, my) == own;
      }
      // Six characters with the separator in the middle are two cells. While the build-any card is
      // open, such a text counts for whichever worker is being looked at.
      if (!belongs && t.size() == 6 && t.compare(2, 2, config::kBuildSeparator) == 0 && buildAnyOpen) belongs = true;
      // Tied to no card and no cell, so while this text is legal none of the workers is stuck.
      if (!belongs && t == config::kNoWorkersMoveText) belongs = true;
      if (!belongs && t == config::kPassMoveText && cards::Is(card, config::kOtherWorkerStepCard)) belongs = true;
      if (!belongs && isPanelText(t) && cards::Is(card, config::kOtherWorkerStepCard)) belongs = true;
      // These texts carry the worker's cell in their last two characters; the length and the place
      // of the token are tested first.
      if (!belongs && t.size() == config::kMarkedTargetTextLength &&
          t.compare(config::kMarkedTargetTokenAt, config::kMarkedTargetToken.size(), config::kMarkedTargetToken) == 0 &&
          t.compare(t.size() - 2, 2, own) == 0 &&
          (cards::Is(card, config::kMarkedTargetPlacementCard) ||
           (cards::Is(card, config::kMarkedTargetSpendHintCard) && !movable))) {
        belongs = true;
      }
      // After the first text that belongs to the worker the rest are passed over, so the steps
      // below run at most once per worker.
      if (!belongs || movable) continue;
      if (isPanelText(t) && cards::Is(card, config::kOtherWorkerStepCard)) {
        // The build forms of the second-move card offer both workers at once.
        for (std::size_t j = 0; j < current->workers.size() && j < 2; ++j) {
          if (Worker* w = current->workers[j].get()) {
            w->isActing = true;
            w->isSelected = true;
            w->stateTag = worker_states::kWorkerStateActive;
            w->SelectWorker(true);
          }
        }
        gm.ShowHint(config::kPassHint, false);
      }
      movable = true;
    }
    // A computer's workers get no marker, and their stuck flag is not written here in either
    // direction.
    if (!current->isComputer && movable) {
      gm.StartCoroutine(MatchEffects::SpawnMarkerAboveWorker(worker->gameObject(), false));
      worker->stuck = false;
    }
    if (movable) continue;
    if (!current->isComputer) {
      gm.StartCoroutine(MatchEffects::ShowLabelOverModel(worker->gameObject()));
      if (CardOf(gm, other, config::kLowStuckCard) && current->workers.size() == 2) {
        // With exactly two workers the partner is the other slot: 1 for k = 0 and 0 for k = 1.
        const Worker* partner = current->workers[k == 0 ? 1 : 0].get();
        // The partner has to stand strictly lower: a stuck worker on height 2 with its partner on
        // 1 starts the effect, equal heights do not.
        if (partner != nullptr && gm.Board().HeightAt(partner->cellX, partner->cellY) < gm.Board().HeightAt(worker->cellX, worker->cellY)) {
          gm.StartCoroutine(MatchEffects::AttachLowStuckWorkerEffect(worker->gameObject()));
          gm.PlaySoundOneShot(S(config::kStuckWorkerSound));
        }
      }
      worker->stuck = true;
    }
    // The stuck-worker achievements belong to the other player.
    if (other < 0 || other >= kPairPlayers) continue;
    const std::size_t o = static_cast<std::size_t>(other);
    const int index = static_cast<int>(k);
    // The record is read at the index of the card's holder and holds a worker slot, which is
    // compared with the slot of the stuck worker. The next two tests work the same way with their
    // own cards and records.
    if (CardOf(gm, other, config::kSwapRecordedWorkerCard) && gm.SecondKind().swapRecordedWorker[o] == index) {
      EarnTurnAchievement(gm, other, config::kRecordedWorkerStuckAchievement.flag, config::kRecordedWorkerStuckAchievement.id, config::kRecordedWorkerStuckAchievement.logLine);
    }
    if (CardOf(gm, other, config::kPushRecordedWorkerCard) && gm.SecondKind().pushRecordedWorker[o] == index) {
      EarnTurnAchievement(gm, other, config::kPushedWorkerStuckAchievement.flag, config::kPushedWorkerStuckAchievement.id, config::kPushedWorkerStuckAchievement.logLine);
    }
    if (CardOf(gm, other, config::kPassRecordedWorkerCard) && gm.SecondKind().passRecordedWorker[o] == index) {
      EarnTurnAchievement(gm, other, config::kPassingWorkerStuckAchievement.flag, config::kPassingWorkerStuckAchievement.id, config::kPassingWorkerStuckAchievement.logLine);
    }
    // This one reads the current player's recorded worker.
    if (CardOf(gm, other, config::kCountedRecordedWorkerCard) && cp >= 0 && cp < kPairPlayers &&
        gm.SecondKind().countedRecordedWorker[static_cast<std::size_t>(cp)] == index) {
      EarnTurnAchievement(gm, other, config::kCountedWorkerStuckAchievement.flag, config::kCountedWorkerStuckAchievement.id, config::kCountedWorkerStuckAchievement.logLine);
    }
  }
}

}  // namespace game
