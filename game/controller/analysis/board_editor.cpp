// The analysis panel's board editor on the computer opponent: the board as
// text, the reading of the 25 cell fields and the player to move into the
// controller's board and the search state, the evaluation of the edited
// position, and the two walk replays that show a reachability walk step by
// step in the fields.
#include "game/controller/analysis/board_editor.h"

#include <charconv>

#include "classlib/text.h"
#include "game/model/worker.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/ai/analysis_search/grid_steps.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/model/player_state.h"
#include "game/controller/game_manager.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace cfg = ai_config;
using platform::GameObject;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// Looks the panel up by name on each call and returns null if the panel or the child is absent.
// Callers test for that, which lets the controller work when a widget is not there.
Ref<GameObject> PanelChild(std::string_view name) {
  const Ref<GameObject> root = GameObject::Find(cfg::kAnalysisPanelName);
  if (root == nullptr) return nullptr;
  const Ref<platform::Transform> t = root->transform()->Find(name);
  return t == nullptr ? nullptr : t->gameObject();
}

Ref<platform::InputField> Field(std::string_view name) {
  const Ref<GameObject> go = PanelChild(name);
  return go == nullptr ? nullptr : go->GetComponent<platform::InputField>();
}

// What a field shows: the text of its child text object (else its value).
std::string ShownText(std::string_view name) {
  const Ref<GameObject> go = PanelChild(name);
  if (go == nullptr) return {};
  // The child's text wins even when it is empty; the field's own value is used only if the child
  // or its text component is missing. An empty result is then refused by DecodeCell or ParseWhole.
  if (const Ref<platform::Transform> child = go->transform()->Find(cfg::kFieldTextName); child != nullptr) {
    if (const auto text = child->GetComponent<platform::Text>(); text != nullptr) return text->text();
  }
  const auto field = go->GetComponent<platform::InputField>();
  return field == nullptr ? std::string() : field->text();
}

std::string DropdownText(std::string_view name) {
  const Ref<GameObject> go = PanelChild(name);
  const auto d = go == nullptr ? nullptr : go->GetComponent<platform::Dropdown>();
  // The index is checked against the options before use, so a dropdown without entries gives an
  // empty text, as a missing dropdown does.
  if (d == nullptr || d->value() < 0 || d->value() >= static_cast<int>(d->options().size())) return {};
  return d->options()[static_cast<std::size_t>(d->value())].text;
}

// A whole decimal number, all of the text (surrounding blanks allowed).
std::optional<int> ParseWhole(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  int value = 0;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  // from_chars does not accept a leading plus sign, so it is skipped by hand: " +1 " is trimmed to
  // "+1" and read as 1.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // The end test refuses trailing characters, so "1a" is no number although from_chars reads the
  // 1. A value too large for int arrives as an error code and is refused as well.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

std::string Fill(std::string_view pattern, const std::string& a, const std::string& b = {}) {
  std::string s(pattern);
  auto put = [&](std::string_view key, const std::string& v) {
    // Replaces the first occurrence of the mark; a mark that is not found is skipped. For cell 3
    // holding "x", the result begins with: Cell 3 holds "x".
    if (const std::size_t at = s.find(key); at != std::string::npos) s.replace(at, key.size(), v);
  };
  put("{0}", a);
  put("{1}", b);
  return s;
}

}  // namespace

// Only the first character counts. A digit from 0 to 7 is a height without a worker, marked by
// player -1. Other characters are looked up in the symbol table, where the row is the player and
// the column the height 0 to 3 under the worker. An empty or unknown text gives no value, which
// callers must check.
std::optional<CellCode> DecodeCell(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char c = text[0];
  if (c >= '0' && c <= '7') return CellCode{-1, c - '0'};
  for (int p = 0; p < 2; ++p) {
    for (int h = 0; h < 4; ++h) {
      if (cfg::kWorkerSymbols[p][h] == c) return CellCode{p, h};
    }
  }
  return std::nullopt;
}

// The reverse of DecodeCell. One symbol stands for worker and height together, and the table
// covers only players 0 and 1 on heights 0 to 3, so anything else with a worker has no text and
// the caller has to skip the cell.
std::optional<std::string> EncodeCell(int player, int height) {
  if (player == -1) return std::to_string(height);
  if ((player == 0 || player == 1) && height >= 0 && height <= 3) {
    return std::string(1, cfg::kWorkerSymbols[player][height]);
  }
  return std::nullopt;
}

std::string AIController::BoardToString(const AiSearchState& state) {
  std::string text;
  // Rows run from y = 2 down to -2 and x from left to right, the same order as cell numbers 1 to
  // 25.
  for (int y = 2; y >= -2; --y) {
    for (int x = -2; x <= 2; ++x) {
      if (const auto code = EncodeCell(GameManager::GetPlayerIndexAt(state.players, x, y), state.HeightAt(x, y))) {
        text += *code;
      }
    }
    text += cfg::kRowEnd;
  }
  return text;
}

// Finds a player's worker by its rank, counted from 0 in cell order. With workers of player 0 in
// cells 3, 7 and 9, ordinal 1 passes cell 3 and returns cell 7, which is x = -1, y = 1. If there
// is no such worker, all coordinates stay at -10, which no cell has and which ApplyBoardEditor
// tests for.
AiCellPick AIController::FindCellPick(int player, int ordinal) {
  AiCellPick pick{-10, -10, -10};
  if (ordinal < 0 || ordinal > 3) return pick;  // a fifth symbol is ignored
  int matches = 0;
  for (int n = 1; n <= 25; ++n) {
    const Ref<platform::InputField> f = Field(CellFieldName(n));
    const auto code = f == nullptr ? std::nullopt : DecodeCell(f->text());
    // The separate test for -1 keeps cells without a worker from counting as matches if the method
    // is called with player -1.
    if (!code || code->player != player || code->player == -1) continue;
    if (matches == ordinal) {
      pick = AiCellPick{CellNumberX(n), CellNumberY(n), code->height};
      break;
    }
    ++matches;
  }
  return pick;
}

// Moves the typed position into both the live board and the search state, and returns whether it
// did. A refusal leaves its message in editorError; a missing game manager returns false with
// editorError empty. Evaluation and the replays stop on false.
bool AIController::ApplyBoardEditor() {
  editorError.clear();
  if (gameManager == nullptr) return false;
  GameManager& gm = *gameManager;
  // Everything is read and checked first: a text that is not a position
  // changes nothing.
  std::array<CellCode, 25> cells{};
  std::array<std::string, 25> texts{};
  for (int n = 1; n <= 25; ++n) {
    const std::string shown = ShownText(CellFieldName(n));
    const auto code = DecodeCell(shown);
    if (!code) {
      // Reading stops at the first unreadable cell, so the message names the one with the lowest
      // number.
      editorError = Fill(cfg::kBadCellText, std::to_string(n), shown);
      break;
    }
    cells[static_cast<std::size_t>(n - 1)] = *code;
    texts[static_cast<std::size_t>(n - 1)] = shown;
  }
  const std::string playerText = ShownText(cfg::kCurrentPlayerField);
  const std::optional<int> mover = ParseWhole(playerText);
  // A cell error takes precedence over a player error. The empty result is tested before the value
  // is read.
  if (editorError.empty() && (!mover || (*mover != 0 && *mover != 1))) {
    editorError = Fill(cfg::kBadPlayerText, playerText);
  }
  if (!editorError.empty()) {
    // The refusal goes to the log, the panel's stored text and the visible label, which may be
    // absent.
    platform::Debug::LogWarning(editorError);
    panel.resultLabel = editorError;
    if (const Ref<GameObject> label = PanelChild(cfg::kResultLabel); label != nullptr) {
      if (const auto t = label->GetComponent<platform::Text>(); t != nullptr) t->set_text(editorError);
    }
    return false;
  }

  // 1. The picks, at most four per player.
  std::array<std::vector<AiCellPick>, 2> picks;
  for (int p = 0; p < 2; ++p) {
    for (int j = 0; j < 4; ++j) {
      // Picks are appended in cell order, and a rank without a worker is skipped: three workers
      // give three entries, and the fourth call returns -10.
      if (const AiCellPick pick = FindCellPick(p, j); pick.x != -10) picks[static_cast<std::size_t>(p)].push_back(pick);
    }
  }
  if (searchState.players.size() < 2) searchState.players.resize(2);
  if (gm.Board().players.size() < 2) ControllerFields::Board(gm).players.resize(2);
  const Ref<GameObject> holder = GameObject::Find(cfg::kAnalysisPiecesName);
  // 2. New workers for both players, with the old pieces destroyed.
  for (int p = 0; p < 2; ++p) {
    // The player number and separator in the prefix keep the two sweeps apart. When player 1's old
    // pieces are removed, player 0's new ones are already in the same list and must stay.
    const std::string prefix = S(cfg::kPiecePrefix) + std::to_string(p) + S(cfg::kPieceSeparator);
    for (auto it = analysisPieces_.begin(); it != analysisPieces_.end();) {
      if (*it != nullptr && classlib::StartsWith((*it)->name(), prefix)) {
        platform::Object::Destroy(*it);
        // erase returns the next element, so this branch must not advance the iterator itself.
        it = analysisPieces_.erase(it);
      } else {
        ++it;
      }
    }
    const std::vector<AiCellPick>& own = picks[static_cast<std::size_t>(p)];
    PlayerState& copy = searchState.players[static_cast<std::size_t>(p)];
    PlayerState& live = ControllerFields::Board(gm).players[static_cast<std::size_t>(p)];
    // Both worker lists are replaced by empty slots, one for each pick, and filled by index below,
    // so no reference to a destroyed piece remains in them.
    copy.workers.assign(own.size(), nullptr);
    live.workers.assign(own.size(), nullptr);
    live.workerCount = static_cast<int>(own.size());
    int j = 0;
    for (std::size_t k = 0; k < own.size(); ++k, ++j) {
      const AiCellPick& pick = own[k];
      // The search gets a worker of its own, separate from the scene piece created next, although
      // both start on the same cell and level.
      copy.workers[k] = searchState.NewWorker(pick.x, pick.y, pick.level);
      const Ref<GameObject> piece =
          piecePrefab != nullptr
              ? platform::Object::Instantiate(piecePrefab, Vector3{0, 0, 0}, platform::Quaternion::identity())
              : GameObject::New();
      if (holder != nullptr) piece->transform()->SetParent(holder->transform());
      piece->SetActive(false);
      // The sweep above recognises pieces by this name, so it must begin with the prefix or the
      // next edit would not remove the piece.
      const std::string name = prefix + std::to_string(k);
      piece->set_name(name);
      piece->set_tag(name);
      Ref<Worker> worker = piece->GetComponent<Worker>();
      // A piece that comes without a Worker, such as the bare object used when there is no prefab,
      // gets one here.
      if (worker == nullptr) worker = worker_pieces::Add(piece);
      worker->cellX = pick.x;
      worker->cellY = pick.y;
      worker->index = j;
      worker->level = pick.level;
      worker->gameManager = gameManager;
      worker->colour = p == 0 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 1, 0, 1};
      live.workers[k] = worker;
      analysisPieces_.push_back(piece);
    }
  }
  // 3. Heights, cell 1 to 25.
  for (int n = 1; n <= 25; ++n) {
    const int x = CellNumberX(n), y = CellNumberY(n);
    // A worker's symbol carries the height beneath it, so cells with and without workers are
    // handled alike. Adding 2 turns coordinates -2 to 2 into indices 0 to 4: cell 1 at (-2, 2) is
    // stored in heights[0][4].
    const int h = cells[static_cast<std::size_t>(n - 1)].height;
    searchState.HeightAt(x, y) = h;
    ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
  }
  // 4. The player to move.
  searchState.currentPlayer = *mover;
  ControllerFields::Turn(gm).currentPlayer = *mover;
  // 5. The panel keeps the position it now holds: what it shows again after
  // a turn that plays nothing is what was entered.
  panel.cellFields = texts;
  panel.currentPlayerField = playerText;
  return true;
}

// Reads the editor first, because the score is computed on the search state that ApplyBoardEditor
// fills. After a refusal the score field keeps its old text.
void AIController::EvaluateEditedPosition() {
  if (!ApplyBoardEditor()) return;
  GameManager& gm = *gameManager;
  const std::string cards[2] = {DropdownText(cfg::kFirstCardDropdown), DropdownText(cfg::kSecondCardDropdown)};
  for (std::size_t p = 0; p < 2; ++p) {
    // The chosen name goes into both name fields, in the search copy as well as on the live board,
    // so the two describe the same cards.
    for (PlayerState* player : {&searchState.players[p], &ControllerFields::Board(gm).players[p]}) {
      player->cardName = cards[p];
      player->secondCardName = cards[p];
    }
  }
  const int player = searchState.currentPlayer;  // checked by the editor
  const int score = Evaluate(searchState, player, "", false, false, false, -1, -1, 0);
  panel.scoreField = std::to_string(score);
  if (const Ref<platform::InputField> f = Field(cfg::kScoreField); f != nullptr) f->set_text(panel.scoreField);
}

// Both replays run the same routine; the flag selects which FindReachable overload computes the
// walk.
void AIController::StartClimbWalkReplay() { StartCoroutine(WalkReplayRoutine(true)); }
void AIController::StartPerimeterWalkReplay() { StartCoroutine(WalkReplayRoutine(false)); }

// Computes the whole walk once, then replays it on the live worker, half a second for each step.
// The moves change the live board and the panel, not the search state, and at the end the worker
// stays on the last cell it reached.
platform::IEnumerator AIController::WalkReplayRoutine(bool climb) {
  if (!ApplyBoardEditor()) co_return;
  GameManager& gm = *gameManager;
  StepPath path;
  VisitedGrid visited{};
  if (gm.Board().players.empty() || gm.Board().players[0].workers.empty() || gm.Board().players[0].workers[0] == nullptr) {
    platform::Debug::LogWarning("walk replay: the first player has no worker on the board");
    co_return;
  }
  const Ref<Worker> worker = gm.Board().players[0].workers[0];
  // The search is handed the live players, so the worker's cell is saved here and put back
  // afterwards. The path holds relative steps, and a different starting cell would shift the whole
  // replay.
  const int startX = worker->cellX, startY = worker->cellY;
  const ControllerSearchContext context(gm);
  const bool found = climb ? AiGridSteps::FindReachable(gm.Board().players, ControllerFields::Board(gm).heights, 0, 0, 0, path, visited, context)
                           : AiGridSteps::FindReachable(gm.Board().players, ControllerFields::Board(gm).heights, 0, 0, 0, 0, path,
                                                        visited, context);
  worker->cellX = startX;
  worker->cellY = startY;
  platform::Debug::Log(S(cfg::kReplayAnswerLabel) + (found ? "true" : "false"));
  platform::Debug::Log(S(cfg::kReplayCentreLabel) + std::to_string(gm.Board().HeightAt(0, 0)));
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An entry is a step, not a cell: from (0, 0), the entries (1, 0) and (0, 1) lead to (1, 0)
    // and then (1, 1).
    const int dx = static_cast<int>(path[i].x), dy = static_cast<int>(path[i].y);
    platform::Debug::Log(S(cfg::kReplayStepLabel) + std::to_string(dx) + S(cfg::kReplayStepSeparator) +
                         std::to_string(dy));
    // The step is logged before this test, so one that would leave the board appears in the log
    // but is not taken. The worker is tested each time because its piece can be destroyed by
    // another edit during the wait.
    if (worker == nullptr || !IsOnBoard(worker->cellX + dx, worker->cellY + dy)) break;
    worker->cellX += dx;
    worker->cellY += dy;
    worker->level = gm.Board().HeightAt(worker->cellX, worker->cellY);
    // The cell just left must show its plain height again and the cell entered its worker symbol,
    // so the fields are rewritten from the board after each step.
    for (int n = 1; n <= 25; ++n) {
      const int x = CellNumberX(n), y = CellNumberY(n);
      const auto code = EncodeCell(GameManager::GetPlayerIndexAt(gm.Board().players, x, y), gm.Board().HeightAt(x, y));
      // A cell without a text form, such as a worker above height 3, keeps what its field showed
      // before.
      if (!code) continue;
      panel.cellFields[static_cast<std::size_t>(n - 1)] = *code;
      if (const Ref<platform::InputField> f = Field(CellFieldName(n)); f != nullptr) f->set_text(*code);
    }
    co_yield platform::WaitForSeconds(0.5f);
  }
  co_yield nullptr;
}

}  // namespace game
