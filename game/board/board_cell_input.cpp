// A tap on one board cell.
#include "game/board/board_cell_input.h"

#include <cmath>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/render/render.h"
#include "game/names/board_config.h"
#include "game/controller/board_input_ops.h"
#include "game/controller/frame/card_controls.h"
#include "game/board/board_helpers.h"
#include "game/board/drawn_pick.h"
#include "game/board/interface_taps.h"
#include "game/board/player_hud.h"
#include "game/controller/game_manager.h"
#include "game/model/worker.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"
#include "game/records/card_names.h"
#include "game/records/card_table.h"

namespace game {

using namespace board_detail;
using platform::Ref;

namespace {

void SetTexts(BoardCellInput& input, const board_config::NoticeTexts& texts) {
  input.noticePrefix = std::string(texts.prefix);
  input.edgePairNotice = std::string(texts.edgePair);
  input.perimeterNotice = std::string(texts.perimeter);
}

int IndexWithCard(const GameManager& gm, int catalogIndex) {
  return gm.GetPlayerIndexWithCard(CatalogCardName(catalogIndex));
}

// The card whose holder acts out of turn: it adds a worker after a dome,
// also in another player's turn (the controller's queued card step).
constexpr int kOutOfTurnCard = 9;

bool Human(const GameManager& gm, int p) {
  const PlayerState* player = PlayerOf(gm, p);
  return player != nullptr && !player->isComputer;
}

// The 1-based player to move in the rules match.
int EnginePlayer(const GameManager& gm) {
  return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer : 0;
}

// The rules engine waits, once the workers stand, for a set-up choice (a
// mark, a tag on an opposing worker) of a player who taps on this device.
bool SetupChoiceOnThisDevice(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  if (state == nullptr || state->Phase == nullptr || !state->Phase->Is(rules::PhaseId::SETUP_CHOICE)) return false;
  const int chooser = state->GetCurrentPlayer() - 1;
  return gm.Seats().isOnline ? chooser == gm.Seats().localPlayer : Human(gm, chooser);
}

// The builder's cell of the named builds on this cell, when exactly one
// worker may build there; empty when none or both may.
std::string OnlyBuilderOf(const GameManager& gm, int x, int y) {
  if (gm.Links().match == nullptr) return {};
  const std::string cell = CellName(x, y);
  const std::string_view by = rules::texts::kSecondCellSeparator;
  std::string builder;
  for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) {
    const std::string_view t = l.Text;
    const bool build = t.starts_with(rules::texts::kBlockPrefix) || t.starts_with(rules::texts::kDomePrefix);
    const std::size_t at = t.find(':');
    if (!build || at == std::string_view::npos || t.substr(at + 1, cell.size()) != cell ||
        t.substr(at + 1 + cell.size(), by.size()) != by) {
      continue;
    }
    const std::string_view named = t.substr(at + 1 + cell.size() + by.size());
    if (named.size() != 2) continue;
    if (!builder.empty() && builder != named) return {};
    builder = std::string(named);
  }
  return builder;
}

// A person holding the card that moves both workers and then builds with
// each of them (its builds name the builder's cell) clicks the cell of a
// build after both moves: when only one worker may build there and it is
// not the one selected to build, that worker takes the selection first, as
// a click on it would do, so that the cell's click builds with it. Online
// that selection goes to the host and comes back: the cell's click is held
// until it has (true), and a held click that comes back sends no other.
bool SelectOnlyBuilder(GameManager& gm, int x, int y, bool held) {
  const int cur = gm.Turn().currentPlayer;
  const PlayerState* mover = PlayerOf(gm, cur);
  if (mover == nullptr || mover->isComputer || !cards::Is(mover->cardName, cards::WorkerSequenceCard) ||
      !IsOnBoard(x, y)) {
    return false;
  }
  const std::string builder = OnlyBuilderOf(gm, x, y);
  if (builder.empty()) return false;
  const Vector2 c = GameManager::NotationToCell(builder);
  const int bx = static_cast<int>(c.x) - 2, by = static_cast<int>(c.y) - 2;
  if (GameManager::GetPlayerIndexAt(gm.Board().players, bx, by) != cur) return false;
  const int w = GameManager::GetWorkerIndexAt(gm.Board().players, bx, by);
  Worker* piece = WorkerOf(gm, cur, w);
  if (piece == nullptr) return false;
  if (gm.Turn().selectedWorker != w && gm.Seats().isOnline) {
    if (held) return false;
    piece->OnTapped();
    if (gm.boardInput.selectionInFlight != w) return false;
    board_input::CellTapHeld(gm, x, y);
    return true;
  }
  if (gm.Turn().selectedWorker != w) {
    piece->OnTapped();
    return false;
  }
  // The selected worker itself, still in its move state though the rules
  // engine lists no move of it now: it is the builder, as the other
  // worker's click hands the build over.
  if (piece->stateText != WorkerState::Move) return false;
  const std::string move = builder + std::string(board_config::kMoveCode);
  for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts())
    if (l.Text.starts_with(move)) return false;
  gm.ClearCellHighlights();
  piece->stateText = std::string(WorkerState::Build);
  return false;
}

}  // namespace

BoardCellInput::BoardCellInput() { SetTexts(*this, board_config::kNoticeTextsFirst); }

int BoardCellInput::RoundHalfToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

int BoardCellInput::CellX() const { return RoundHalfToEven(transform()->position().x / cellSize); }
int BoardCellInput::CellY() const { return RoundHalfToEven(transform()->position().z / cellSize); }

void BoardCellInput::Start() {
  if (auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName)) {
    gameManager = object->GetComponent<GameManager>();
  }
  if (auto board = platform::GameObject::Find(board_config::kBoardObjectName)) {
    if (auto renderer = board->GetComponent<platform::Renderer>()) cellSize = renderer->bounds().size().x / 5.0f;
  }
}

void BoardCellInput::Notice(GameManager& gm, int placer, const std::string& end) const {
  board_input::PlacementRefused(gm, noticePrefix + std::to_string(placer + 1) + end);
}

bool BoardCellInput::TurnGate(GameManager& gm) const {
  const bool online = gm.Seats().isOnline;
  const int cur = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  const bool random = gm.Seats().randomSeat;
  const BoardInputState& in = gm.boardInput;
  const int placed = gm.Turn().placedWorkers;
  const int total = gm.Seats().totalWorkers;
  const int local = gm.Seats().localPlayer;
  if (!online && !random && sel != kNone) return true;
  if (online && (cur == local || in.outOfTurnStepActive) && sel != kNone) return true;
  if (random && cur != kNone && Human(gm, cur) && sel != kNone) return true;
  if (random && cur != kNone && in.handOverReturned && gm.CardRules().handOverSwappedComputer && !Human(gm, cur) &&
      sel != kNone) {
    return true;
  }
  const int idx11 = IndexWithCard(gm, kOutOfTurnCard);
  if (!online && cur != kNone && idx11 != kNone && Human(gm, idx11) && in.outOfTurnStepActive) return true;
  auto holderMayTap = [&](int holder) {
    return holder != kNone && ((online && local == holder) || (!online && Human(gm, holder)));
  };
  if (placed == total && !in.cellTokenStepDone && holderMayTap(IndexWithCard(gm, 57))) return true;
  // The cell token's holder walks it by taps until the token is confirmed.
  if (placed == total && !in.cellTokenStepDone && holderMayTap(IndexWithCard(gm, 55))) return true;
  if (placed == total && SetupChoiceOnThisDevice(gm)) return true;
  if (placed == total && !in.turnGateReached && holderMayTap(IndexWithCard(gm, 22))) return true;
  if (placed == 0 && !gm.CardRules().matchBegun && IndexWithCard(gm, 42) != kNone) {
    const int engine = EnginePlayer(gm);
    if ((online && engine == local + 1) || (!online && Human(gm, engine - 1))) return true;
  }
  if (placed < total && gm.CardRules().matchBegun) {
    const int placer = gm.GetPlacementPlayerIndex();
    if ((random && Human(gm, placer)) || (online && local == placer)) return true;
  }
  return false;
}

bool BoardCellInput::OutOfTurnFilter(GameManager& gm) const {
  const BoardInputState& in = gm.boardInput;
  if (!in.outOfTurnStepActive) return true;
  const int idx11 = IndexWithCard(gm, kOutOfTurnCard);
  const bool swapped = in.handOverReturned && gm.CardRules().handOverSwappedComputer;
  if (gm.Seats().isOnline) {
    return gm.Seats().localPlayerCopy == idx11 && EnginePlayer(gm) == gm.Seats().localPlayerCopy + 1;
  }
  if (idx11 != kNone && Human(gm, idx11) && !(swapped && Human(gm, gm.Turn().currentPlayer))) return true;
  return idx11 != kNone && !Human(gm, idx11) && swapped;
}

void BoardCellInput::OnMouseDown() {
  if (const platform::Ref<Worker> drawn = DrawnWorkerAtPointer(); drawn != nullptr && !InterfaceTakesPointerTap()) {
    drawn->OnTapped();
    return;
  }
  HandleTap();
}

bool BoardCellInput::PointerReachesBoard() {
  const int shield = platform::LayerMask::NameToLayer(board_config::kShieldLayerName);
  const platform::Vector3 mouse = platform::Input::mousePosition();
  for (const platform::RaycastResult& hit : platform::EventSystem::current()->RaycastAll({mouse.x, mouse.y})) {
    if (shield >= 0 && hit.gameObject != nullptr && hit.gameObject->layer() == shield) return false;
  }
  return !InterfaceTakesPointerTap();
}

void BoardCellInput::Update() {
  GameManager* gm = gameManager.get();
  if (gm == nullptr || gm->boardInput.heldTapX == kNoCell) return;
  if (gm->boardInput.heldTapX != CellX() || gm->boardInput.heldTapY != CellY()) return;
  if (!gm->Seats().isOnline) return board_input::HeldCellTapTaken(*gm);
  if (!gm->Switches().onlineTapsOpen) return;
  // A click held for the selection it sent waits for that selection's echo
  // (at most the echo's time).
  const BoardInputState& in = gm->boardInput;
  if (in.selectionInFlight != kNone &&
      platform::Time::realtimeSinceStartup() - in.selectionSentAt < BoardInputState::kSelectionEchoSeconds) {
    return;
  }
  board_input::HeldCellTapTaken(*gm);
  HandleTap(true);
}

void BoardCellInput::HandleTap(bool held) {
  if (gameManager == nullptr) Start();
  GameManager* gmp = gameManager.get();
  if (gmp == nullptr) return;
  GameManager& gm = *gmp;
  const int x = CellX();
  const int y = CellY();

  // 1. The notice texts of the current language.
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == board_config::kFirstLanguage) {
    SetTexts(*this, board_config::kNoticeTextsFirst);
  } else if (language == board_config::kSecondLanguage) {
    SetTexts(*this, board_config::kNoticeTextsSecond);
  }
  // 2. The scripted sequence keeps to its cells.
  if (board_config::ScriptModeOn(app::ProtectedPrefs::GetString(std::string(board_config::kScriptModeKey))) &&
      gm.Links().match != nullptr) {
    const auto& moves = gm.Support().sequenceList;
    const int ply = PlyCount(gm);
    if (ply < static_cast<int>(moves.size())) {
      const std::string& entry = moves[static_cast<std::size_t>(ply)];
      const int sel = gm.Turn().selectedWorker;
      std::size_t at = std::string::npos;
      if (ply == 0 || ply == 1) {
        at = 0;
      } else if (ply >= 4 && ply % 2 == 0 && sel != kNone) {
        at = 4;
      } else if (ply >= 4 && ply % 4 == 1 && sel != kNone && gm.Turn().currentPlayer != kNone &&
                 Human(gm, gm.Turn().currentPlayer)) {
        at = 5;
      }
      if (at != std::string::npos) {
        // A scripted text too short for the cell it should name refuses the tap.
        if (entry.size() < at + 2) return;
        const Vector2 cell = GameManager::NotationToCell(std::string_view(entry).substr(at, 2));
        if (static_cast<int>(cell.x) - 2 != x || static_cast<int>(cell.y) - 2 != y) return;
      }
    }
  }
  // 3. Online: a tap before the board has opened is held for the opening
  // (the person sees the turn already); no tap may overtake one that is
  // pending or travelling, nor the worker selection this device has just
  // sent.
  const BoardInputState& in = gm.boardInput;
  if (gm.Seats().isOnline) {
    if (!gm.Switches().onlineTapsOpen) {
      if (!held && PointerReachesBoard()) board_input::CellTapHeld(gm, x, y);
      return;
    }
    if (gm.Turn().tappedCellX != kNoCell ||
        gm.Turn().tappedCellY != kNoCell || in.tapInProgress || !PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell) ||
        gm.Turn().awaitingNetwork) {
      return;
    }
    if (in.selectionInFlight != kNone &&
        platform::Time::realtimeSinceStartup() - in.selectionSentAt < BoardInputState::kSelectionEchoSeconds) {
      return;
    }
  }
  // 4. Online this also ends the wait for the selection sent last.
  board_input::CellTapBegins(gm);
  auto reject = [&] { board_input::CellTapEnds(gm); };
  if (gm.IsInputBlocked(false)) return reject();
  // 5.
  if (gm.Seats().isOnline && gm.Seats().syncLogToNetwork && gm.Switches().playerOneHistoryCount != gm.Switches().playerTwoHistoryCount) {
    return reject();
  }
  // 6. A tap over the interface's shield, or on an interface element that
  // takes it (a button), never reaches the board.
  if (!held && !PointerReachesBoard()) return reject();
  // 7.
  if (in.tapsDisabled) return reject();
  // 8, 9.
  if (!TurnGate(gm) || !OutOfTurnFilter(gm)) return reject();
  // A card's step on a cell that the card's controls take (a token set).
  if (card_controls::TakeCellTap(gm, x, y)) return reject();

  // 10. Placement rules of two cards.
  bool quiet = false;
  if (gm.Turn().placedWorkers < gm.Seats().totalWorkers) {
    const int placer = gm.GetPlacementPlayerIndex();
    const PlayerState* player = PlayerOf(gm, placer);
    const bool rim = std::abs(x) == 2 || std::abs(y) == 2;
    if (player != nullptr && IsCard(player->cardName, 34)) {
      const Worker* w0 = player->workers.size() > 0 ? player->workers[0].get() : nullptr;
      const Worker* w1 = player->workers.size() > 1 ? player->workers[1].get() : nullptr;
      const bool firstOnRim = w0 == nullptr && player->workers.size() > 0 && rim;
      const bool secondOpposite = w0 != nullptr && w1 == nullptr && player->workers.size() > 1 &&
                                  ((std::abs(x) == 2 && x == -w0->cellX) || (std::abs(y) == 2 && y == -w0->cellY));
      if (!firstOnRim && !secondOpposite) {
        Notice(gm, placer, edgePairNotice);
        return reject();
      }
      quiet = true;
    } else if (player != nullptr && IsCard(player->cardName, 15) && gm.CardRules().matchBegun) {
      if (!rim) {
        Notice(gm, placer, perimeterNotice);
        return reject();
      }
      quiet = true;
    }
  }
  if (SelectOnlyBuilder(gm, x, y, held)) return reject();
  // 11. The pending cell.
  bool holdPresentation = false;
  if (gm.Turn().currentPlayer == kNone && gm.Seats().isOnline) {
    if (auto hudObject = platform::GameObject::Find(board_config::kHudObjectName)) {
      auto hud = hudObject->GetComponent<PlayerHud>();
      holdPresentation =
          hud != nullptr && hud->activePanelIndex == gm.GetPlacementPlayerIndex() && gm.CardRules().matchBegun;
    }
  }
  board_input::CellTapped(gm, x, y, holdPresentation);
  // 12. Confirmation sounds.
  if (!quiet) {
    if (gm.IsGuardedCell(x, y)) GameManager::PlaySoundOneShot(std::string(board_config::kGuardedCellSound));
    if (gm.ContainsMarkedCell(x, y)) GameManager::PlaySoundOneShot(std::string(board_config::kMarkedCellSound));
    const Worker* S = WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker);
    if (IndexWithCard(gm, 37) != kNone && S != nullptr && S->stateText == WorkerState::Build && IsOnBoard(x, y) &&
        gm.Board().HeightAt(x, y) <= 2 && gm.DomeOnlyNearRuleApplies(gm.Board().players, gm.Turn().currentPlayer, x, y)) {
      GameManager::PlaySoundOneShot(std::string(board_config::kCard35Sound));
    }
  }
  // 13.
  board_input::CellTapEnds(gm);
}

}  // namespace game
