// One executed turn of the analysis panel: the panel's cards and the
// controller's position go into the search state, the cards in effect are
// worked out, the proposed turn (the search's choice, searched here when
// none is waiting) is applied and copied onto the controller's board, the
// turn passes on, the panel shows the new position, and the card win rules
// decide whether somebody has won.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "game/controller/match_steps.h"
#include "game/controller/rule_predicates.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/object.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/ai/search_analyzer.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

using namespace ai_internal;

namespace {

std::string S(std::string_view v) { return std::string(v); }

bool Inner(int x, int y) { return std::abs(x) <= 1 && std::abs(y) <= 1; }

// The player whose worker symbol the character is (0 or 1), else -1; the
// height it stands on in `level`.
int SymbolPlayer(char c, int* level = nullptr) {
  for (int p = 0; p < 2; ++p) {
    for (int h = 0; h < 4; ++h) {
      if (ai_config::kWorkerSymbols[p][h] == c) {
        if (level != nullptr) *level = h;
        return p;
      }
    }
  }
  return kNone;
}

// The holder of a card whose win stands in the position as it is (five
// complete towers, or the pair of neighbouring workers on level 1), -1 when
// none; the pair's win is named when both stand.
int StandingCardWinner(const GameManager& gm) {
  int winner = kNone;
  if (const int towers = gm.GetPlayerIndexWithCard(ai_cards::CardFiveTowers);
      towers != kNone && gm.CardRules().completeTowers >= 5) {
    winner = towers;
  }
  if (const int pair = gm.GetPlayerIndexWithCard(ai_cards::CardPairWin);
      pair != kNone && WorkerCount(gm.Board().players, pair) == 2) {
    const Worker* a = WorkerOf(gm.Board().players, pair, 0);
    const Worker* b = WorkerOf(gm.Board().players, pair, 1);
    if (a != nullptr && b != nullptr && std::abs(a->cellX - b->cellX) <= 1 && std::abs(a->cellY - b->cellY) <= 1 &&
        gm.Board().HeightAt(a->cellX, a->cellY) == 1 && gm.Board().HeightAt(b->cellX, b->cellY) == 1) {
      winner = pair;
    }
  }
  return winner;
}

// The card a player chose: the panel's choice, or the player's own when the
// panel names none.
std::string ChosenCard(const std::string& choice, const PlayerState& p) {
  if (!choice.empty()) return choice;
  return p.secondCardName.empty() ? p.cardName : p.secondCardName;
}

}  // namespace

void AIController::WriteStateToGame(const AiSearchState& state, std::vector<PlayerState>& players,
                                    BoardTable<int>& heights, int& currentPlayer) {
  for (std::size_t i = 0; i < state.players.size() && i < players.size(); ++i) {
    const PlayerState& from = state.players[i];
    PlayerState& to = players[i];
    to.cardName = from.cardName;
    to.secondCardName = from.secondCardName;
    for (std::size_t w = 0; w < from.workers.size() && w < to.workers.size(); ++w) {
      const Worker* src = from.workers[w].get();
      Worker* dst = to.workers[w].get();
      if (src == nullptr || dst == nullptr) continue;
      dst->cellX = src->cellX;
      dst->cellY = src->cellY;
      dst->cellLevel = src->cellLevel;
    }
  }
  heights = state.heights;
  currentPlayer = state.currentPlayer;
}

std::string AIController::CellText(int x, int y) const {
  const GameManager& gm = *gameManager;
  const int h = gm.Board().HeightAt(x, y);
  const int p = GameManager::GetPlayerIndexAt(gm.Board().players, x, y);
  std::string text = p == 0 || p == 1 ? std::string(1, ai_config::kWorkerSymbols[p][std::clamp(h, 0, 3)])
                                      : std::to_string(h);
  const CardRuleState& r = gm.CardRules();
  if (gm.IsLinkedCell(x, y)) text += ai_config::kMarkerSymbols[0];
  if (gm.IsGuardedCell(x, y)) text += ai_config::kMarkerSymbols[1];
  if (PointIsCell(r.trackedPointSingle, x, y)) text += ai_config::kMarkerSymbols[2];
  if (PointIsCell(r.trackedPoint1, x, y)) text += ai_config::kMarkerSymbols[3];
  if (gm.ContainsMarkedCell(x, y)) text += ai_config::kMarkerSymbols[4];
  return text;
}

void AIController::ShowResult(std::string_view text) {
  panel.resultLabel = std::string(text);
  panel.executeEnabled = false;
  panel.resultMarkerShown = true;
}

void AIController::WriteTurnLog() {
  if (turnLog == nullptr || !turnLog->is_open()) return;
  const GameManager& gm = *gameManager;
  std::ofstream& out = *turnLog;
  out << ai_config::kSeparator << '\n';
  out << ai_config::kTurnText << executedTurns << (executedTurns <= 9 ? ai_config::kOneDigitTurnClosing : ai_config::kHeaderClosing)
      << '\n';
  out << ai_config::kPlayerText << gm.Turn().currentPlayer << ai_config::kHeaderClosing << '\n';
  out << ai_config::kSeparator << '\n' << ai_config::kSeparator << '\n';
  const auto& t = ai_config::kWorkerLineTexts;
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    const PlayerState& player = gm.Board().players[p];
    for (std::size_t w = 0; w < player.workers.size(); ++w) {
      if (player.workers[w] == nullptr) continue;
      out << t[0] << p << t[1] << w << t[2] << player.workers[w]->cellX << t[3] << player.workers[w]->cellY << t[4]
          << '\n';
    }
  }
  out << ai_config::kSeparator << '\n';
  for (int y = 2; y >= -2; --y) {
    for (int x = -2; x <= 2; ++x) {
      const int p = GameManager::GetPlayerIndexAt(gm.Board().players, x, y);
      const int h = gm.Board().HeightAt(x, y);
      if (p == 0 || p == 1) {
        out << ai_config::kWorkerSymbols[p][std::clamp(h, 0, 3)];
      } else {
        out << h;
      }
    }
    out << '\n';
  }
  out << ai_config::kSeparator << '\n';
}

int AIController::PresenceWinner(const std::array<std::string, 25>& cellFields) {
  bool present[2] = {false, false};
  bool absent[2] = {false, false};
  for (const std::string& field : cellFields) {
    if (field.empty()) continue;
    const int p = SymbolPlayer(field[0]);
    if (p == kNone) continue;
    present[p] = true;
    if (field.size() > 1 && field[1] == ai_config::kMarkerSymbols[2]) absent[p] = true;
  }
  for (int p = 0; p < 2; ++p) present[p] = present[p] && !absent[p];
  if (present[0] == present[1]) return kNone;
  return present[1] ? 1 : 0;
}

void AIController::ExecuteTurn() {
  if (gameManager == nullptr) return;
  GameManager& gm = *gameManager;
  // The position is the one in the panel's board editor (with the panel in
  // the scene); a text there that is not a position stops the execution with
  // its reason in the result label, before anything changes.
  const bool editor = platform::GameObject::Find(ai_config::kAnalysisPanelName) != nullptr;
  if (editor && !ApplyBoardEditor()) return;
  // 1-2. Card options, once after each set-up; the count.
  if (!optionsDrawn) {
    optionsDrawn = true;
    game::GameManager::MatchSteps::DrawOptionPoolCards(gm);
    ++ControllerFields::CardRules(gm).optionIndex;
  }
  ++executedTurns;
  // 3. Without the panel the position is the controller's board.
  if (!editor) SyncFromGame();
  // 4. Chosen cards.
  const std::size_t count = std::min(gm.Board().players.size(), searchState.players.size());
  for (std::size_t p = 0; p < count && p < 2; ++p) {
    const std::string chosen = ChosenCard(p == 0 ? panel.playerOneCardChoice : panel.playerTwoCardChoice, gm.Board().players[p]);
    for (PlayerState* player : {&searchState.players[p], &ControllerFields::Board(gm).players[p]}) {
      player->cardName = chosen;
      player->secondCardName = chosen;
    }
  }
  // 5. Turn label.
  const std::string currentChoice =
      count > 0 ? ChosenCard(gm.Turn().currentPlayer == 0 ? panel.playerOneCardChoice : panel.playerTwoCardChoice,
                             gm.Board().players[gm.Turn().currentPlayer == 0 ? 0 : std::min<std::size_t>(1, count - 1)])
                : std::string();
  panel.turnLabel = "Turn " + std::to_string(executedTurns) + ": " + currentChoice;
  // 6. Taken power.
  CardRuleState& r = ControllerFields::CardRules(gm);
  if (gm.GetPlayerIndexWithCard(ai_cards::CardTakePower) == kNone) {
    r.powerTaken = false;
    r.cardText.clear();
    r.powerTakenFrom = kNone;
  } else {
    for (std::size_t p = 0; p < count && p < 2; ++p) {
      const PlayerState& player = gm.Board().players[p];
      if (IsCard(player.secondCardName, ai_cards::CardTakePower)) continue;
      if (!GameManager::AreWorkersChained(gm.Board().players, static_cast<int>(p))) {
        r.powerTaken = true;
        r.cardText = player.secondCardName;
        r.powerTakenFrom = static_cast<int>(p);
      } else {
        r.powerTaken = false;
        r.cardText.clear();
        r.powerTakenFrom = kNone;
      }
    }
  }
  // 7. Cards in effect.
  for (std::size_t p = 0; p < count && p < 2; ++p) {
    const std::string chosen = gm.Board().players[p].secondCardName;
    std::string effect;
    if (IsCard(chosen, ai_cards::CardTakePower) && r.powerTaken) {
      effect = r.cardText;
    } else if (IsCard(chosen, ai_cards::CardTakePower)) {
      effect = chosen;
    } else if (r.powerTaken && !r.cardText.empty() && r.powerTakenFrom != kNone &&
               static_cast<int>(p) == r.powerTakenFrom) {
      effect = std::string(ai_cards::CardNone.name());
    } else if (IsCard(chosen, ai_cards::CardDrawnPower)) {
      effect = DrawnCard(gm);
    } else {
      effect = chosen;
    }
    ControllerFields::Board(gm).players[p].cardName = effect;
    searchState.players[p].cardName = effect;
  }
  // 8. Active-card labels.
  panel.playerOneActiveCard = count > 0 ? searchState.players[0].cardName : std::string();
  panel.playerTwoActiveCard = count > 1 ? searchState.players[1].cardName : std::string();
  // 9. Turn log.
  try {
    config.Open(configPath);
    const std::string debug = config.ReadValue(S(ai_config::kSection), S(ai_config::kDebugKey), S(ai_config::kOff));
    config.Close();
    turnLogEnabled = debug == ai_config::kOn;
  } catch (const classlib::Error& error) {
    platform::Debug::LogError(classlib::ErrorText(error));
    turnLogEnabled = false;
  }
  if (turnLogEnabled) {
    turnLogPath = (std::filesystem::path(platform::DataFolder::path()) / S(ai_config::kTurnLogFileName)).string();
    if (turnLog == nullptr || !turnLog->is_open()) turnLog = std::make_unique<std::ofstream>(turnLogPath, std::ios::trunc);
    WriteTurnLog();
  }
  // 10. The marked worker is cleared for the marking card's holder.
  if (IsCard(CardOf(searchState.players, searchState.currentPlayer), ai_cards::CardMarkOpponent)) {
    r.pickedPlayer = r.pickedWorker = kNone;
    r.rememberedCellX = r.rememberedCellY = kNone;
  }
  // 11. Board copy.
  ControllerFields::Scene(gm).playerCount = 2;
  ControllerFields::Board(gm).heights = searchState.heights;
  for (std::size_t p = 0; p < count; ++p) {
    for (std::size_t w = 0; w < searchState.players[p].workers.size() && w < gm.Board().players[p].workers.size(); ++w) {
      const Worker* src = searchState.players[p].workers[w].get();
      Worker* dst = ControllerFields::Board(gm).players[p].workers[w].get();
      if (src == nullptr || dst == nullptr) continue;
      dst->cellX = src->cellX;
      dst->cellY = src->cellY;
    }
  }
  // 12. The analyser looks at the position (it writes nothing here).
  if (const platform::Ref<SearchAnalyzer> analyzer = gm.GetComponent<SearchAnalyzer>(); analyzer != nullptr) {
    try {
      analyzer->Setup();
      analyzer->searchDepth = 8;
      analyzer->orderingEnabled = true;
      analyzer->orderingPlies = 4;
      analyzer->hashingEnabled = true;
      analyzer->Analyze();
    } catch (const classlib::Error& error) {
      platform::Debug::LogError(classlib::ErrorText(error));
    }
  }
  // The turn to apply is the search's choice; with none waiting, the search
  // runs here, so that the turn played is the one searched.
  if (rootNode.worker == kNone) {
    RunSearch(searchState, searchState.currentPlayer, -2000000, 2000000, executeDepth);
  }
  // 13. No turn to apply. A position a card win has already decided (the
  // search plays no turn there) names that card's holder; otherwise the
  // player to move has no move and loses.
  if (noMoveAtRoot || rootNode.worker == kNone) {
    const int decided = StandingCardWinner(gm);
    if (decided != kNone) {
      ShowResult(decided == 1 ? ai_config::kSecondPlayerWins : ai_config::kFirstPlayerWins);
    } else {
      ShowResult(gm.Turn().currentPlayer != 0 ? ai_config::kFirstPlayerWins : ai_config::kSecondPlayerWins);
    }
    if (turnLogEnabled && turnLog != nullptr) turnLog->flush();
    PublishPanel();
    return;
  }
  // 14. Application.
  const AiSearchNode node = rootNode;
  rootNode = AiSearchNode();
  ControllerSearchContext context(gm);
  searchState.ApplyMove(node.worker, node.move, false, true, context);
  searchState.ApplyBuild(node.worker, node.build, false, true, context);
  WriteStateToGame(searchState, ControllerFields::Board(gm).players, ControllerFields::Board(gm).heights, ControllerFields::Turn(gm).currentPlayer);
  const int mover = gm.Turn().currentPlayer;
  const int players = static_cast<int>(std::max<std::size_t>(1, gm.Board().players.size()));
  // 15. The search state's turn.
  if (!ExtraTurnPending(gm)) searchState.currentPlayer = (searchState.currentPlayer + 1) % players;
  // 16. Step-down win.
  const int perimeterHolder = gm.GetPlayerIndexWithCard(ai_cards::CardNoPerimeterWin);
  if (IsCard(CardOf(gm.Board().players, mover), ai_cards::CardStepDownWin) && searchState.downWinWorker != kNone) {
    const Worker* w = WorkerOf(gm.Board().players, mover, node.worker);
    if (perimeterHolder == kNone || (w != nullptr && Inner(w->cellX, w->cellY))) {
      ShowResult(S(ai_config::kNumberedWinPrefix) + std::to_string(mover + 1) + S(ai_config::kNumberedWinSuffix));
    }
  }
  // 17-18. The turn passes on, or stays for an extra turn.
  const std::string moverCard(CardOf(gm.Board().players, mover));
  if (ExtraTurnPending(gm)) {
    SetExtraTurnPending(gm, false);
    panel.extraTurnToggle = false;
  } else {
    ControllerFields::Turn(gm).currentPlayer = (gm.Turn().currentPlayer + 1) % players;
  }
  if (searchState.domeBuilt && IsCard(moverCard, ai_cards::CardExtraTurn)) {
    SetExtraTurnPending(gm, true);
    panel.extraTurnToggle = true;
  }
  // 19. The panel shows the new position.
  panel.currentPlayerField = std::to_string(gm.Turn().currentPlayer);
  for (int y = 2; y >= -2; --y) {
    for (int x = -2; x <= 2; ++x) panel.cellFields[static_cast<std::size_t>(x + 5 * (2 - y) + 2)] = CellText(x, y);
  }
  panel.scoreField = std::to_string(lastSearchScore);
  // 20. Card follow-ups shown on the panel.
  auto holderSymbol = [](int holder) { return std::string(1, ai_config::kWorkerSymbols[holder == 0 ? 0 : 1][0]); };
  if (searchState.domeBuilt) {
    const int adder = gm.GetPlayerIndexWithCard(ai_cards::CardAddWorker);
    if (adder != kNone && WorkerCount(gm.Board().players, adder) <= 3 &&
        game::GameManager::RulePredicates::AnyNeighbourHasLegalMove(gm, gm.Board().players, gm.Board().heights, searchState.domeCellX, searchState.domeCellY)) {
      panel.workerCountSlider = WorkerCount(gm.Board().players, adder);
      panel.workerCountText = std::to_string(panel.workerCountSlider);
      const Vector2 cell =
          game::GameManager::RulePredicates::ChoosePlacementNextTo(gm, gm.Board().players, gm.Board().heights, searchState.domeCellX, searchState.domeCellY);
      if (IsOnBoard(Trunc(cell.x), Trunc(cell.y))) {
        panel.cellFields[static_cast<std::size_t>(Trunc(cell.x) + 5 * (2 - Trunc(cell.y)) + 2)] = holderSymbol(adder);
      }
    }
    const int edge = gm.GetPlayerIndexWithCard(ai_cards::CardEdgeBuild);
    const Vector2 e = node.move.edgeBuildCell;
    if (edge != kNone && IsSet(e) && IsOnBoard(Trunc(e.x), Trunc(e.y))) {
      panel.cellFields[static_cast<std::size_t>(Trunc(e.x) + 5 * (2 - Trunc(e.y)) + 2)] = holderSymbol(edge);
    }
  }
  // 21. Level-3 win: only the worker that climbed wins, for its own player.
  const std::string& climb = searchState.winText;
  if (climb.size() >= 2) {
    const int cp = climb[0] - '0';
    const int cw = std::atoi(climb.c_str() + 1);
    const Worker* w = WorkerOf(gm.Board().players, cp, cw);
    if ((cp == 0 || cp == 1) && w != nullptr && gm.Board().HeightAt(w->cellX, w->cellY) == 3) {
      const bool perimeterBlocks = perimeterHolder != kNone && perimeterHolder != cp && !Inner(w->cellX, w->cellY);
      if (!perimeterBlocks) ShowResult(cp == 0 ? ai_config::kFirstPlayerWins : ai_config::kSecondPlayerWins);
    }
  }
  // 22-23. Five towers and the pair.
  if (const int holder = StandingCardWinner(gm); holder != kNone) {
    ShowResult(holder == 1 ? ai_config::kSecondPlayerWins : ai_config::kFirstPlayerWins);
  }
  // 24. Presence.
  if (const int winner = PresenceWinner(panel.cellFields); winner != kNone) {
    ShowResult(winner == 1 ? ai_config::kSecondPlayerWins : ai_config::kFirstPlayerWins);
  }
  // 25.
  if (turnLogEnabled && turnLog != nullptr) turnLog->flush();
  PublishPanel();
}

}  // namespace game
