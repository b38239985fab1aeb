#include "game/controller/frame/card_controls.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "app/localization/caption_catalog.h"
#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "game/controller/board_ports.h"
#include "game/controller/presentation_steps.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/worker_states.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/presentation_config.h"
#include "platform/ui/ui.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::card_controls {

namespace {

namespace T = rules::texts;

struct WordsRow {
  Words words;
  std::string_view first;
  std::string_view second;
};

// Captions fit a hint of the column (two short lines at most); prompts
// follow the player's name on the prompt line.
constexpr std::array<WordsRow, 26> kWords = {{
    {Words::kDomeOff, "Dome: off\n(click for a dome)", "Kuppel: aus\n(klicken für Kuppel)"},
    {Words::kDomeOn, "Dome: ON\n(click to build)", "Kuppel: AN\n(klicken für Block)"},
    {Words::kBuildFirst, "Build first", "Zuerst bauen"},
    {Words::kBringIn, "Bring in a worker", "Arbeiter einsetzen"},
    {Words::kBuildAgain, "Build again", "Nochmals bauen"},
    {Words::kEndStep, "End step", "Schritt beenden"},
    {Words::kPass, "Pass", "Passen"},
    {Words::kEndWalk, "End the move here", "Zug hier beenden"},
    {Words::kSetToken, "Set the token here", "Stein hier setzen"},
    {Words::kWindBack, "Wind back", "Wind zurück"},
    {Words::kPromptWalkOn, ": click a cell to walk on, or end the move here",
     ": klicke ein Feld, um weiterzuziehen, oder beende den Zug hier"},
    {Words::kPromptDomeOn, ": click a cell to dome it", ": klicke ein Feld, um es zu überkuppeln"},
    {Words::kPromptDomeOffered, ": build (or switch the dome on)", ": baue (oder schalte die Kuppel an)"},
    {Words::kPromptMoveOpponent, ": click the opposing worker to move it",
     ": klicke den gegnerischen Arbeiter, um ihn zu ziehen"},
    {Words::kPromptToken, ": click a marked cell for the token", ": klicke ein markiertes Feld für den Stein"},
    {Words::kPromptBringIn, ": click a marked edge cell to bring in a worker",
     ": klicke ein markiertes Randfeld, um einen Arbeiter einzusetzen"},
    {Words::kPromptBuildAgain, ": build again, or end the step", ": baue nochmals oder beende den Schritt"},
    {Words::kPromptPull, ": move, or click a marked opposing worker to pull it",
     ": ziehe oder klicke einen markierten Gegner, um ihn mitzuziehen"},
    {Words::kPromptSwap, ": move, or click a marked opposing worker to swap",
     ": ziehe oder klicke einen markierten Gegner zum Tauschen"},
    {Words::kPromptPush, ": move, or click a marked opposing worker to push it",
     ": ziehe oder klicke einen markierten Gegner, um ihn zu schieben"},
    {Words::kPromptBuildFirst, ": move, or build first", ": ziehe oder baue zuerst"},
    {Words::kPromptMoveItTo, ": click the cell to move it to", ": klicke das Feld, auf das er soll"},
    {Words::kPromptPullChosen, ": click a cell to move and pull it along",
     ": klicke ein Feld, um zu ziehen und ihn mitzunehmen"},
    {Words::kPromptBuildWithEach, ": click a cell to build on", ": klicke ein Feld, um dort zu bauen"},
    {Words::kPromptWindOut, ": click a cell beside it for the wind", ": klicke ein Nachbarfeld für den Wind"},
    {Words::kPromptWindBack, ": swing the wind back, or end the step", ": drehe den Wind zurück oder beende den Schritt"},
}};

bool SecondLanguage() {
  return app::Localization::CurrentLanguage() == app::LocalizationConfig::AlternateLanguage;
}

std::string CellName(Cell c) { return GameManager::CellToNotation(static_cast<float>(c.x + 2), static_cast<float>(c.y + 2)); }

Cell CellOf(std::string_view name) {
  const Vector2 v = GameManager::NotationToCell(name);
  return {static_cast<int>(v.x) - 2, static_cast<int>(v.y) - 2};
}

bool IsCellName(std::string_view t, std::size_t at) {
  return t.size() >= at + 2 && t[at] >= 'a' && t[at] <= 'e' && t[at + 1] >= '1' && t[at + 1] <= '5';
}

bool IsBuild(std::string_view t) { return t.starts_with(T::kBlockPrefix) || t.starts_with(T::kDomePrefix); }

const PlayerState* Mover(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return nullptr;
  return &gm.Board().players[static_cast<std::size_t>(cp)];
}

Worker* Selected(GameManager& gm) {
  const PlayerState* p = Mover(gm);
  const int w = gm.Turn().selectedWorker;
  if (p == nullptr || w < 0 || !p->HasWorkerInSlot(static_cast<std::size_t>(w))) return nullptr;
  return p->workers[static_cast<std::size_t>(w)].get();
}

// The player (index) whose worker stands on the cell, or -1.
int OwnerAt(const GameManager& gm, Cell c) {
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    for (const platform::Ref<Worker>& w : gm.Board().players[p].workers) {
      if (w != nullptr && w->cellX == c.x && w->cellY == c.y) return static_cast<int>(p);
    }
  }
  return -1;
}

bool Opposing(const GameManager& gm, Cell c) {
  const int owner = OwnerAt(gm, c);
  return owner >= 0 && owner != gm.Turn().currentPlayer;
}

// What the legal texts offer now, read once per question.
struct Offer {
  std::vector<Cell> swaps, pushes, pulls, opposingMoves, tokens, bringIns;
  bool end = false;
};

Offer ReadOffer(GameManager& gm) {
  Offer o;
  const Worker* sel = Selected(gm);
  const std::string from = sel != nullptr ? CellName({sel->cellX, sel->cellY}) : std::string();
  const bool placed = gm.Turn().placedWorkers >= gm.Seats().totalWorkers;
  auto add = [](std::vector<Cell>& list, Cell c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t == T::kNoCellText) o.end = true;
    if (t.starts_with(T::kTokenDefaultPrefix) && IsCellName(t, 5)) add(o.tokens, CellOf(t.substr(5, 2)));
    if (placed && t.size() == 2 && IsCellName(t, 0)) add(o.bringIns, CellOf(t));
    if (!IsCellName(t, 0) || !IsCellName(t, 4)) continue;
    const std::string_view sep = std::string_view(t).substr(2, 2);
    const Cell to = CellOf(t.substr(4, 2));
    // "b2<>c3": a swap with the worker on c3.
    if (sep == T::kPairSeparator && t.size() == 6 && t.starts_with(from) && Opposing(gm, to)) add(o.swaps, to);
    if (sep != T::kStepSeparator) continue;
    // "b2->c3!c3=>d4": the worker on c3 pushed on.
    if (t.size() > 6 && t[6] == T::kPushSeparator[0] && t.starts_with(from) && Opposing(gm, to)) add(o.pushes, to);
    // "b2->a1&c3=>b2": the worker on c3 pulled into b2.
    if (t.size() == 13 && t.substr(6, 1) == T::kFollowUpSeparator && t.starts_with(from) && IsCellName(t, 7)) {
      const Cell pulled = CellOf(t.substr(7, 2));
      if (Opposing(gm, pulled)) add(o.pulls, pulled);
    }
    // "c3->d4" of an opposing worker: the card moves it.
    if (t.size() == 6 && Opposing(gm, CellOf(t.substr(0, 2)))) add(o.opposingMoves, CellOf(t.substr(0, 2)));
  }
  return o;
}

platform::Ref<platform::Transform> HintIn(std::string_view name) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  const platform::Ref<platform::Transform> container =
      root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
  return container != nullptr ? container->Find(name) : nullptr;
}

void Caption(std::string_view hint, std::string_view text) {
  const platform::Ref<platform::Transform> h = HintIn(hint);
  if (h == nullptr || !h->gameObject()->activeSelf()) return;
  const platform::Ref<platform::Transform> label = h->Find(config::kHintLabelChild);
  const platform::Ref<platform::Text> t = label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
  if (t != nullptr && t->text() != text) t->set_text(std::string(text));
}

// Shows or hides a control of the column (laid out again only on a change).
void Show(GameManager& gm, std::string_view hint, bool show) {
  const platform::Ref<platform::Transform> h = HintIn(hint);
  if (h != nullptr && h->gameObject()->activeSelf() != show) gm.ShowHint(hint, show);
}

// What the controls were last drawn for: while none of it changes (a
// quiet frame), nothing is looked up again and no memory is asked for.
struct Seen {
  const GameManager* gm = nullptr;
  const void* match = nullptr;
  std::size_t plies = 0;
  int player = -2, selected = -2, placed = -1, pull = -2, chosenX = -20, chosenY = -20;
  bool on = false, blocked = false, pending = false, over = false, second = false;
  std::string state;
  std::string walk;  // the steps of a walk held on the board
  bool walkShown = false;  // the end-step button shown for that walk
  int steps = -1;          // the steps of the turn so far
  std::optional<std::string_view> prompt;
  // The rules engine's position at `plies`, for the log lines of the steps
  // that follow it.
  std::optional<rules::GameState> position;
  bool bringIn = false;
};

Seen& LastSeen() {
  static Seen seen;
  return seen;
}

}  // namespace

std::optional<std::string_view> ComputePrompt(GameManager& gm);
void RefreshNow(GameManager& gm);

namespace {

int CellIndex(const rules::GameState& s, std::string_view name) {
  for (int c = 0; c < static_cast<int>(s.Cells.size()); ++c) {
    if (s.CellName(c) == name) return c;
  }
  return -1;
}

}  // namespace

std::optional<std::string> StepInWords(const rules::GameState& before, std::string_view text, bool bringIn) {
  const std::string who = "Player " + std::to_string(before.CurrentPlayer) + " ";
  const std::string t(text);
  auto cell = [&](std::size_t at) { return t.substr(at, 2); };
  if (t == T::kLowerAllText) return who + "lowered every building by one level";
  if (config::card_words::IsCardWord(t)) return who + "used the card's \"" + t + "\"";
  if (t == T::kNoCellText) return who + "ended the step";
  if (t.starts_with(T::kTokenDefaultPrefix) && IsCellName(t, 5)) return who + "set a token on " + cell(5);
  if (bringIn && t.size() == 2 && IsCellName(t, 0)) return who + "brought a worker in on " + t;
  if (IsBuild(t) && IsCellName(t, 5)) {
    const std::size_t using_ = t.find(T::kSecondCellSeparator);
    const std::string what = t.starts_with(T::kDomePrefix) ? "a dome" : "a block";
    const int at = CellIndex(before, cell(5));
    const bool low = t.starts_with(T::kDomePrefix) && at >= 0 && before.HeightAt(at) < 3;
    const std::string on = what + " on " + cell(5) + (low ? " below the top level" : "");
    if (using_ != std::string::npos) {
      return who + "built " + on + " with the worker on " + t.substr(using_ + std::string_view(T::kSecondCellSeparator).size(), 2);
    }
    if (low) return who + "built " + on;
    return std::nullopt;
  }
  if (!IsCellName(t, 0) || !IsCellName(t, 4)) return std::nullopt;
  const std::string_view sep = std::string_view(t).substr(2, 2);
  const int from = CellIndex(before, cell(0));
  const int to = CellIndex(before, cell(4));
  const bool otherOnFrom = from >= 0 && before.WorkerOwnerAt(from) != 0 && before.WorkerOwnerAt(from) != before.CurrentPlayer;
  const bool otherOnTo = to >= 0 && before.WorkerOwnerAt(to) != 0 && before.WorkerOwnerAt(to) != before.CurrentPlayer;
  if (sep == T::kPairSeparator && t.size() == 6 && otherOnTo) {
    return who + "swapped the worker on " + cell(0) + " with the opposing worker on " + cell(4);
  }
  if (sep != T::kStepSeparator) return std::nullopt;
  if (t.size() == 6 && otherOnFrom) return who + "moved the opposing worker from " + cell(0) + " to " + cell(4);
  if (t.size() > 6 && t[6] == T::kPushSeparator[0] && otherOnTo && t.size() >= 13) {
    return who + "moved " + cell(0) + " to " + cell(4) + " and pushed the opposing worker there on to " + t.substr(11, 2);
  }
  if (t.size() == 13 && t.substr(6, 1) == T::kFollowUpSeparator && IsCellName(t, 7) && IsCellName(t, 11)) {
    const int pulled = CellIndex(before, cell(7));
    if (pulled >= 0 && before.WorkerOwnerAt(pulled) != 0 && before.WorkerOwnerAt(pulled) != before.CurrentPlayer) {
      return who + "moved " + cell(0) + " to " + cell(4) + " and pulled the opposing worker on " + cell(7) + " to " +
             cell(11);
    }
  }
  return std::nullopt;
}

std::string InCurrentLanguage(const std::string& line) {
  if (!SecondLanguage()) return line;
  const app::CaptionCatalog* catalog = app::CaptionCatalog::ForLanguage(app::Localization::CurrentLanguage());
  return catalog != nullptr ? catalog->Translate(line) : line;
}

std::string_view Text(Words words) {
  for (const WordsRow& row : kWords) {
    if (row.words == words) return SecondLanguage() ? row.second : row.first;
  }
  return {};
}

bool PersonOnTurn(GameManager& gm) {
  const PlayerState* p = Mover(gm);
  if (p == nullptr || p->isComputer || gm.Links().match == nullptr || gm.Seats().isGameOver) return false;
  if (gm.Seats().isOnline && gm.Turn().currentPlayer != gm.Seats().localPlayer) return false;
  if (gm.Links().match->GetSnapshot().CurrentPlayer != gm.Turn().currentPlayer + 1) return false;
  return !gm.IsInputBlocked(false) && !gm.Busy()[BusyFlag::turnSwitchPending];
}

bool BuildFirstOffered(GameManager& gm) {
  const Worker* sel = Selected(gm);
  if (sel == nullptr || !PersonOnTurn(gm) || sel->stateText != worker_states::kWorkerStateMove) return false;
  // Offered only while the worker's move is still ahead: a named build
  // after the moves (both workers moved) is entered by a tap on its cell.
  const std::string from = CellName({sel->cellX, sel->cellY});
  const std::string using_ = std::string(T::kSecondCellSeparator) + from;
  bool build = false, move = false;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    build = build || (IsBuild(t) && t.ends_with(using_));
    move = move || (t.size() >= 6 && t.starts_with(from) && t.substr(2, 2) == T::kStepSeparator);
  }
  // A worker hemmed in for now has no move listed, yet the turn's move is
  // still ahead (the rules engine waits for a move): its build first is all
  // it may do, and without the button no click could enter it.
  const rules::GameState* state = gm.Links().match->CurrentState();
  const bool moveAhead = move || (state != nullptr && state->Phase != nullptr && state->Phase->IsMove());
  return build && moveAhead;
}

bool BringInOffered(GameManager& gm) {
  if (!PersonOnTurn(gm) || gm.Turn().placedWorkers < gm.Seats().totalWorkers) return false;
  if (!gm.CardRules().extraWorkerPlayers.empty()) return false;  // a worker added after a dome: its own road
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.size() == 2 && IsCellName(t, 0)) return true;
  }
  return false;
}

bool PersonTokensDue(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size() || gm.Links().match == nullptr) return false;
  if (gm.Board().players[static_cast<std::size_t>(player)].isComputer) return false;
  if (gm.Links().match->GetSnapshot().CurrentPlayer != player + 1) return false;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.starts_with(T::kTokenDefaultPrefix)) return true;
  }
  return false;
}

bool PersonTokensOffered(GameManager& gm, int player) {
  if (gm.Seats().isOnline && player != gm.Seats().localPlayer) return false;
  return PersonTokensDue(gm, player);
}

bool SomethingToLower(const GameManager& gm) {
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      if (gm.Board().HeightAt(x, y) > 0) return true;
    }
  }
  return false;
}

std::vector<Cell> TargetCells(GameManager& gm) {
  if (!PersonOnTurn(gm)) return {};
  Offer o = ReadOffer(gm);
  std::vector<Cell> cells;
  for (const std::vector<Cell>* list : {&o.swaps, &o.pushes, &o.pulls, &o.opposingMoves, &o.tokens}) {
    cells.insert(cells.end(), list->begin(), list->end());
  }
  const Worker* sel = Selected(gm);
  if (BringInOffered(gm) && sel != nullptr && sel->stateText == worker_states::kWorkerStateCardStep) {
    cells.insert(cells.end(), o.bringIns.begin(), o.bringIns.end());
  }
  return cells;
}

namespace {

// The card that moves both workers and then builds with each: both have
// moved, and the rules engine lists only builds that name their builder;
// a click on the cell builds (see the cell input).
bool BuildsWithEachWorker(GameManager& gm) {
  const PlayerState* mover = Mover(gm);
  if (mover == nullptr || !cards::Is(mover->cardName, cards::WorkerSequenceCard)) return false;
  bool named = false;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (!IsBuild(t) || t.find(T::kSecondCellSeparator) == std::string::npos) return false;
    named = true;
  }
  return named;
}

}  // namespace

std::optional<std::string_view> ComputePrompt(GameManager& gm) {
  if (!PersonOnTurn(gm)) return std::nullopt;
  const Worker* sel = Selected(gm);
  if (dome_toggle::LowDomeOffered(gm)) {
    const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
    if (toggle != nullptr && toggle->isOn()) return Text(Words::kPromptDomeOn);
    if (sel != nullptr && sel->stateText == worker_states::kWorkerStateActive) return Text(Words::kPromptDomeOffered);
  }
  if (armed_extra::Offered(gm)) return Text(Words::kPromptBuildAgain);
  if (BringInOffered(gm) && sel != nullptr && sel->stateText == worker_states::kWorkerStateCardStep) {
    return Text(Words::kPromptBringIn);
  }
  const Offer o = ReadOffer(gm);
  if (!o.tokens.empty()) return Text(Words::kPromptToken);
  if (!o.opposingMoves.empty() && o.end) {
    return Text(gm.stepChain.chosenOtherX != kNoCell ? Words::kPromptMoveItTo : Words::kPromptMoveOpponent);
  }
  if (!o.pulls.empty()) return Text(gm.resolution.pullWorker != kNone ? Words::kPromptPullChosen : Words::kPromptPull);
  if (!o.swaps.empty()) return Text(Words::kPromptSwap);
  if (!o.pushes.empty()) return Text(Words::kPromptPush);
  if (BuildFirstOffered(gm)) return Text(Words::kPromptBuildFirst);
  if (end_step::WalkHeld(gm)) return Text(Words::kPromptWalkOn);
  if (BuildsWithEachWorker(gm)) return Text(Words::kPromptBuildWithEach);
  // The wind swing card after its build: out by a cell's click (in the
  // direction step), back by its card word; the end of the step keeps it.
  if (const PlayerState* mover = Mover(gm); mover != nullptr && cards::Is(mover->cardName, cards::WindSwingCard)) {
    if (gm.IsLegalText(config::card_words::kWindBack)) return Text(Words::kPromptWindBack);
    if (sel != nullptr && sel->stateText == WorkerState::DirectionStep) return Text(Words::kPromptWindOut);
  }
  return std::nullopt;
}

void PressDomeSwitch(GameManager& gm) {
  const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
  if (toggle == nullptr || !PersonOnTurn(gm) || !dome_toggle::LowDomeOffered(gm)) return;
  toggle->set_isOn(!toggle->isOn());
  gm.stepChain.domeToggleOn = toggle->isOn();
  // The selected worker's build targets are shown again for the new choice.
  game::GameManager::PresentationSteps::OnHintToggleChanged(gm);
  Refresh(gm, true);
}

void PressBuildFirst(GameManager& gm) {
  if (!BuildFirstOffered(gm)) return;
  gm.ChooseBuildFirst(false);
  Refresh(gm, true);
}

void PressBringIn(GameManager& gm) {
  if (!BringInOffered(gm)) return;
  gm.BringInWorker(false);
  Refresh(gm, true);
}

bool TakeCellTap(GameManager& gm, int x, int y) {
  // The linked tokens only: other cards' tokens have steps of their own.
  const PlayerState* mover = Mover(gm);
  if (mover == nullptr || !cards::Is(mover->cardName, cards::LinkedTokenCard)) return false;
  if (!IsOnBoard(x, y) || !PersonOnTurn(gm)) return false;
  const std::string token = std::string(T::kTokenDefaultPrefix) + CellName({x, y});
  if (!gm.IsLegalText(token)) return false;
  return card_words::PlayTokenCell(gm, token);
}

void RefreshNow(GameManager& gm) {
  const bool open = PersonOnTurn(gm);
  // The dome switch: shown while a low dome is offered, its caption saying
  // whether the next build is a dome; off again once it is not offered.
  const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
  const bool dome = open && dome_toggle::LowDomeOffered(gm);
  // Hidden at once when nobody on this device may use it; shown by the
  // controller's own offer (or here) while it is.
  Show(gm, kDomeSwitchHint, dome);
  if (dome) Caption(kDomeSwitchHint, Text(toggle != nullptr && toggle->isOn() ? Words::kDomeOn : Words::kDomeOff));
  Show(gm, kBuildFirstHint, BuildFirstOffered(gm));
  Caption(kBuildFirstHint, Text(Words::kBuildFirst));
  const Worker* sel = Selected(gm);
  const bool bringIn = BringInOffered(gm) && (sel == nullptr || sel->stateText != worker_states::kWorkerStateCardStep);
  Show(gm, kBringInHint, bringIn);
  Caption(kBringInHint, Text(Words::kBringIn));
  if (armed_extra::Offered(gm)) Caption(armed_extra::kArmHint, Text(Words::kBuildAgain));
  // The end-of-step button is a person's on this device: gone while the
  // computer or another device plays.
  const PlayerState* mover = Mover(gm);
  const bool personSeat = mover != nullptr && !mover->isComputer &&
                          (!gm.Seats().isOnline || gm.Turn().currentPlayer == gm.Seats().localPlayer);
  if (!personSeat) Show(gm, end_step::kEndStepHint, false);
  // Wherever the rules engine offers the end of the step (the rest of a
  // card's step declined: an extra build or move, tokens to set), the
  // end-of-step button plays it.
  // A walk held on the board: the same button ends the move where the
  // worker stands.
  // (Shown for a walk alone, it goes again with the walk.)
  const bool walkHeld = end_step::WalkHeld(gm);
  const bool endListed = open && gm.IsLegalText(T::kNoCellText);
  if (open && (walkHeld || endListed)) Show(gm, end_step::kEndStepHint, true);
  if (LastSeen().walkShown && !walkHeld && !endListed) Show(gm, end_step::kEndStepHint, false);
  LastSeen().walkShown = open && walkHeld;
  Caption(end_step::kEndStepHint, Text(walkHeld ? Words::kEndWalk : Words::kEndStep));
  Caption(config::roles::kPassHint, Text(Words::kPass));
  // The target marks.
  std::vector<std::pair<int, int>> cells;
  for (const Cell& c : TargetCells(gm)) cells.emplace_back(c.x, c.y);
  board_ports::Call(board_ports::ports.showTargetMarks, gm, cells);
}

namespace {

// The steps the match took since the position last seen, those of a card's
// own in words in the match log (followed on a copy of that position).
void LogNewSteps(GameManager& gm, Seen& seen) {
  if (seen.gm != &gm || seen.match != gm.Links().match.get() || gm.Links().match == nullptr || !seen.position) return;
  const std::size_t plies = gm.Links().match->HistorySize();
  if (plies <= seen.plies || plies - seen.plies > 8) return;
  rules::GameState copy(*seen.position);
  for (std::size_t k = seen.plies; k < plies; ++k) {
    const std::string& text = gm.Links().match->HistoryAt(k);
    if (const std::optional<std::string> words = StepInWords(copy, text, seen.bringIn))
      gm.AddLogLine(InCurrentLanguage(*words), false);
    try {
      copy.PlayMoveTextOrThrow(text);
    } catch (const std::exception&) {
      return;
    }
  }
}

// Whether the controls' inputs differ from when they were last drawn (and
// takes them as the new ones).
bool Changed(GameManager& gm) {
  Seen& seen = LastSeen();
  const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
  const Worker* sel = Selected(gm);
  const std::string_view state = sel != nullptr ? std::string_view(sel->stateText) : std::string_view();
  const bool same = seen.gm == &gm && seen.match == gm.Links().match.get() &&
                    seen.plies == (gm.Links().match != nullptr ? gm.Links().match->HistorySize() : 0) &&
                    seen.player == gm.Turn().currentPlayer && seen.selected == gm.Turn().selectedWorker &&
                    seen.placed == gm.Turn().placedWorkers && seen.pull == gm.resolution.pullWorker &&
                    seen.chosenX == gm.stepChain.chosenOtherX && seen.chosenY == gm.stepChain.chosenOtherY &&
                    seen.on == (toggle != nullptr && toggle->isOn()) && seen.blocked == gm.IsInputBlocked(false) &&
                    seen.pending == gm.Busy()[BusyFlag::turnSwitchPending] && seen.over == gm.Seats().isGameOver &&
                    seen.second == SecondLanguage() && seen.state == state && seen.walk == gm.CardRules().actionText &&
                    seen.steps == gm.CardRules().cardStepCounter;
  if (same) return false;
  LogNewSteps(gm, seen);
  seen.gm = &gm;
  seen.match = gm.Links().match.get();
  seen.plies = gm.Links().match != nullptr ? gm.Links().match->HistorySize() : 0;
  seen.player = gm.Turn().currentPlayer;
  seen.selected = gm.Turn().selectedWorker;
  seen.placed = gm.Turn().placedWorkers;
  seen.pull = gm.resolution.pullWorker;
  seen.chosenX = gm.stepChain.chosenOtherX;
  seen.chosenY = gm.stepChain.chosenOtherY;
  seen.on = toggle != nullptr && toggle->isOn();
  seen.blocked = gm.IsInputBlocked(false);
  seen.pending = gm.Busy()[BusyFlag::turnSwitchPending];
  seen.over = gm.Seats().isGameOver;
  seen.second = SecondLanguage();
  seen.state.assign(state);
  seen.walk = gm.CardRules().actionText;
  seen.steps = gm.CardRules().cardStepCounter;
  const rules::GameState* now = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  if (now == nullptr) {
    seen.position.reset();
  } else {
    seen.position.emplace(*now);
  }
  seen.bringIn = gm.Turn().placedWorkers >= gm.Seats().totalWorkers && gm.Seats().totalWorkers > 0;
  return true;
}

}  // namespace

std::optional<std::string_view> Prompt(GameManager& gm) {
  if (Changed(gm)) {
    LastSeen().prompt = ComputePrompt(gm);
    RefreshNow(gm);
  }
  return LastSeen().prompt;
}

void Refresh(GameManager& gm, bool now) {
  if (!Changed(gm) && !now) return;
  LastSeen().prompt = ComputePrompt(gm);
  RefreshNow(gm);
}

}  // namespace game::card_controls
