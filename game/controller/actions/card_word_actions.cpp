// The card word buttons: a card's own choice that names no cell (every
// building lowered, a charge banked or two spent) is a screen button shown
// while the rules engine offers it. Pressing it plays the word, brings the
// presented board to the engine's position and offers the step the engine
// goes on with (a move, a build by a named worker, the other worker's
// turn), or ends the turn when the engine has handed it on.
//
// Beside them, the board effects of two cards that the taps alone do not
// show: the pull card's mark of the opposing worker it pulls, and the
// following of the board after a turn end that changed it.
#include "game/controller/actions/card_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/controller/frame/frame_stages.h"
#include "game/controller/undo_and_slots.h"
#include "game/names/board_config.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/actions/card_word_config.h"
#include "game/names/board_object_names.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game::card_words {

namespace {

namespace W = config::card_words;

std::string S(std::string_view v) { return std::string(v); }

std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

std::vector<std::string> Legal(const GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

int RulesPlayer(const GameManager& gm) {
  return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer : 0;
}

// The worker's state for the step the rules engine offers it: a move from
// its cell, a build it is named for, or none.
std::string_view OfferedState(const std::vector<std::string>& legal, const Worker& w) {
  const std::string own = CellName(w.cellX, w.cellY);
  const std::string move = own + rules::texts::kStepSeparator;
  const std::string builder = std::string(rules::texts::kSecondCellSeparator) + own;
  bool builds = false;
  for (const std::string& t : legal) {
    if (t.starts_with(move)) return WorkerState::Move;
    const bool build = t.starts_with(rules::texts::kBlockPrefix) || t.starts_with(rules::texts::kDomePrefix);
    if (build && t.ends_with(builder)) builds = true;
  }
  return builds ? WorkerState::Build : WorkerState::Idle;
}

// The built piece of the level on the cell: a child of the board (where the
// build puts it) or of the pieces' container (where the undo puts it).
platform::Ref<platform::GameObject> PieceOf(int level, int x, int y) {
  const std::string name = config::PieceName(level, x, y);
  for (std::string_view parent : {board_config::kBoardObjectName, config::kPiecesContainerName}) {
    if (const platform::Ref<platform::GameObject> holder = platform::GameObject::Find(parent)) {
      if (const platform::Ref<platform::Transform> t = holder->transform()->Find(name)) return t->gameObject();
    }
  }
  return platform::GameObject::Find(name);
}

// The cell is raised or lowered to the level, a piece at a time, as the
// build step places its pieces; its marker goes onto the new top.
void SetCellLevel(GameManager& gm, int x, int y, int level) {
  int& h = ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
  const int target = std::clamp(level, 0, 4);
  h = std::clamp(h, 0, 4);
  if (h == target) return;
  const std::array<platform::Ref<platform::GameObject>, 4> prefabs = {
      gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2, gm.Scene().blockPrefabLevel3, gm.Scene().domePrefab};
  const platform::Ref<platform::GameObject> board = platform::GameObject::Find(board_config::kBoardObjectName);
  const float cx = gm.Geometry().cellSize * static_cast<float>(x);
  const float cz = gm.Geometry().cellSize * static_cast<float>(y);
  while (h > target) {
    if (const platform::Ref<platform::GameObject> top = PieceOf(h, x, y)) platform::Object::DestroyImmediate(top);
    h -= 1;
  }
  while (h < target) {
    if (const platform::Ref<platform::GameObject>& prefab = prefabs[static_cast<std::size_t>(h)]) {
      platform::Ref<platform::GameObject> piece = platform::Object::Instantiate(
          prefab, {cx, gm.GetBuildingHeight(static_cast<float>(h)), cz}, platform::Quaternion::identity());
      piece->set_name(config::PieceName(h + 1, x, y));
      if (board != nullptr) piece->transform()->SetParent(board->transform(), true);
    }
    h += 1;
  }
  if (const platform::Ref<platform::GameObject>& marker =
          gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]) {
    const platform::Vector3 at = marker->transform()->position();
    marker->transform()->set_position({at.x, gm.GetBuildingHeight(static_cast<float>(h)) + W::kMarkerLift, at.z});
  }
}

// "c3->b4&d4=>c3": the step, then the pulled worker into the start cell.
std::string PullText(const std::string& step, const std::string& pulled) {
  return step + rules::texts::kFollowUpSeparator + pulled + rules::texts::kContinuationSeparator + step.substr(0, 2);
}

// The wind swung back to the centre: no step is blocked any more, the
// board's wind arrow (with its compass) goes, and so does the end of the
// step that would have kept it out.
void FollowWindBack(GameManager& gm) {
  if (gm.Links().match == nullptr || gm.Links().match->HistorySize() == 0) return;
  if (gm.Links().match->HistoryAt(gm.Links().match->HistorySize() - 1) != W::kWindBack) return;
  ControllerFields::CardRules(gm).directionX = ControllerFields::CardRules(gm).directionY = kNoCell;
  gm.ShowHint(end_step::kEndStepHint, false);
  for (std::string_view tag : {config::kDirectionIndicatorTag, moves::kDirectionIndicatorTag}) {
    for (const platform::Ref<platform::GameObject>& arrow : platform::GameObject::FindGameObjectsWithTag(S(tag))) {
      platform::Object::Destroy(arrow);
    }
  }
  MatchEffects::RemoveWindNamingArrows();
}

// The word is played on this device's matches: the presented board follows
// the engine's. When the word ended the turn (a charge banked instead of the
// build), the player's workers are put down and the step ends: true.
bool FollowWordEndingTurn(GameManager& gm, int cp) {
  gm.ClearCellHighlights();
  FollowEngineBoard(gm);
  FollowWindBack(gm);
  if (RulesPlayer(gm) == cp + 1 && !gm.Seats().isGameOver) return false;
  for (const platform::Ref<Worker>& w : gm.Board().players[static_cast<std::size_t>(cp)].workers) {
    if (w == nullptr) continue;
    w->selected = false;
    w->stateText = S(WorkerState::Idle);
  }
  // The word handed the turn on: the step ends as every player action's does.
  card_actions::StepEnd(gm, W::kDebugCardWordAdvance);
  return true;
}

// Plays the word on both matches and shows the board it leaves (see
// FollowWordEndingTurn).
bool PlayWordEndingTurn(GameManager& gm, std::string_view word, int cp) {
  gm.PlayAndLog(word, W::kLogPrefixCardWord);
  return FollowWordEndingTurn(gm, cp);
}

// The same player goes on after its word: each worker is offered the step
// the rules engine lists for it; the person taps one, then its cell.
void OfferNextSteps(GameManager& gm, int cp) {
  PlayerState& player = ControllerFields::Board(gm).players[static_cast<std::size_t>(cp)];
  const std::vector<std::string> legal = Legal(gm);
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  for (const platform::Ref<Worker>& w : player.workers) {
    if (w == nullptr) continue;
    const std::string_view state = OfferedState(legal, *w);
    w->StopAllCoroutines();
    w->selected = false;
    w->canAct = state != WorkerState::Idle;
    w->stateText = S(state);
    if (const platform::Ref<platform::Collider> collider = w->GetComponent<platform::Collider>()) {
      collider->set_enabled(true);
    }
  }
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

}  // namespace

std::vector<std::string> OfferedCardWords(const GameManager& gm) {
  std::vector<std::string> words;
  for (const std::string& t : Legal(gm)) {
    if (W::IsCardWord(t)) words.push_back(t);
  }
  return words;
}

bool PlayComputerCardWord(GameManager& gm, const std::string& word) {
  const int cp = gm.Turn().currentPlayer;
  if (gm.Links().match == nullptr || cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size() ||
      !W::IsCardWord(word) || !gm.IsLegalText(word) || RulesPlayer(gm) != cp + 1) {
    return false;
  }
  if (PlayWordEndingTurn(gm, word, cp)) return true;
  // The computer decides its next step of the turn.
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  game::GameManager::FrameStages::RestartComputerTurn(gm);
  return true;
}

namespace {

bool PlayOffered(GameManager& gm, std::string_view word, bool offeredKind, std::string_view logPrefix);

// The log line of a token set names the cell in words.
constexpr std::string_view kLogPrefixToken = "Token set on a cell: ";

}  // namespace

bool PlayCardWord(GameManager& gm, std::string_view word) {
  return PlayOffered(gm, word, W::IsCardWord(word), W::kLogPrefixCardWord);
}

bool PlayTokenCell(GameManager& gm, std::string_view text) {
  return PlayOffered(gm, text, text.starts_with(rules::texts::kTokenDefaultPrefix) && text.size() == 7, kLogPrefixToken);
}

namespace {

bool PlayOffered(GameManager& gm, std::string_view word, bool offeredKind, std::string_view logPrefix) {
  const int cp = gm.Turn().currentPlayer;
  auto refuse = [&](std::string_view why) {
    platform::Debug::LogWarning(S(W::kDebugCardWordRefused) + S(word) + " (" + S(why) + ")");
    return false;
  };
  if (gm.Links().match == nullptr || cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) {
    return refuse("no player on turn");
  }
  if (gm.Board().players[static_cast<std::size_t>(cp)].isComputer) return refuse("the computer plays its own words");
  if (!offeredKind || !gm.IsLegalText(word)) return refuse("not offered here");
  if (RulesPlayer(gm) != cp + 1) return refuse("the rules engine has another player to move");
  if (gm.Seats().isOnline && cp != gm.Seats().localPlayer) return refuse("the player on turn plays on another device");
  if (gm.IsInputBlocked(false)) return refuse("input is blocked");
  if (gm.Seats().isOnline) {
    // Online the word travels as the move text it is: the relay first, so
    // that nothing is played here that the other devices never see; each of
    // them checks the seat and the word and follows the same way.
    const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay();
    if (relay == nullptr) {
      platform::Debug::LogError(S(config::frame::kDebugNoRelay) + S(word));
      ControllerFields::Timers(gm).messagePending = true;
      ControllerFields::Timers(gm).messageSwitch = false;
      ControllerFields::Timers(gm).messageDetail.clear();
      ControllerFields::Timers(gm).messageText = S(config::frame::kNoRelayMessage);
      return refuse("no local relay");
    }
    gm.PlayOnBothMatches(word);
    relay->CallCmdApplyRemoteMoveText(S(word), S(logPrefix) + S(word), gm.Seats().localPlayer, false, false);
    if (!FollowWordEndingTurn(gm, cp)) OfferNextSteps(gm, cp);
    return true;
  }
  gm.PlayAndLog(word, logPrefix);
  if (FollowWordEndingTurn(gm, cp)) return true;
  OfferNextSteps(gm, cp);
  return true;
}

}  // namespace

bool FollowRemoteCardWord(GameManager& gm, int seat) {
  if (seat < 0 || static_cast<std::size_t>(seat) >= gm.Board().players.size() || seat != gm.Turn().currentPlayer) {
    // The presented board follows the match all the same.
    FollowEngineBoard(gm);
    return false;
  }
  if (!FollowWordEndingTurn(gm, seat)) OfferNextSteps(gm, seat);
  return true;
}

bool SentAsCardWord(const GameManager& gm, int seat, std::string_view text) {
  if (W::IsCardWord(text)) return true;
  if (!text.starts_with(rules::texts::kTokenDefaultPrefix) || text.size() != 7) return false;
  if (seat < 0 || static_cast<std::size_t>(seat) >= gm.Board().players.size()) return false;
  return cards::Is(gm.Board().players[static_cast<std::size_t>(seat)].cardName, cards::LinkedTokenCard);
}

void FollowEngineBoard(GameManager& gm) {
  if (gm.Links().match == nullptr) return;
  const match::GameSnapshot s = gm.Links().match->GetSnapshot();
  BoardTable<int> reference{};
  for (int c = 0; c < kBoardSize; ++c) {
    for (int r = 0; r < kBoardSize; ++r) {
      const match::CellView& cell = s.CellAt(c, r);
      reference[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cell.Domed ? 4 : cell.Height;
    }
  }
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      SetCellLevel(gm, x, y, reference[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]);
    }
  }
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    PlayerState& player = ControllerFields::Board(gm).players[p];
    if (player.outFlag || s.Workers == nullptr || p + 1 >= s.Workers->size()) continue;
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    // A piece whose cell holds none of its player's workers in the engine
    // was taken off the board there (the engine leaves a gap in its list,
    // the controller closes its list up): from the last slot down, so the
    // slots still to look at keep their index.
    for (std::size_t k = player.workers.size(); k-- > 0;) {
      const Worker* w = player.workers[k].get();
      if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
      const bool stays = std::any_of(views.begin(), views.end(), [&](const match::WorkerView& v) {
        return v.X - 2 == w->cellX && v.Y - 2 == w->cellY;
      });
      if (stays) continue;
      GameManager::PlaySoundOneShot(S(W::kWorkerRemovedSound));
      game::GameManager::UndoAndSlots::RemoveWorkerSlot(gm, static_cast<int>(p), static_cast<int>(k), false);
    }
    // The pieces left stand on their cells' tops.
    for (const platform::Ref<Worker>& w : player.workers) {
      if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
      const int level = gm.Board().HeightAt(w->cellX, w->cellY);
      w->level = level;
      w->transform()->set_position({gm.Geometry().cellSize * static_cast<float>(w->cellX),
                                    gm.GetBuildingHeight(static_cast<float>(level)),
                                    gm.Geometry().cellSize * static_cast<float>(w->cellY)});
    }
  }
}

bool TapPullTarget(GameManager& gm, int player, int worker) {
  const int cp = gm.Turn().currentPlayer;
  const auto& players = gm.Board().players;
  if (cp < 0 || static_cast<std::size_t>(cp) >= players.size() || player == cp || player < 0 ||
      static_cast<std::size_t>(player) >= players.size()) {
    return false;
  }
  const PlayerState& mover = players[static_cast<std::size_t>(cp)];
  const PlayerState& owner = players[static_cast<std::size_t>(player)];
  if (!cards::Is(mover.cardName, W::kPullCard)) return false;
  const int sel = gm.Turn().selectedWorker;
  if (sel < 0 || static_cast<std::size_t>(sel) >= mover.workers.size() || worker < 0 ||
      static_cast<std::size_t>(worker) >= owner.workers.size()) {
    return false;
  }
  const Worker* s = mover.workers[static_cast<std::size_t>(sel)].get();
  const Worker* o = owner.workers[static_cast<std::size_t>(worker)].get();
  if (s == nullptr || o == nullptr || s->stateText != WorkerState::Move) return false;
  // Offered by the rules engine: some step of the selected worker pulls it.
  const std::string from = CellName(s->cellX, s->cellY);
  const std::string tail = std::string(rules::texts::kFollowUpSeparator) + CellName(o->cellX, o->cellY) +
                           rules::texts::kContinuationSeparator + from;
  bool offered = false;
  for (const std::string& t : Legal(gm)) {
    offered = offered || (t.starts_with(from + rules::texts::kStepSeparator) && t.ends_with(tail));
  }
  if (!offered) return false;
  ResolutionState& r = gm.resolution;
  if (r.pullPlayer == player && r.pullWorker == worker) {
    r.pullPlayer = kNone;
    r.pullWorker = kNone;
  } else {
    r.pullPlayer = player;
    r.pullWorker = worker;
  }
  return true;
}

std::string PullMoveText(GameManager& gm, const std::string& step) {
  ResolutionState& r = gm.resolution;
  const auto& players = gm.Board().players;
  const Worker* pulled = nullptr;
  if (r.pullPlayer >= 0 && static_cast<std::size_t>(r.pullPlayer) < players.size() && r.pullWorker >= 0 &&
      static_cast<std::size_t>(r.pullWorker) < players[static_cast<std::size_t>(r.pullPlayer)].workers.size()) {
    pulled = players[static_cast<std::size_t>(r.pullPlayer)].workers[static_cast<std::size_t>(r.pullWorker)].get();
  }
  if (pulled != nullptr && step.size() == 6 && IsOnBoard(pulled->cellX, pulled->cellY)) {
    const std::string text = PullText(step, CellName(pulled->cellX, pulled->cellY));
    if (gm.IsLegalText(text)) return text;
  }
  // No pull this step: the resolution must not pull a worker marked before.
  r.pullPlayer = kNone;
  r.pullWorker = kNone;
  return step;
}

}  // namespace game::card_words
