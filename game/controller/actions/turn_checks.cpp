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

#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "app/protected_prefs.h"
#include "game/records/save_data_sync.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/controller/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/effects/board_effects.h"
#include "game/online/online_matchmaker.h"
#include "game/controller/match_status.h"
#include "game/controller/analysis/ai_controller.h"

namespace game {

namespace {

std::string S(std::string_view v) { return std::string(v); }

PlayerState* PlayerOf(GameManager& gm, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= gm.board.players.size()) return nullptr;
  return &gm.board.players[static_cast<std::size_t>(p)];
}

bool CardOf(GameManager& gm, int p, cards::CardId card) {
  const PlayerState* player = PlayerOf(gm, p);
  return player != nullptr && cards::Is(player->cardName, card);
}

std::vector<std::string> Legal(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.links.match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.links.match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

bool OnlyLegal(GameManager& gm, std::string_view text) {
  const std::vector<std::string> legal = Legal(gm);
  return legal.size() == 1 && legal[0] == text;
}

std::string Status(GameManager& gm) { return gm.links.match != nullptr ? MatchStatusText(*gm.links.match) : std::string(); }

bool HumanCurrent(GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.turn.currentPlayer);
  return p != nullptr && !p->isComputer;
}

// The tower rule is in force: its card is held and enough towers stand.
bool TowersDecide(GameManager& gm) {
  return gm.GetPlayerIndexWithCard(config::kTowerRuleCard) != kNone && gm.cardRules.completeTowers > 4;
}

// Takes every worker of the player off the board except `keep` (-1: none),
// shaking their models, and marks the player out.
void TakeOffWorkers(GameManager& gm, int player, int keep) {
  PlayerState* p = PlayerOf(gm, player);
  if (p == nullptr) return;
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kBoardRootName);
  for (std::size_t j = 0; j < p->workers.size(); ++j) {
    const platform::Ref<Worker>& w = p->workers[j];
    if (w == nullptr || static_cast<int>(j) == keep) continue;
    w->cellX = kNoCell;
    w->cellY = kNoCell;
    platform::Ref<platform::GameObject> model;
    if (root != nullptr) {
      const std::string name =
          S(config::kWorkerModelPrefix) + std::to_string(player) + S(config::kWorkerModelSeparator) + std::to_string(j);
      if (platform::Ref<platform::Transform> t = root->transform()->Find(name)) model = t->gameObject();
    }
    gm.StartCoroutine(BoardEffects::ShakeWorkerModel(model));
  }
  p->workers.clear();
  p->outFlag = true;
}

// The board copy of the turn start (what an undo goes back to) was taken
// before the turn-start checks took a player out: that player's workers
// leave the copy as they left the board, so that taking back the next
// player's turn does not put them back while the match keeps them out.
void ForgetOutPlayersInTurnCopy(GameManager& gm) {
  AIController* ai = dynamic_cast<AIController*>(gm.support.aiController.get());
  if (ai == nullptr) return;
  const std::size_t n = std::min(gm.board.players.size(), ai->searchState.players.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!gm.board.players[i].outFlag) continue;
    ai->searchState.players[i].workers.clear();
    ai->searchState.players[i].outFlag = true;
  }
}

}  // namespace

std::string GameManager::PlayerLogLabel() const {
  const int cp = turn.currentPlayer;
  const bool computer = cp >= 0 && static_cast<std::size_t>(cp) < board.players.size() &&
                        board.players[static_cast<std::size_t>(cp)].isComputer;
  if (computer) return S(config::kComputerLogPrefix) + links.modeText.value_or(std::string());
  return S(config::kHumanTypeCard.name());
}

void GameManager::EarnTurnAchievement(int player, std::size_t flag, std::string_view id, std::string_view logLine) {
  if (player < 0 || player >= kPairPlayers || flag >= kExtraCardFlagCount) return;
  PerPair<bool>& done = extraFlags.extraCardFlags[flag];
  if (done[static_cast<std::size_t>(player)] || !ShouldReportForPlayer(player)) return;
  done[static_cast<std::size_t>(player)] = true;
  platform::Debug::Log(S(logLine));
  app::ProtectedPrefs::SetString(S(id), S(config::kAchievementDoneMarker));
  if (platform::Social::localUser().authenticated()) SaveDataSync::OpenSavedGame(S(config::kSavedGameName));
  static std::map<std::string, platform::SocialCallback, std::less<>> callbacks;
  auto found = callbacks.find(id);
  if (found == callbacks.end()) found = callbacks.emplace(S(id), [](bool) {}).first;
  platform::Social::ReportProgress(S(id), 100.0, found->second);
}

void GameManager::AnnounceWinner(int winner, int focusMode) {
  PlayerState* p = PlayerOf(*this, winner);
  if (p == nullptr) return;
  p->won = true;
  if (presentation.playerInfoLabel != nullptr) {
    presentation.playerInfoLabel->set_text(S(config::kWinPrefix) + std::to_string(winner + 1) + S(config::kWinSuffix));
  }
  if (focusMode == 1) UpdateCardIndicators();
  for (const platform::Ref<Worker>& w : p->workers) {
    if (w == nullptr) continue;
    BoardEffects::effectFinished() = false;
    StartCoroutine(BoardEffects::FocusCameraOnWorker(w->gameObject(), focusMode));
  }
  seats.isGameOver = true;
  if (seats.isOnline) UpdateStatistics(false, "");
}

void GameManager::RunTurnStartChecks() {
  const int count = static_cast<int>(board.players.size());
  if (links.match == nullptr || count == 0) return;
  // A. The forced-move loop.
  int c = 1;
  for (;;) {
    TimingPoint(10);
    const int cp = turn.currentPlayer;
    const int other = 1 - cp;
    PlayerState* current = PlayerOf(*this, cp);
    // 2. A player without workers of the second-move card plays its card's
    // move and then the pass.
    if (current != nullptr && current->cardName.find(config::kOtherWorkerStepCard.name()) != std::string::npos &&
        current->workers.empty()) {
      std::vector<std::string> legal = Legal(*this);
      if (!legal.empty() && legal[0] == config::kSpecialMoveTextC && PlayOnBothMatches(config::kSpecialMoveTextC)) {
        AddLogLine(PlayerLogLabel() + S(config::kLogTextSpecialC) + Status(*this) + S(config::kLogLineTail));
      }
      legal = Legal(*this);
      if (!legal.empty() && legal[0] == config::kPassMoveText && PlayOnBothMatches(config::kPassMoveText)) {
        AddLogLine(PlayerLogLabel() + S(config::kLogTextAutoPassC) + Status(*this) + S(config::kLogLineTail));
      }
    }
    // 3, 4.
    if (!OnlyLegal(*this, config::kResignMoveText)) break;
    const int winner = links.match->GetSnapshot().Winner;
    if (winner != 0 && !((winner == 1 || winner == 2) && !CardOf(*this, winner - 1, config::kNoAutoPassCard))) break;
    // 5.
    const std::string label = PlayerLogLabel();
    PlayOnBothMatches(config::kResignMoveText);
    AddLogLine(label + S(config::kResignLogText) + Status(*this) + S(config::kLogLineTail));
    BoardEffects::focusAllowed() = true;
    bool knockedOut = false;
    bool towersEnded = false;
    // 6. The knock-off.
    PlayerState* otherPlayer = PlayerOf(*this, other);
    if (GetPlayerIndexWithCard(config::kKnockOffCard) != kNone && cp != kNone && otherPlayer != nullptr &&
        cards::Is(otherPlayer->cardName, config::kKnockOffCard) && otherPlayer->workers.size() == 2 &&
        otherPlayer->workers[0] != nullptr && otherPlayer->workers[1] != nullptr && current != nullptr) {
      // Integer division truncates toward zero: -2 and 1 meet at 0.
      const int mx = (otherPlayer->workers[0]->cellX + otherPlayer->workers[1]->cellX) / 2;
      const int my = (otherPlayer->workers[0]->cellY + otherPlayer->workers[1]->cellY) / 2;
      int victim = kNone;
      for (std::size_t j = 0; j < current->workers.size(); ++j) {
        const platform::Ref<Worker>& w = current->workers[j];
        if (w != nullptr && w->cellX == mx && w->cellY == my) victim = static_cast<int>(j);
      }
      if (victim != kNone) {
        BoardEffects::effectFinished() = false;
        BoardEffects::focusAllowed() = false;
        StartCoroutine(BoardEffects::PairKnockOffWorker(otherPlayer->workers[0]->gameObject(),
                                                        otherPlayer->workers[1]->gameObject(),
                                                        current->workers[static_cast<std::size_t>(victim)]->gameObject()));
        const std::string text = GetMoveDisplayText();
        const int r1 = links.match->GetSnapshot().CurrentPlayer;
        StartCoroutine(BoardEffects::SlideInPlayerCardPanel(r1 - 1));
        StartCoroutine(BoardEffects::SetPlayerCardPanelText(r1 - 1, text));
        StartCoroutine(BoardEffects::HidePlayerCardPanel(r1 == 1 ? 1 : 0));
        PlaySoundOneShot(S(config::kKnockOffSound));
        current->workers[static_cast<std::size_t>(victim)]->cellX = kNoCell;
        current->workers[static_cast<std::size_t>(victim)]->cellY = kNoCell;
        TakeOffWorkers(*this, cp, victim);
        knockedOut = true;
      }
    }
    // 7. The tower rule: with no winner or winner 2, player 0 is removed.
    if (TowersDecide(*this)) {
      const int removed = links.match->GetSnapshot().Winner == 1 ? 1 : 0;
      TakeOffWorkers(*this, removed, kNone);
      towersEnded = true;
    }
    TimingPoint(11);
    // 9, 10. The prompt for the next player.
    const bool knockOffCard = CardOf(*this, other, config::kKnockOffCard);
    if (!knockOffCard && !TowersDecide(*this)) RequestMessage(timers.messageText);
    current = PlayerOf(*this, cp);
    const std::string lead = texts.textTable[config::kPromptLeadEntry] + std::to_string(cp + 1);
    if (current == nullptr || current->workers.empty()) {
      timers.messageText = lead + texts.textTable[config::kNoWorkerTailEntry];
    } else {
      TimingPoint(12);
      if (!knockOffCard && !TowersDecide(*this)) {
        platform::Debug::Log(S(config::kDebugKnockOffPrompt));
        timers.messageText = lead + texts.textTable[config::kPromptTailEntry];
      }
      if (cp != kNone) {
        if (CardOf(*this, other, config::kTurnAchievementCardA)) {
          EarnTurnAchievement(other, config::kAchievementClimbBlocker.flag, config::kAchievementClimbBlocker.id,
                              config::kAchievementClimbBlocker.logLine);
        } else if (CardOf(*this, other, config::kTurnAchievementCardB)) {
          EarnTurnAchievement(other, config::kAchievementSpacing.flag, config::kAchievementSpacing.id,
                              config::kAchievementSpacing.logLine);
        } else if (CardOf(*this, other, config::kTurnAchievementCardC)) {
          EarnTurnAchievement(other, config::kAchievementPlaceNext.flag, config::kAchievementPlaceNext.id,
                              config::kAchievementPlaceNext.logLine);
        }
      }
    }
    // 11.
    if (current != nullptr && current->workers.empty() && knockOffCard) {
      EarnTurnAchievement(other, config::kAchievementKnockOff.flag, config::kAchievementKnockOff.id,
                          config::kAchievementKnockOff.logLine);
    }
    TimingPoint(13);
    // 13.
    if (!knockedOut && !towersEnded) RemovePlayerWorkers(cp);
    // 14. The next player still in play (the one just taken out included
    // among those passed over).
    turn.currentPlayer = NextPlayerInPlay(cp);
    ForgetOutPlayersInTurnCopy(*this);
    PreviewTurnOptions();
    TimingPoint(14);
    // 15.
    if (AreOtherPlayersOut(turn.currentPlayer)) AnnounceWinner(turn.currentPlayer, 1);
    TimingPoint(15);
    // 17.
    ++c;
    if (links.match->GetSnapshot().Winner != 0 || !HumanCurrent(*this) || c > count) break;
  }
  TimingPoint(16);
  // C. The turn-outcome check.
  turn.outcomePending = links.match->CheckTurnOutcomeCached();
  if (turn.outcomePending) {
    if (!seats.isGameOver && HumanCurrent(*this) && (!seats.isOnline || seats.localPlayer == turn.currentPlayer)) {
      platform::Debug::Log(S(config::kDebugOutcomePrompt));
      RequestMessage(texts.textTable[config::kOutcomeMessageEntry]);
      ShowHint(config::kResignHint, true);
    } else if (!HumanCurrent(*this) && PlayerOf(*this, turn.currentPlayer) != nullptr &&
               (seats.isOnline || IsLegalText(config::kResignText))) {
      // The computer resigns where the rules engine takes the resignation;
      // where it still lists steps (the turn may only fail to complete later)
      // the computer plays on, so that both boards end the match together.
      Resign(false);
    }
  } else {
    ShowHint(config::kResignHint, false);
  }
  TimingPoint(17);
  // D. The no-moves result.
  if (count < c) {
    if (presentation.playerInfoLabel != nullptr) presentation.playerInfoLabel->set_text(S(config::kNoMovesResultText));
    seats.isGameOver = true;
    if (seats.isOnline) UpdateStatistics(true, "");
  }
  TimingPoint(18);
  // E. The automatic pass and resignation of a human player.
  const PlayerState* current = PlayerOf(*this, turn.currentPlayer);
  if (current != nullptr && !current->isComputer && OnlyLegal(*this, config::kPassMoveText) &&
      current->secondCardName.find(config::kNoAutoPassCard.name()) == std::string::npos) {
    PlayOnBothMatches(config::kPassMoveText);
    AddLogLine(S(config::kAutoPassLogText) + Status(*this) + S(config::kLogLineTail));
    if (OnlyLegal(*this, config::kResignMoveText)) {
      const int cp = turn.currentPlayer;
      const std::string label = PlayerLogLabel();
      PlayOnBothMatches(config::kResignMoveText);
      AddLogLine(label + S(config::kResignLogText) + Status(*this) + S(config::kLogLineTail));
      if (!CardOf(*this, 1 - cp, config::kKnockOffCard)) {
        platform::Debug::Log(S(config::kDebugAutoResignPrompt));
        RequestMessage(texts.textTable[config::kPromptLeadEntry] + std::to_string(cp + 1) +
                       texts.textTable[config::kPromptTailEntry]);
      }
      RemovePlayerWorkers(cp);
      AnnounceWinner(cp == 1 ? 0 : 1, 0);
    }
  }
  TimingPoint(19);
}

void GameManager::ScanMovableWorkers() {
  const int cp = turn.currentPlayer;
  PlayerState* current = PlayerOf(*this, cp);
  if (current == nullptr || links.match == nullptr) return;
  const int other = 1 - cp;
  const std::vector<std::string> legal = Legal(*this);
  const std::string& card = current->cardName;
  const bool buildAnyOpen = cards::Is(card, config::kBuildAnyCard) && cp >= 0 && cp < kMaxPlayers &&
                            !cardRules.cardFlags48[static_cast<std::size_t>(cp)];
  auto isPanelText = [&](const std::string& t) {
    return t.size() > 3 && (t.compare(0, 4, config::kPanelPrefixA) == 0 || t.compare(0, 4, config::kPanelPrefixB) == 0);
  };
  for (std::size_t k = 0; k < current->workers.size(); ++k) {
    const platform::Ref<Worker>& worker = current->workers[k];
    if (worker == nullptr) continue;
    const std::string own = CellToNotation(static_cast<float>(worker->cellX + 2), static_cast<float>(worker->cellY + 2));
    bool movable = false;
    for (const std::string& t : legal) {
      bool belongs = t.size() >= 2 && t.compare(0, 2, own) == 0;
      if (!belongs && t.size() > 3 && t.compare(2, 2, config::kBuildSeparator) == 0 && t.size() >= 6 &&
          cards::Is(card, config::kMiddleWorkerCard)) {
        const Vector2 a = NotationToCell(t.substr(0, 2));
        const Vector2 b = NotationToCell(t.substr(4, 2));
        const float mx = ((a.x - 2.0f) + (b.x - 2.0f)) * 0.5f + 2.0f;
        const float my = ((a.y - 2.0f) + (b.y - 2.0f)) * 0.5f + 2.0f;
        belongs = CellToNotation(mx, my) == own;
      }
      if (!belongs && t.size() == 6 && t.compare(2, 2, config::kBuildSeparator) == 0 && buildAnyOpen) belongs = true;
      if (!belongs && t == config::kSpecialMoveTextC) belongs = true;
      if (!belongs && t == config::kPassMoveText && cards::Is(card, config::kOtherWorkerStepCard)) belongs = true;
      if (!belongs && isPanelText(t) && cards::Is(card, config::kOtherWorkerStepCard)) belongs = true;
      if (!belongs && t.size() == config::kMarkedTargetTextLength &&
          t.compare(config::kMarkedTargetTokenAt, config::kMarkedTargetToken.size(), config::kMarkedTargetToken) == 0 &&
          t.compare(t.size() - 2, 2, own) == 0 &&
          (cards::Is(card, config::kMarkedTargetCardA) || (cards::Is(card, config::kMarkedTargetCardB) && !movable))) {
        belongs = true;
      }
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
        ShowHint(config::kPassHint, false);
      }
      movable = true;
    }
    if (!current->isComputer && movable) {
      StartCoroutine(BoardEffects::SpawnMarkerAboveWorker(worker->gameObject(), false));
      worker->stuck = false;
    }
    if (movable) continue;
    if (!current->isComputer) {
      StartCoroutine(BoardEffects::ShowLabelOverModel(worker->gameObject()));
      if (CardOf(*this, other, config::kLowStuckCard) && current->workers.size() == 2) {
        const Worker* partner = current->workers[k == 0 ? 1 : 0].get();
        if (partner != nullptr && board.HeightAt(partner->cellX, partner->cellY) < board.HeightAt(worker->cellX, worker->cellY)) {
          StartCoroutine(BoardEffects::AttachEffectToModelB(worker->gameObject()));
          PlaySoundOneShot(S(config::kStuckWorkerSound));
        }
      }
      worker->stuck = true;
    }
    // The stuck-worker achievements belong to the other player.
    if (other < 0 || other >= kPairPlayers) continue;
    const std::size_t o = static_cast<std::size_t>(other);
    const int index = static_cast<int>(k);
    if (CardOf(*this, other, config::kRecordedWorkerCardA) && secondKind.cardStateInts[o] == index) {
      EarnTurnAchievement(other, config::kAchievementStuckA.flag, config::kAchievementStuckA.id, config::kAchievementStuckA.logLine);
    }
    if (CardOf(*this, other, config::kRecordedWorkerCardB) && secondKind.cardStateIntsB[o] == index) {
      EarnTurnAchievement(other, config::kAchievementStuckB.flag, config::kAchievementStuckB.id, config::kAchievementStuckB.logLine);
    }
    if (CardOf(*this, other, config::kRecordedWorkerCardC) && secondKind.cardStateIntsC[o] == index) {
      EarnTurnAchievement(other, config::kAchievementStuckC.flag, config::kAchievementStuckC.id, config::kAchievementStuckC.logLine);
    }
    // This one reads the current player's recorded worker.
    if (CardOf(*this, other, config::kRecordedWorkerCardD) && cp >= 0 && cp < kPairPlayers &&
        secondKind.cardStateIntsD[static_cast<std::size_t>(cp)] == index) {
      EarnTurnAchievement(other, config::kAchievementStuckD.flag, config::kAchievementStuckD.id, config::kAchievementStuckD.logLine);
    }
  }
}

}  // namespace game
