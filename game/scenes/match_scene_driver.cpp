#include "game/scenes/match_scene_driver.h"

#include "game/scenes/board_taps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/protected_prefs.h"
#include "game/board/board_cell_input.h"
#include "game/names/board_config.h"
#include "game/board/cell_marker.h"
#include "game/board/drawn_pick.h"
#include "game/board/interface_taps.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/names/controller_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/frame/mark_kind_choice.h"
#include "game/scenes/mark_kind_buttons.h"
#include "rules/turn_phase.h"
#include "game/controller/presentation_config.h"
#include "platform/ui/ui.h"
#include "game/controller/routines/start_config.h"
#include "game/effects/effect_config.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/match_scene.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game::scenes {
namespace {

std::string S(std::string_view v) { return std::string(v); }

bool IsDirectionText(const std::string& t) {
  return std::any_of(config::kDirectionNames.begin(), config::kDirectionNames.end(),
                     [&](const config::DirectionName& d) { return d.name == t; });
}

// The highest level (1 to 3, 4 for the dome) of the pieces drawn on the
// cell, 0 for none: the builds put them under the board, the take-back
// under the pieces' container.
int DrawnTop(int x, int y) {
  int top = 0;
  for (std::string_view holder : {board_config::kBoardObjectName, config::kPiecesContainerName}) {
    const platform::Ref<platform::GameObject> object = platform::GameObject::Find(holder);
    if (object == nullptr) continue;
    for (int level = top + 1; level <= 4; ++level) {
      const platform::Ref<platform::Transform> piece = object->transform()->Find(config::PieceName(level, x, y));
      if (piece != nullptr && piece->gameObject()->activeInHierarchy()) top = level;
    }
  }
  return top;
}

// Frames with a millisecond of real time each, so that the computer's
// thread gets its time while the frames wait for it (bounded).
bool RunUntilPaced(const std::function<bool()>& done, int maxFrames) {
  for (int f = 0; f < maxFrames; ++f) {
    if (done()) return true;
    platform::Engine::Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace

void MatchSceneDriver::StoreOfflineMatchSettings(const std::string& card1, const std::string& card2) {
  app::ProtectedPrefs::SetString(S(config::kPlayModeKey), S(config::kOfflinePlayMode));
  app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
  app::ProtectedPrefs::SetString(S(panel_fader_config::kGameModeKey), S(panel_fader_config::kPlayMode));
  app::ProtectedPrefs::SetString(S(panel_fader_config::kLoadingCoverKey), S(panel_fader_config::kLoadingCoverShown));
  app::ProtectedPrefs::SetString(S(config::kCardKeyFirst), card1);
  app::ProtectedPrefs::SetString(S(config::kCardKeySecond), card2);
  app::ProtectedPrefs::SetString(S(routines::start::kPlayerCountKey), "2");
  const char* colours[] = {"200060040", "040090200"};
  for (int n = 1; n <= 2; ++n) {
    const std::string prefix = S(config::kPlayerTag) + std::to_string(n);
    app::ProtectedPrefs::SetString(prefix + S(routines::start::kPlayerNameSuffix), "Player " + std::to_string(n));
    app::ProtectedPrefs::SetString(prefix + S(routines::start::kPlayerColourSuffix), colours[n - 1]);
    app::ProtectedPrefs::SetString(prefix + S(config::card_actions::kComputerModeKeySuffix), "");
  }
}

void MatchSceneDriver::StoreThirdPlayer() {
  app::ProtectedPrefs::SetString(S(routines::start::kPlayerCountKey), "3");
  const std::string prefix = S(config::kPlayerTag) + "3";
  app::ProtectedPrefs::SetString(prefix + S(routines::start::kPlayerNameSuffix), "Player 3");
  app::ProtectedPrefs::SetString(prefix + S(routines::start::kPlayerColourSuffix), "060180090");
  app::ProtectedPrefs::SetString(prefix + S(config::card_actions::kComputerModeKeySuffix), "");
}

void MatchSceneDriver::StoreComputerPlayer(int number, const std::string& mode) {
  app::ProtectedPrefs::SetString(S(config::kPlayerTag) + std::to_string(number) +
                                     S(config::card_actions::kComputerModeKeySuffix),
                                 mode);
}

bool MatchSceneDriver::ComputerTurn(std::string& why, int maxFrames) {
  const int player = gm_->Turn().currentPlayer;
  const std::size_t before = History().size();
  const bool ended = RunUntilPaced(
      [&] {
        return Gone() || gm_->Seats().isGameOver || match().CurrentState()->IsGameOver() ||
               (History().size() > before && gm_->Turn().currentPlayer != player && !gm_->IsInputBlocked(true) &&
                !gm_->Busy()[BusyFlag::turnSwitchPending]);
      },
      maxFrames);
  if (!ended || Gone()) why = "the computer's turn did not end: " + Holding();
  return ended && !Gone();
}

bool MatchSceneDriver::TapGuided(std::string& why) {
  if (!Settle()) {
    why = "input stays blocked: " + Holding();
    return false;
  }
  const float size = gm_->Geometry().cellSize;
  if (size <= 0.0f) {
    why = "the board has no cell size";
    return false;
  }
  auto cellAt = [size](const platform::Vector3& p) {
    return Cell{static_cast<int>(std::lround(p.x / size)), static_cast<int>(std::lround(p.z / size))};
  };
  auto prefabName = [](std::string_view path) {
    const auto prefab = platform::Resources::Load<platform::GameObject>(S(path));
    return prefab != nullptr ? prefab->name() : S(path);
  };
  const std::string markerName = prefabName(effects::prefabs::kOverheadMarker);
  const std::string indicatorName = prefabName(effects::prefabs::kTaggedMoveTargetIndicator);
  std::optional<platform::Vector3> marker, indicator;
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(effects::kIndicatorTag)) {
    if (object->name().starts_with(markerName)) marker = object->transform()->position();
    if (object->name().starts_with(indicatorName)) indicator = object->transform()->position();
  }
  const std::size_t before = History().size();
  if (marker) {
    // The marker floats over the worker's figure.
    for (std::size_t p = 0; p < gm_->Board().players.size(); ++p) {
      const auto& workers = gm_->Board().players[p].workers;
      for (std::size_t w = 0; w < workers.size(); ++w) {
        if (workers[w] == nullptr) continue;
        const platform::Vector3 at = workers[w]->transform()->position();
        if (std::abs(at.x - marker->x) > size / 2 || std::abs(at.z - marker->z) > size / 2) continue;
        TapWorker(static_cast<int>(p), static_cast<int>(w));
        if (!Settle() || gm_->Turn().selectedWorker != static_cast<int>(w)) {
          why = "the marked worker was not picked up: " + Holding();
          return false;
        }
        return true;
      }
    }
    why = "the guide's marker stands over no worker";
    return false;
  }
  std::optional<Cell> cell;
  if (indicator) cell = cellAt(*indicator);
  for (int x = -2; x <= 2 && !cell; ++x) {
    for (int y = -2; y <= 2 && !cell; ++y) {
      const auto& object = gm_->Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
      const auto glow = object != nullptr ? object->GetComponent<CellMarker>() : nullptr;
      if (glow == nullptr || glow->glow == nullptr || !glow->glow->isPlaying()) continue;
      const auto t = glow->glow->transform();
      for (int k = 0; k < t->childCount(); ++k) {
        const auto part = t->GetChild(k)->GetComponent<platform::ParticleSystem>();
        const platform::Color c = part != nullptr ? part->main().startColor().color() : platform::Color::white();
        if (c == platform::Color{1.0f, 0.0f, 0.0f, 1.0f}) cell = Cell{x, y};
      }
    }
  }
  if (!cell) {
    why = "the guide shows nothing to tap";
    return false;
  }
  TapCellTop(*cell);
  if (!Settle() || History().size() == before) {
    why = "the tap on the guided cell played nothing: " + Holding();
    return false;
  }
  return true;
}

bool MatchSceneDriver::Placed() {
  return gm_->Seats().totalWorkers > 0 && gm_->Turn().placedWorkers >= gm_->Seats().totalWorkers;
}

bool MatchSceneDriver::MoveByTaps(std::mt19937& random, std::string& why) {
  if (!Placed() && !PlaceByTaps(random, why)) return false;
  if (!Settle()) {
    why = "input stays blocked at the turn start: " + Holding();
    return false;
  }
  const int p = gm_->Turn().currentPlayer;
  std::vector<std::string> moves;
  for (const std::string& t : LegalTexts())
    if (t.size() == 6 && t.substr(2, 2) == "->") moves.push_back(t);
  if (moves.empty()) {
    why = "the player to move has no move";
    return false;
  }
  const std::string move = Choose(MovesOfSeenWorkers(moves), random);
  const int w = WorkerOn(p, CellOf(move.substr(0, 2)));
  if (w == kNone) {
    why = "no worker of the player stands on " + move.substr(0, 2);
    return false;
  }
  const std::size_t before = History().size();
  TapWorker(p, w);
  TapCellTop(CellOf(move.substr(4, 2)));
  if (!Settle() || History().size() != before + 1 || History().back() != move) {
    why = "the move " + move + " was not played: " + Holding();
    return false;
  }
  return BoardIsTheMatchs(why);
}

int MatchSceneDriver::PlayToTheEnd(std::mt19937& random, std::string& why, int maxTurns) {
  if (!Placed() && !PlaceByTaps(random, why)) return -1;
  for (int turns = 0; turns < maxTurns; ++turns) {
    if (gm_->Seats().isGameOver || match().CurrentState()->IsGameOver()) return turns;
    if (!Settle()) {
      why = "input stays blocked at the turn start: " + Holding();
      return -1;
    }
    const int p = gm_->Turn().currentPlayer;
    const bool computer = p >= 0 && static_cast<std::size_t>(p) < gm_->Board().players.size() &&
                          gm_->Board().players[static_cast<std::size_t>(p)].isComputer;
    if (computer) {
      if (!ComputerTurn(why) || !BoardShown(why)) return -1;
    } else {
      for (int k = 0; CardStepsOnly(); ++k) {
        if (k == kCardStepClicks) {
          why = "the card's steps were not played in " + std::to_string(kCardStepClicks) + " clicks: " + Holding();
          return -1;
        }
        if (!ClickCardStep(random)) platform::Engine::RunFrames(2);
      }
      if (gm_->Seats().isGameOver || match().CurrentState()->IsGameOver()) return turns;
      if (!TurnByTaps(random, why)) return why.empty() ? turns + 1 : -1;
    }
  }
  why = "no end after " + std::to_string(maxTurns) + " turns";
  return -1;
}

bool MatchSceneDriver::CardStepsOnly() {
  if (Gone() || gm_->Links().match == nullptr || gm_->Seats().isGameOver || match().CurrentState()->IsGameOver())
    return false;
  const std::vector<std::string> legal = LegalTexts();
  return !legal.empty() && std::none_of(legal.begin(), legal.end(), [](const std::string& t) {
    return t.size() == 6 && t.substr(2, 2) == rules::texts::kStepSeparator;
  });
}

bool MatchSceneDriver::ClickCardStep(std::mt19937& random) {
  const std::optional<Tap> tap = NextPersonTap(random);
  if (!tap) return false;
  TapScreen(tap->at);
  return true;
}

bool MatchSceneDriver::Load() {
  scenes::RegisterGameScenes();
  platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
  platform::Engine::RunFrames(2);
  return Attach();
}

bool MatchSceneDriver::Played(std::size_t count) {
  if (!online) return Settle() && History().size() >= count;
  // Paced: the echo may come from another program.
  return RunUntilPaced([&] { return Gone() || History().size() >= count; }, kEchoFrames) && !Gone();
}

bool MatchSceneDriver::TapInHand() {
  const GameManager& gm = *gm_;
  // A held cell counts only while the board is still shut: once it opens,
  // the cell's input takes the held tap up at once.
  const bool shut = !gm.Switches().onlineTapsOpen;
  return gm.Turn().tappedCellX != kNoCell || (gm.boardInput.heldTapX != kNoCell && shut) ||
         gm.boardInput.tapInProgress || gm.Turn().awaitingNetwork || gm.IsInputBlocked(true);
}

bool MatchSceneDriver::PlayedTappingAgain(std::size_t count, const std::function<void()>& tapAgain) {
  if (!online) {
    if (!Played(count) && Settle()) tapAgain();
    return Played(count);
  }
  for (int taps = 1;; ++taps) {
    int unseen = 0;
    RunUntilPaced(
        [&] {
          if (Gone() || History().size() >= count) return true;
          unseen = TapInHand() ? 0 : unseen + 1;
          return unseen >= kNoSignFrames;
        },
        kEchoFrames);
    if (Gone()) return false;
    if (History().size() >= count) return true;
    // A tap still in hand when the bound ran out is not made again.
    if (unseen < kNoSignFrames || taps >= kTapTries) return false;
    tapAgain();
  }
}

bool MatchSceneDriver::BoardShown(std::string& why) {
  if (BoardIsTheMatchs(why)) return true;
  // Online the step's presentation runs from the relay's message a few
  // frames after the text; on a loaded machine a piece may also show a few
  // frames late. A board that still differs after the bound is a fault.
  std::string last;
  if (RunUntilPaced([&] { return BoardIsTheMatchs(last) || Gone(); }, 3000) && !Gone()) {
    why.clear();
    return true;
  }
  why = last + " (after " + std::to_string(History().size()) + " texts; " + Holding() + ")";
  return false;
}

bool MatchSceneDriver::Find() {
  const auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  gm_ = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
  return gm_ != nullptr;
}

bool MatchSceneDriver::Attach() {
  const auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  gm_ = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
  if (gm_ == nullptr) return false;
  // The first match begins once the scene's introduction has run.
  return platform::Engine::RunUntil(
      [&] { return gm_->Links().match != nullptr && gm_->Seats().totalWorkers > 0 && gm_->Turn().placementActive; }, 900);
}

match::GameMatch& MatchSceneDriver::match() { return *gm_->Links().match; }

bool MatchSceneDriver::Settle(int maxFrames) {
  platform::Engine::RunFrames(2);
  for (int f = 0; f < maxFrames; ++f) {
    if (Gone()) return false;
    if (gm_->Links().match != nullptr && !gm_->IsInputBlocked(true) &&
        (online || !gm_->Busy()[BusyFlag::turnSwitchPending]))
      return true;
    platform::Engine::Step();
  }
  return false;
}

std::string MatchSceneDriver::Holding() {
  if (Gone()) return std::string(kGoneText);
  std::string text;
  for (std::size_t k = 0; k < kBusyFlagCount; ++k) {
    const BusyFlag f = static_cast<BusyFlag>(k);
    if (f == BusyFlag::boardReady ? !gm_->Busy()[f] : gm_->Busy()[f]) text += S(kBusyFlagNames[k]) + " ";
  }
  return text + "blocked=" + std::to_string(gm_->IsInputBlocked(true)) +
         " current=" + std::to_string(gm_->Turn().currentPlayer) + " placing=" + std::to_string(gm_->Turn().placingPlayer) +
         " placed=" + std::to_string(gm_->Turn().placedWorkers) + "/" + std::to_string(gm_->Seats().totalWorkers) +
         " selected=" + std::to_string(gm_->Turn().selectedWorker) +
         " placementActive=" + std::to_string(gm_->Turn().placementActive) + " script=" +
         std::to_string(gm_->CardRules().scriptFlag) + " begun=" + std::to_string(gm_->CardRules().matchBegun) + " randomSeat=" + std::to_string(gm_->Seats().randomSeat) +
         " bridge=" + (gm_->FindAiBridge() != nullptr ? std::to_string(gm_->FindAiBridge()->state.load()) : "none");
}

std::vector<std::string> MatchSceneDriver::LegalTexts() {
  std::vector<std::string> texts;
  if (Gone() || gm_->Links().match == nullptr) return texts;
  for (const match::LegalMoveText& legal : match().GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

std::vector<std::string> MatchSceneDriver::History() {
  if (Gone() || gm_->Links().match == nullptr) return {};
  return match().GetHistoryCopy();
}

void MatchSceneDriver::TapScreen(platform::Vector2 point) {
  platform::Input::InjectClick(point);
  platform::Engine::RunFrames(2);
}

bool MatchSceneDriver::TapInterface(const platform::Ref<platform::GameObject>& object) {
  auto* rect = object != nullptr ? dynamic_cast<platform::RectTransform*>(object->transform().get()) : nullptr;
  if (rect == nullptr) return false;
  platform::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  TapScreen({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
  return true;
}

MatchSceneDriver::Cell MatchSceneDriver::CellOf(const std::string& notation) {
  const platform::Vector2 c = GameManager::NotationToCell(notation);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

void MatchSceneDriver::TapCellTop(Cell c) {
  // A controller gone with its scene has no board to tap; the wait after
  // the tap says so.
  if (Gone()) return;
  TapScreen(CellTopScreenPoint(*gm_, c.x, c.y));
}

std::optional<platform::Vector2> MatchSceneDriver::WorkerSeenAt(int player, int worker) {
  const platform::Ref<Worker>& w =
      gm_->Board().players.at(static_cast<std::size_t>(player)).workers.at(static_cast<std::size_t>(worker));
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  // Where a person sees the piece: its head first, then down its body and
  // out to its sides, where a taller piece in front leaves only a part of
  // the figure in view.
  constexpr float kHeights[] = {2.0f, 1.6f, 1.2f, 0.8f, 0.4f, 2.25f, 0.15f};
  constexpr float kAcross[] = {0.0f, 0.25f, -0.25f, 0.45f, -0.45f};
  const platform::Vector3 base = w->transform()->position();
  const platform::Vector3 right = camera->transform()->right();
  // A click there taps the piece (a button over it would take it); a firm
  // point also a pixel off, since a window clicks at whole pixels.
  auto taps = [&](float x, float y) { return !InterfaceTakesTapAt({x, y}) && WorkerTappedAt({x, y}) == w; };
  std::optional<platform::Vector2> loose;
  for (float h : kHeights) {
    for (float a : kAcross) {
      const platform::Vector3 s = camera->WorldToScreenPoint(base + right * a + platform::Vector3{0.0f, h, 0.0f});
      if (!taps(s.x, s.y)) continue;
      bool firm = true;
      for (float dx : {-1.0f, 0.0f, 1.0f})
        for (float dy : {-1.0f, 0.0f, 1.0f}) firm = firm && taps(s.x + dx, s.y + dy);
      if (firm) return platform::Vector2{s.x, s.y};
      if (!loose) loose = platform::Vector2{s.x, s.y};
    }
  }
  return loose;
}

void MatchSceneDriver::TapWorker(int player, int worker) {
  if (Gone()) return;
  if (const std::optional<platform::Vector2> seen = WorkerSeenAt(player, worker)) {
    TapScreen(*seen);
    return;
  }
  const platform::Ref<Worker>& w =
      gm_->Board().players.at(static_cast<std::size_t>(player)).workers.at(static_cast<std::size_t>(worker));
  const platform::Vector3 s =
      platform::Camera::main()->WorldToScreenPoint(w->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
  TapScreen({s.x, s.y});
}

std::vector<std::string> MatchSceneDriver::MovesOfSeenWorkers(const std::vector<std::string>& moves) {
  std::vector<std::string> seen;
  const int p = gm_->Turn().currentPlayer;
  for (const std::string& m : moves) {
    const int w = m.size() >= 2 && p >= 0 ? WorkerOn(p, CellOf(m.substr(0, 2))) : kNone;
    if (w != kNone && WorkerSeenAt(p, w)) seen.push_back(m);
  }
  return seen.empty() ? moves : seen;
}

int MatchSceneDriver::WorkerOn(int player, Cell c) {
  const PlayerState& p = gm_->Board().players[static_cast<std::size_t>(player)];
  for (std::size_t k = 0; k < p.workers.size(); ++k) {
    if (p.workers[k] != nullptr && p.workers[k]->cellX == c.x && p.workers[k]->cellY == c.y)
      return static_cast<int>(k);
  }
  return kNone;
}

bool MatchSceneDriver::BoardIsTheMatchs(std::string& why) {
  if (Gone()) {
    why = std::string(kGoneText);
    return false;
  }
  const match::GameSnapshot s = match().GetSnapshot();
  for (int c = 0; c < kBoardSize; ++c) {
    for (int r = 0; r < kBoardSize; ++r) {
      const match::CellView& cell = s.CellAt(c, r);
      const int height = cell.Domed ? 4 : cell.Height;
      if (gm_->Board().heights[c][r] != height) {
        why = "the height of cell " + std::to_string(c) + "," + std::to_string(r) + " differs";
        return false;
      }
      // A piece above the match's height is one a past build or match left
      // (fixtures that set a position without building draw none, so fewer
      // pieces than the height is not judged here).
      if (const int drawn = DrawnTop(c - 2, r - 2); drawn > height) {
        why = "cell " + std::to_string(c) + "," + std::to_string(r) + " shows level " + std::to_string(drawn) +
              " where the match has " + std::to_string(height);
        return false;
      }
    }
  }
  for (std::size_t p = 0; p < gm_->Board().players.size(); ++p) {
    if (s.Workers == nullptr || p + 1 >= s.Workers->size()) {
      why = "the board has player " + std::to_string(p) + ", the match has not";
      return false;
    }
    // A player who resigned (one left without a legal step does so by
    // force) has its pieces taken off the board, while the match keeps its
    // workers where they stood.
    if (gm_->Board().players[p].outFlag) {
      for (const platform::Ref<Worker>& w : gm_->Board().players[p].workers) {
        if (w != nullptr && IsOnBoard(w->cellX, w->cellY)) {
          why = "player " + std::to_string(p) + " resigned, yet a piece of it stands on " +
                std::to_string(w->cellX) + "," + std::to_string(w->cellY);
          return false;
        }
      }
      continue;
    }
    // The match keeps the slot of a worker taken off the board (or not yet
    // placed) as a gap, while the controller closes its list up after a
    // removal: the match's workers in play are paired in order with the
    // pieces on the board, and neither may have one more.
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    std::vector<const Worker*> pieces;
    for (const platform::Ref<Worker>& w : gm_->Board().players[p].workers) {
      if (w != nullptr && IsOnBoard(w->cellX, w->cellY)) pieces.push_back(w.get());
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < views.size(); ++k) {
      if (views[k].X < 0) continue;
      const Worker* w = next < pieces.size() ? pieces[next] : nullptr;
      ++next;
      if (w == nullptr || w->cellX != views[k].X - 2 || w->cellY != views[k].Y - 2) {
        why = "worker " + std::to_string(k) + " of player " + std::to_string(p) + " is not on the match's cell (" +
              (w == nullptr ? std::string("no piece") : std::to_string(w->cellX) + "," + std::to_string(w->cellY)) +
              " against " + std::to_string(views[k].X - 2) + "," + std::to_string(views[k].Y - 2) + ")";
        return false;
      }
    }
    if (next < pieces.size()) {
      why = "a piece of player " + std::to_string(p) + " stands on " + std::to_string(pieces[next]->cellX) + "," +
            std::to_string(pieces[next]->cellY) + ", where the match has no worker of it";
      return false;
    }
  }
  return true;
}

std::string MatchSceneDriver::Choose(const std::vector<std::string>& options, std::mt19937& random) {
  searched_ = false;
  if (searchLevel_ >= 0) {
    // The person's search is bounded by depth alone, never by the clock:
    // a loaded machine must not change (or empty) the person's choice. A
    // level limited by time alone searches to kTimedLevelDepth.
    const match::AiLevel& level = match::AiLevel::Level(searchLevel_);
    const int depth = level.MaxDepth() != -1 ? level.MaxDepth() : kTimedLevelDepth;
    match().SetupAgent(&match::AgentKind::Kind0(), nullptr, depth, level.Randomness(), -1.0);
    const std::optional<std::string> searched = match().RequestAgentMove();
    searched_ = searched && std::find(options.begin(), options.end(), *searched) != options.end();
    if (searched_) return *searched;
  }
  return options[random() % options.size()];
}

bool MatchSceneDriver::PlaceByTaps(std::mt19937& random, std::string& why) {
  for (int k = 0; k < gm_->Seats().totalWorkers; ++k) {
    // The computer places its own workers.
    const int placing = match().GetSnapshot().CurrentPlayer - 1;
    if (placing >= 0 && static_cast<std::size_t>(placing) < gm_->Board().players.size() &&
        gm_->Board().players[static_cast<std::size_t>(placing)].isComputer) {
      const std::size_t before = History().size();
      if (!RunUntilPaced([&] { return Gone() || History().size() > before; }, 20000) || Gone()) {
        why = "the computer placed nothing: " + Holding();
        return false;
      }
      continue;
    }
    if (!Settle()) {
      why = "input stays blocked before placement " + std::to_string(k) + ": " + Holding();
      return false;
    }
    if (!PlaceOneByTaps(random, why)) return false;
  }
  return true;
}

bool MatchSceneDriver::PlaceOneByTaps(std::mt19937& random, std::string& why) {
  std::vector<std::string> cells;
  for (const std::string& t : LegalTexts())
    if (t.size() == 2) cells.push_back(t);
  if (cells.empty()) {
    why = "no placement is legal";
    return false;
  }
  const std::string cell = Choose(cells, random);
  const std::size_t before = History().size();
  TapCellTop(CellOf(cell));
  if (!PlayedTappingAgain(before + 1, [&] { TapCellTop(CellOf(cell)); }) || History().size() != before + 1 ||
      History().back() != cell) {
    why = "the tap on " + cell + " placed nothing: " + Holding();
    return false;
  }
  return BoardShown(why);
}

bool MatchSceneDriver::TurnByTaps(std::mt19937& random, std::string& why) {
  if (!Settle()) {
    why = "input stays blocked at the turn start: " + Holding();
    return false;
  }
  // A player left without a step is taken out over a few frames (its forced
  // resignation plays like a turn), so the player to move may settle late.
  for (int f = 0; f < 600 && gm_->Turn().currentPlayer != match().GetSnapshot().CurrentPlayer - 1; ++f) {
    platform::Engine::Step();
    if (f % 50 == 49 && !Settle()) break;
  }
  if (!Settle()) {
    why = "input stays blocked at the turn start: " + Holding();
    return false;
  }
  const int p = gm_->Turn().currentPlayer;
  if (p != match().GetSnapshot().CurrentPlayer - 1) {
    why = "the controller's player to move (" + std::to_string(p) + ") is not the match's (" +
          std::to_string(match().GetSnapshot().CurrentPlayer - 1) + "): " + Holding();
    return false;
  }
  std::vector<std::string> moves;
  for (const std::string& t : LegalTexts())
    if (t.size() == 6 && t.substr(2, 2) == "->") moves.push_back(t);
  if (moves.empty()) return false;
  // A person moves a worker it can see: one standing behind a taller piece
  // or building from where the camera looks is left for this turn.
  moves = MovesOfSeenWorkers(moves);
  std::string move = Choose(moves, random);
  if (searchLevel_ < 0) {
    for (const std::string& m : moves) {
      const Cell to = CellOf(m.substr(4, 2));
      if (match().GetSnapshot().CellAt(to.x + 2, to.y + 2).Height == 3) move = m;
    }
  }
  std::string plannedBuild;
  if (careful) ChooseCarefully(random, moves, move, plannedBuild);
  const int w = WorkerOn(p, CellOf(move.substr(0, 2)));
  if (w == kNone) {
    why = "no worker of the player stands on " + move.substr(0, 2);
    return false;
  }
  const std::size_t before = History().size();
  // Online the selection comes back through the relay: a person taps where
  // the worker goes once the worker shows as selected.
  auto tapWorker = [&] {
    for (int k = 0; k < 2; ++k) {
      TapWorker(p, w);
      if (!online || RunUntilPaced([&] { return Gone() || (gm_->boardInput.selectionInFlight == kNone &&
                                                           gm_->Turn().selectedWorker == w); }, 1500))
        return;
    }
  };
  tapWorker();
  TapCellTop(CellOf(move.substr(4, 2)));
  const bool moved = PlayedTappingAgain(before + 1, [&] {
    tapWorker();
    TapCellTop(CellOf(move.substr(4, 2)));
  });
  if (!moved || !Settle() || History().size() != before + 1 || History().back() != move) {
    why = "the move " + move + " was not played (the last text is " +
          (History().size() > before ? History().back() : std::string("the one before")) + "): " + Holding();
    return false;
  }
  if (!BoardShown(why)) return false;
  // A winning move ends the turn: nothing is listed after it, and a person
  // sees the win and builds nothing. Online the controller shows the win some
  // frames after the echoed move has reached the board: wait for it
  // (bounded) rather than tap a build the match no longer takes.
  if (match().CurrentState()->IsGameOver()) {
    RunUntilPaced([&] { return Gone() || gm_->Seats().isGameOver; }, 3000);
    return false;
  }
  if (gm_->Seats().isGameOver || match().GetLegalMoveTexts().empty()) return false;
  std::vector<std::string> builds;
  for (const std::string& t : LegalTexts())
    if (t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0)) builds.push_back(t);
  if (builds.empty()) {
    why = "no build after " + move;
    return false;
  }
  std::string build = Choose(builds, random);
  if (std::find(builds.begin(), builds.end(), plannedBuild) != builds.end()) build = plannedBuild;
  TapCellTop(CellOf(build.substr(5, 2)));
  // A tap that built nothing (the board still moving under the finger) is
  // tapped again, as a person would.
  // A player left without a legal step by the build resigns at once: its
  // resignation follows the build in the history.
  const bool played = PlayedTappingAgain(before + 2, [&] { TapCellTop(CellOf(build.substr(5, 2))); });
  if (Gone()) {
    why = "the build " + build + " was not played: " + Holding();
    return false;
  }
  const std::vector<std::string> after = History();
  const bool resigned = std::any_of(gm_->Board().players.begin(), gm_->Board().players.end(),
                                    [](const PlayerState& p) { return p.outFlag; });
  if (!played || after.size() < before + 2 || (after.size() > before + 2 && !resigned)) {
    why = "the build " + build + " was not played: " + Holding();
    return false;
  }
  if (!BoardShown(why)) return false;
  return !gm_->Seats().isGameOver;
}

std::optional<MatchSceneDriver::Tap> MatchSceneDriver::NextPersonTap(std::mt19937& random) {
  std::optional<Tap> tap = PersonTapNow(random);
  // The person on turn with input free and no click found for the planned
  // step (a control not shown, a worker not where the step starts): after
  // a bounded number of looks the step is drawn anew, so that the walk goes
  // on by another one rather than stand still.
  const bool onTurn = gm_ != nullptr && gm_->Links().match != nullptr && gm_->Seats().totalWorkers > 0 &&
                      !gm_->Seats().isGameOver && !match().CurrentState()->IsGameOver() && !gm_->IsInputBlocked(true) &&
                      !gm_->Busy()[BusyFlag::turnSwitchPending] && match().GetSnapshot().CurrentPlayer - 1 == gm_->Turn().currentPlayer &&
                      gm_->Turn().currentPlayer >= 0 &&
                      static_cast<std::size_t>(gm_->Turn().currentPlayer) < gm_->Board().players.size() &&
                      !gm_->Board().players[static_cast<std::size_t>(gm_->Turn().currentPlayer)].isComputer;
  if (tap || !onTurn) {
    lookedInVain_ = 0;
    return tap;
  }
  if (++lookedInVain_ >= kLooksBeforeRedraw) {
    lookedInVain_ = 0;
    ++redraws_;
    ForgetPlannedTap();
  }
  return tap;
}

int MatchSceneDriver::DirectionChooser() {
  if (gm_ == nullptr || gm_->Links().match == nullptr || gm_->CardRules().matchBegun || gm_->Turn().placedWorkers != 0 ||
      !gm_->Turn().directionArrowsShown)
    return kNone;
  const std::vector<std::string> legal = LegalTexts();
  if (std::none_of(legal.begin(), legal.end(), IsDirectionText)) return kNone;
  return match().GetSnapshot().CurrentPlayer - 1;
}

int MatchSceneDriver::AreaTokenHolder() {
  if (gm_ == nullptr || gm_->Links().match == nullptr || !gm_->CardRules().matchBegun || gm_->CardRules().scriptFlag ||
      gm_->CardRules().zonePlaced || gm_->CardRules().zoneObject == nullptr || !gm_->CardRules().zoneObject->activeSelf())
    return kNone;
  const int h = gm_->GetPlayerIndexWithCard(cards::WinCellClaimCard);
  if (h < 0 || static_cast<std::size_t>(h) >= gm_->Board().players.size() ||
      gm_->Board().players[static_cast<std::size_t>(h)].isComputer)
    return kNone;
  return h;
}

int MatchSceneDriver::CellTokenHolder() {
  if (gm_ == nullptr || gm_->Links().match == nullptr || gm_->Turn().placedWorkers < gm_->Seats().totalWorkers ||
      gm_->boardInput.cellTokenStepDone || gm_->CardRules().cellMarkerPlaced ||
      gm_->CardRules().cellMarkerObject == nullptr || !gm_->CardRules().cellMarkerObject->activeInHierarchy())
    return kNone;
  const int h = gm_->GetPlayerIndexWithCard(cards::PlaceNextCard);
  if (h < 0 || static_cast<std::size_t>(h) >= gm_->Board().players.size() ||
      gm_->Board().players[static_cast<std::size_t>(h)].isComputer)
    return kNone;
  // Only while the rules engine waits for the token: a set-up step of the
  // other seat that comes first (its "done") is that seat's to click.
  const std::vector<std::string> legal = LegalTexts();
  if (std::none_of(legal.begin(), legal.end(), [](const std::string& t) {
        return t.starts_with(rules::texts::kTokenDefaultPrefix) && t.size() == 7;
      }))
    return kNone;
  return h;
}

std::optional<MatchSceneDriver::Tap> MatchSceneDriver::CellTokenTap(std::mt19937& random) {
  GameManager& gm = *gm_;
  const float s = gm.Geometry().cellSize;
  if (s == 0.0f) return std::nullopt;
  const platform::Vector3 at = gm.CardRules().cellMarkerObject->transform()->position();
  const Cell on{static_cast<int>(std::lround(at.x / s)), static_cast<int>(std::lround(at.z / s))};
  if (!IsOnBoard(on.x, on.y)) return std::nullopt;
  if (on.x != tokenSeenOn_.x || on.y != tokenSeenOn_.y) {
    tokenSeenOn_ = on;
    ++tokenSteps_;
  }
  // The cells the token may step onto (as the board takes them), and the
  // shortest walks over them from where it stands.
  auto open = [&](int x, int y) {
    return IsOnBoard(x, y) && (gm.IsCellFree(gm.Board().players, x, y) ||
                               gm.GetOccupantAt(gm.Board().players, x, y) == cards::TransparentWorkersCard.name());
  };
  constexpr int kSide = 5;
  int firstStep[kSide][kSide];
  for (auto& row : firstStep) std::fill(std::begin(row), std::end(row), -1);
  constexpr Cell kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  std::vector<Cell> queue{on};
  firstStep[on.x + 2][on.y + 2] = 4;  // where it stands: no step
  for (std::size_t k = 0; k < queue.size(); ++k) {
    const Cell c = queue[k];
    for (int d = 0; d < 4; ++d) {
      const Cell n{c.x + kSteps[d].x, c.y + kSteps[d].y};
      if (!open(n.x, n.y) || firstStep[n.x + 2][n.y + 2] != -1) continue;
      firstStep[n.x + 2][n.y + 2] = firstStep[c.x + 2][c.y + 2] == 4 ? d : firstStep[c.x + 2][c.y + 2];
      queue.push_back(n);
    }
  }
  // The goal: a cell the rules engine offers that the walk reaches.
  std::vector<std::string> goals;
  for (const std::string& t : LegalTexts()) {
    if (!t.starts_with(rules::texts::kTokenDefaultPrefix) || t.size() != 7) continue;
    const Cell c = CellOf(t.substr(5, 2));
    if (IsOnBoard(c.x, c.y) && firstStep[c.x + 2][c.y + 2] != -1) goals.push_back(t);
  }
  if (goals.empty()) return std::nullopt;
  if (std::find(goals.begin(), goals.end(), planned_) == goals.end()) planned_ = Choose(goals, random);
  const Cell goal = CellOf(planned_.substr(5, 2));
  if (goal.x == on.x && goal.y == on.y) {
    if (const std::optional<platform::Vector2> button = ControlAt(config::frame::kCellTokenButton))
      return Tap{*button, "button set the token here (" + planned_ + ")"};
    return std::nullopt;
  }
  const Cell d = kSteps[firstStep[goal.x + 2][goal.y + 2]];
  const Cell next{on.x + d.x, on.y + d.y};
  const std::string cell = GameManager::CellToNotation(static_cast<float>(next.x + 2), static_cast<float>(next.y + 2));
  return Tap{CellTopScreenPoint(gm, next.x, next.y), "token walk " + cell + " (" + planned_ + ")"};
}

std::optional<MatchSceneDriver::Tap> MatchSceneDriver::PersonTapNow(std::mt19937& random) {
  if (gm_ == nullptr || gm_->Links().match == nullptr || gm_->Seats().totalWorkers <= 0) return std::nullopt;
  if (gm_->Seats().isGameOver || match().CurrentState()->IsGameOver()) return std::nullopt;
  // The area token before the placements: confirmed where it stands.
  if (AreaTokenHolder() != kNone) {
    if (const std::optional<platform::Vector2> at = ControlAt(config::frame::kAreaTokenButton))
      return Tap{*at, "button confirm the area token"};
    return std::nullopt;
  }
  if (gm_->IsInputBlocked(true) || gm_->Busy()[BusyFlag::turnSwitchPending]) return std::nullopt;
  // The cell token after the placements: walked to its cell and set there.
  if (CellTokenHolder() != kNone) return CellTokenTap(random);
  const int p = match().GetSnapshot().CurrentPlayer - 1;
  if (p < 0 || static_cast<std::size_t>(p) >= gm_->Board().players.size() ||
      gm_->Board().players[static_cast<std::size_t>(p)].isComputer)
    return std::nullopt;
  const std::size_t made = History().size();
  // A plan is for one match: one begun again (a restart, "Play again")
  // reaches the same history lengths with other steps offered.
  if (const void* match = gm_->Links().match.get(); match != plannedFor_) {
    ForgetPlannedTap();
    skipped_.clear();
    plannedFor_ = match;
    plannedAt_ = made;
  }
  if (made != plannedAt_) {
    planned_.clear();
    skipped_.clear();
    plannedAt_ = made;
  }
  // Steps whose clicks were not taken here are left for the others
  // (all of them where nothing else is offered).
  auto withoutSkipped = [&](std::vector<std::string> steps) {
    std::vector<std::string> rest = steps;
    std::erase_if(rest, [&](const std::string& t) { return std::find(skipped_.begin(), skipped_.end(), t) != skipped_.end(); });
    return rest.empty() ? steps : rest;
  };
  // The opening direction: the cell around the centre from which the
  // chosen direction points at it (its arrows stand there).
  if (DirectionChooser() == p) {
    std::vector<std::string> directions;
    for (const std::string& t : LegalTexts())
      if (IsDirectionText(t)) directions.push_back(t);
    if (planned_.empty() || std::find(directions.begin(), directions.end(), planned_) == directions.end())
      planned_ = Choose(directions, random);
    const platform::Vector2 d = GameManager::OffsetFromDirectionName(planned_);
    return Tap{CellTopScreenPoint(*gm_, -static_cast<int>(d.x), -static_cast<int>(d.y)), "direction " + planned_};
  }
  // A direction named once the workers stand (the wind after a build): the
  // cell beside the selected worker that way (one on the board).
  if (gm_->Turn().placedWorkers >= gm_->Seats().totalWorkers && gm_->Turn().selectedWorker >= 0 &&
      gm_->Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(gm_->Turn().selectedWorker))) {
    const Worker& w =
        *gm_->Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(gm_->Turn().selectedWorker)];
    auto beside = [&](const std::string& direction) {
      const platform::Vector2 d = GameManager::OffsetFromDirectionName(direction);
      return Cell{w.cellX + static_cast<int>(d.x), w.cellY + static_cast<int>(d.y)};
    };
    std::vector<std::string> directions;
    for (const std::string& t : LegalTexts())
      if (IsDirectionText(t) && IsOnBoard(beside(t).x, beside(t).y)) directions.push_back(t);
    if (!directions.empty()) {
      if (std::find(directions.begin(), directions.end(), planned_) == directions.end())
        planned_ = Choose(withoutSkipped(directions), random);
      const Cell c = beside(planned_);
      return Tap{CellTopScreenPoint(*gm_, c.x, c.y), "direction " + planned_};
    }
  }
  std::vector<std::string> places, moves, builds;
  for (const std::string& t : LegalTexts()) {
    // Once every worker of the start stands, a cell alone is a worker a
    // card brings in, not a placement.
    if (t.size() == 2 && gm_->Turn().placedWorkers < gm_->Seats().totalWorkers) places.push_back(t);
    if (t.size() == 6 && t.substr(2, 2) == "->") moves.push_back(t);
    if (t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0)) builds.push_back(t);
  }
  auto cellTap = [&](const std::string& cell, std::string what) {
    const Cell c = CellOf(cell);
    return Tap{CellTopScreenPoint(*gm_, c.x, c.y), std::move(what)};
  };
  // A move that several workers may follow waits after its target's click
  // for the follower: the person clicks one of the marked pieces (the one
  // the planned text names, else the first marked). Clicking the target
  // again would only drop the choice and open it anew.
  if (const FollowerChoice& choice = gm_->resolution.followerChoice;
      choice.open && choice.player == p && gm_->Turn().currentPlayer == p && !choice.followers.empty()) {
    CellPair follower = choice.followers.front();
    const std::string_view follow = rules::texts::kFollowUpSeparator;
    if (planned_.size() > 6 + follow.size() + 1 && planned_.compare(6, follow.size(), follow) == 0) {
      const Cell named = CellOf(planned_.substr(6 + follow.size(), 2));
      for (const CellPair& f : choice.followers)
        if (f.x == named.x && f.y == named.y) follower = f;
    }
    const std::string cell =
        GameManager::CellToNotation(static_cast<float>(follower.x + 2), static_cast<float>(follower.y + 2));
    const int w = WorkerOn(p, {follower.x, follower.y});
    if (w != kNone)
      if (const std::optional<platform::Vector2> seen = WorkerSeenAt(p, w)) return Tap{*seen, "follower " + cell};
    return cellTap(cell, "follower " + cell);
  }
  // A lost turn whose only way on is to give up (a build first that left
  // the worker no move, say): the person clicks the Resign button the match
  // shows for it.
  if (const std::vector<std::string> legal = LegalTexts();
      gm_->Turn().currentPlayer == p && legal.size() == 1 && legal.front() == rules::texts::kEliminationText) {
    if (const std::optional<platform::Vector2> at = ControlAt(config::roles::kResignHint))
      return Tap{*at, "button resign"};
  }
  // A walk held on the board (a step of a card whose move may go on over
  // several cells: the walking cards, the two-step card, the edge walker):
  // the piece stands at the walk's end, on no cell its legal texts start
  // from. The person clicks the walk's next cell where the planned move goes
  // on, else ends the move there with the end-step button.
  if (gm_->Turn().currentPlayer == p) {
    const std::string walk =
        held_walk::Holding(*gm_, p) ? gm_->CardRules().actionText : end_step::HeldWalk(*gm_);
    if (!walk.empty()) {
      if (planned_.size() >= walk.size() + 4 && planned_.starts_with(walk))
        return cellTap(planned_.substr(walk.size() + 2, 2), "walk on " + planned_);
      if (const std::optional<platform::Vector2> at = ControlAt(end_step::kEndStepHint))
        return Tap{*at, "button end the walk (" + walk + ")"};
      return std::nullopt;
    }
  }
  if (powers && places.empty() && gm_->Turn().currentPlayer == p) {
    if (std::optional<Tap> card = CardStepTap(random)) {
      cardWaits_ = 0;
      return card;
    }
    // A card step whose control is not shown yet is waited for a while,
    // then left for a plain step.
    constexpr int kCardStepWaits = 240;
    if (cardPlanned_ && ++cardWaits_ < kCardStepWaits) return std::nullopt;
    if (cardPlanned_) {
      cardWaits_ = 0;
      cardPlanned_ = false;
      planned_.clear();
    }
  }
  if (!places.empty()) {
    if (planned_.empty()) planned_ = Choose(places, random);
    return cellTap(planned_, "place " + planned_);
  }
  // A set-up choice once the workers stand (a ring or a bar on a cell, a
  // worker taken off): the kind's button first where the scene offers more
  // than one kind, then the cell.
  if (const rules::GameState* state = match().CurrentState();
      state != nullptr && state->Phase != nullptr && state->Phase->Is(rules::PhaseId::SETUP_CHOICE)) {
    std::vector<std::string> choices;
    for (const std::string& t : LegalTexts()) {
      const bool mark = mark_kind_choice::IsCellMarkText(t);
      const bool taking = t.starts_with(rules::texts::kRemovalPrefix) && t.size() == 7;
      if ((mark || taking) && IsOnBoard(CellOf(t.substr(t.size() - 2)).x, CellOf(t.substr(t.size() - 2)).y))
        choices.push_back(t);
    }
    if (!choices.empty()) {
      if (std::find(choices.begin(), choices.end(), planned_) == choices.end())
        planned_ = Choose(withoutSkipped(choices), random);
      std::string kind;
      if (mark_kind_choice::IsCellMarkText(planned_, &kind) && mark_kind_choice::CurrentKind(*gm_) != kind) {
        const std::vector<std::string> kinds = mark_kind_choice::OfferedKinds(*gm_);
        const auto at = std::find(kinds.begin(), kinds.end(), kind);
        if (at != kinds.end()) {
          const std::string button = std::string(kMarkKindButtonPrefix) + std::to_string(at - kinds.begin());
          if (const std::optional<platform::Vector2> seen = ControlAt(button))
            return Tap{*seen, "button " + mark_kind_choice::KindLabel(kind) + " (" + planned_ + ")"};
          return std::nullopt;
        }
      }
      return cellTap(planned_.substr(planned_.size() - 2), "choice " + planned_);
    }
  }
  if (gm_->Turn().currentPlayer != p) return std::nullopt;
  // A move of another player's worker is a card's step (one the card makes
  // its holder take, as a worker of the other side moved after a build).
  std::erase_if(moves, [&](const std::string& m) { return WorkerOn(p, CellOf(m.substr(0, 2))) == kNone; });
  // Only card steps offered (such a move, "End step", a token), or the
  // extra build that waits for its button beside the end of the step: even
  // a person who plays no card step by choice takes one the screen asks for.
  if (!powers && ((moves.empty() && builds.empty()) || armed_extra::Offered(*gm_))) return CardStepTap(random);
  if (!moves.empty()) {
    if (planned_.empty()) {
      // A person who climbs where it can: among the highest steps, one
      // drawn by the seed (a winning climb is the highest).
      moves = withoutSkipped(MovesOfSeenWorkers(moves));
      int highest = -1;
      std::vector<std::string> climbs;
      for (const std::string& m : moves) {
        const Cell to = CellOf(m.substr(4, 2));
        const int h = match().GetSnapshot().CellAt(to.x + 2, to.y + 2).Height;
        if (h > highest) climbs.clear();
        if (h >= highest) {
          highest = h;
          climbs.push_back(m);
        }
      }
      planned_ = Choose(climbs, random);
    }
    const std::string from = planned_.substr(0, 2);
    const int w = WorkerOn(p, CellOf(from));
    if (w == kNone) return std::nullopt;
    const platform::Ref<Worker>& piece = gm_->Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)];
    if (piece->selected && gm_->Turn().selectedWorker == w) return cellTap(planned_.substr(4, 2), "move " + planned_);
    if (const std::optional<platform::Vector2> seen = WorkerSeenAt(p, w)) return Tap{*seen, "worker " + from};
    const platform::Vector3 s =
        platform::Camera::main()->WorldToScreenPoint(piece->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
    return Tap{{s.x, s.y}, "worker " + from};
  }
  if (!builds.empty()) {
    if (planned_.empty()) planned_ = Choose(withoutSkipped(builds), random);
    return cellTap(planned_.substr(5, 2), "build " + planned_);
  }
  return std::nullopt;
}

std::optional<platform::Vector2> MatchSceneDriver::ControlAt(std::string_view name) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(S(config::kInterfaceRootName));
  if (root == nullptr) return std::nullopt;
  // Anywhere under the canvas (the hint column, the card words' row).
  std::function<platform::Ref<platform::Transform>(const platform::Ref<platform::Transform>&)> find =
      [&](const platform::Ref<platform::Transform>& t) -> platform::Ref<platform::Transform> {
    for (int k = 0; k < t->childCount(); ++k) {
      const platform::Ref<platform::Transform> child = t->GetChild(k);
      if (child->gameObject()->name() == name) return child;
      if (platform::Ref<platform::Transform> deeper = find(child)) return deeper;
    }
    return nullptr;
  };
  const platform::Ref<platform::Transform> found = find(root->transform());
  if (found == nullptr || !found->gameObject()->activeInHierarchy()) return std::nullopt;
  auto* rect = dynamic_cast<platform::RectTransform*>(found.get());
  if (rect == nullptr) return std::nullopt;
  platform::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const platform::Vector2 middle{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  // What a click there reaches must be this control.
  if (!InterfaceTakesTapAt(middle)) return std::nullopt;
  return middle;
}

namespace {

namespace CT = rules::texts;

bool IsCellAt(const std::string& t, std::size_t at) {
  return t.size() >= at + 2 && t[at] >= 'a' && t[at] <= 'e' && t[at + 1] >= '1' && t[at + 1] <= '5';
}

bool IsBuildStep(const std::string& t) { return t.starts_with(CT::kBlockPrefix) || t.starts_with(CT::kDomePrefix); }

}  // namespace

std::optional<MatchSceneDriver::Tap> MatchSceneDriver::CardStepTap(std::mt19937& random) {
  GameManager& gm = *gm_;
  const int p = gm.Turn().currentPlayer;
  const std::vector<std::string> legal = LegalTexts();
  auto owner = [&](const std::string& cell) {
    const Cell c = CellOf(cell);
    return GameManager::GetPlayerIndexAt(gm.Board().players, c.x, c.y);
  };
  const bool placed = gm.Turn().placedWorkers >= gm.Seats().totalWorkers;
  const bool endOffered = std::find(legal.begin(), legal.end(), std::string(CT::kNoCellText)) != legal.end();
  // The card's own steps among the texts.
  auto own = [&](const std::string& t) {
    if (config::card_words::IsCardWord(t) || t.starts_with(CT::kTokenDefaultPrefix)) return true;
    if (t == CT::kNoCellText) return true;
    if (placed && t.size() == 2 && IsCellAt(t, 0)) return true;
    if (IsBuildStep(t)) {
      if (t.find(CT::kSecondCellSeparator) != std::string::npos || endOffered) return true;
      const Cell c = CellOf(t.substr(5, 2));
      return t.starts_with(CT::kDomePrefix) && gm.Board().HeightAt(c.x, c.y) < 3;
    }
    if (!IsCellAt(t, 0) || !IsCellAt(t, 4)) return false;
    if (t.size() > 6 || t.substr(2, 2) == CT::kPairSeparator) return true;
    const int o = owner(t.substr(0, 2));
    return o != kNone && o != p;
  };
  const std::size_t made = History().size();
  if (cardDecidedAt_ != made || (!planned_.empty() && std::find(legal.begin(), legal.end(), planned_) == legal.end())) {
    cardDecidedAt_ = made;
    cardPlanned_ = false;
    // A careful person: no card step after which the turn's only way on is
    // to give up (a build first that leaves the worker no move); the match
    // would only tell the person to take the turn back.
    auto leavesOnlyTheResign = [&](const std::string& t) {
      const rules::GameState* now = match().CurrentState();
      if (now == nullptr) return false;
      rules::GameState after(*now);
      if (!after.TryPlayMoveText(t) || after.IsGameOver() || after.GetCurrentPlayer() != now->GetCurrentPlayer())
        return false;
      for (int i = 0; i < after.LegalMoveCount(); ++i) {
        if (after.MoveText(i) != CT::kEliminationText) return false;
      }
      return true;
    };
    std::vector<std::string> mine, walling;
    for (const std::string& t : legal) {
      if (t != CT::kNoCellText && t != CT::kEliminationText && own(t))
        (leavesOnlyTheResign(t) ? walling : mine).push_back(t);
    }
    // The end of the step, where offered, is taken one time in three; the
    // card's own steps otherwise three times in four (always when the
    // plain steps are not among the texts).
    bool plainToo = false;
    for (const std::string& t : legal) plainToo = plainToo || (!own(t) && t != CT::kEliminationText);
    // With no other step the person takes one of them all the same, and the
    // match ends the lost turn by itself.
    if (mine.empty() && !plainToo && !endOffered) mine = walling;
    if (endOffered && (mine.empty() || random() % 3 == 0)) {
      planned_ = CT::kNoCellText;
      cardPlanned_ = true;
    } else if (!mine.empty() && (!plainToo || random() % 4 != 0)) {
      planned_ = mine[random() % mine.size()];
      cardPlanned_ = true;
    } else {
      planned_.clear();
    }
    plannedAt_ = made;
  }
  if (!cardPlanned_ || planned_.empty()) return std::nullopt;
  const std::string t = planned_;
  auto cellTap = [&](const std::string& cell, const std::string& what) {
    const Cell c = CellOf(cell);
    return Tap{CellTopScreenPoint(gm, c.x, c.y), what + " " + t};
  };
  auto control = [&](std::string_view name, const std::string& what) -> std::optional<Tap> {
    if (const std::optional<platform::Vector2> at = ControlAt(name)) return Tap{*at, what + " (" + t + ")"};
    return std::nullopt;
  };
  auto workerTap = [&](int player, int w, const std::string& what) -> std::optional<Tap> {
    if (const std::optional<platform::Vector2> seen = WorkerSeenAt(player, w)) return Tap{*seen, what + " " + t};
    return std::nullopt;
  };
  const Worker* selected = nullptr;
  if (p >= 0 && gm.Turn().selectedWorker >= 0 &&
      gm.Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(gm.Turn().selectedWorker)))
    selected = gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(gm.Turn().selectedWorker)].get();
  // Selects the player's worker on the cell, if it is not the selected one.
  auto select = [&](const std::string& cell) -> std::optional<Tap> {
    const int w = WorkerOn(p, CellOf(cell));
    if (w == kNone || (gm.Turn().selectedWorker == w && selected != nullptr && selected->selected)) return std::nullopt;
    return workerTap(p, w, "worker");
  };
  if (t == CT::kNoCellText) return control(end_step::kEndStepHint, "button end step");
  for (std::size_t k = 0; k < std::size(config::card_words::kWords); ++k) {
    if (t == config::card_words::kWords[k]) return control(config::card_words::kWordHints[k], "button " + t);
  }
  if (t.starts_with(CT::kTokenDefaultPrefix)) return cellTap(t.substr(5, 2), "token");
  if (t.size() == 2) {
    if (selected == nullptr || selected->stateText != worker_states::kWorkerStateCardStep)
      return control(card_controls::kBringInHint, "button bring in");
    return cellTap(t, "bring in");
  }
  if (IsBuildStep(t)) {
    const std::string cell = t.substr(5, 2);
    const std::size_t using_ = t.find(CT::kSecondCellSeparator);
    if (using_ != std::string::npos) {
      const std::string builder = t.substr(using_ + std::string_view(CT::kSecondCellSeparator).size(), 2);
      if (std::optional<Tap> tap = select(builder)) return tap;
      // Before the worker's move the build-first button; after the moves
      // (no button offered) the cell alone.
      if (selected != nullptr && selected->stateText == worker_states::kWorkerStateMove &&
          card_controls::BuildFirstOffered(gm))
        return control(card_controls::kBuildFirstHint, "button build first");
      // After both workers' moves the selection may rest on the builder in
      // its move state with no move listed, where its click does nothing: a
      // click on the other worker takes the step over, and the builder's
      // click after it takes it back to build.
      const bool builderMoves = std::any_of(legal.begin(), legal.end(), [&](const std::string& m) {
        return m.starts_with(builder) && m.size() >= 6 && m.substr(2, 2) == CT::kStepSeparator;
      });
      if (selected != nullptr && selected->stateText != worker_states::kWorkerStateActive && !builderMoves) {
        const std::vector<platform::Ref<Worker>>& own = gm.Board().players[static_cast<std::size_t>(p)].workers;
        for (std::size_t k = 0; k < own.size(); ++k) {
          if (own[k] == nullptr || static_cast<int>(k) == gm.Turn().selectedWorker) continue;
          if (std::optional<Tap> tap = workerTap(p, static_cast<int>(k), "other worker")) return tap;
        }
      }
    }
    // The card's extra build is armed by its button first.
    if (armed_extra::Offered(gm) && (selected == nullptr || selected->stateText == worker_states::kWorkerStateChosen))
      return control(armed_extra::kArmHint, "button build again");
    // The dome switch says whether the tap builds a dome.
    const Cell c = CellOf(cell);
    const bool lowDome = t.starts_with(CT::kDomePrefix) && gm.Board().HeightAt(c.x, c.y) < 3;
    const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
    if (toggle != nullptr && dome_toggle::LowDomeOffered(gm) && toggle->isOn() != lowDome)
      return control(card_controls::kDomeSwitchHint, lowDome ? "button dome on" : "button dome off");
    return cellTap(cell, "build");
  }
  // A step: the worker that steps (the player's own, or the opposing one
  // the card moves), then what the step concerns, then its cell.
  if (t.size() < 6) return std::nullopt;
  const std::string from = t.substr(0, 2), to = t.substr(4, 2);
  const int mover = owner(from);
  if (mover != kNone && mover != p) {
    const Cell f = CellOf(from);
    if (gm.stepChain.chosenOtherX != f.x || gm.stepChain.chosenOtherY != f.y)
      return workerTap(mover, WorkerOn(mover, f), "opposing worker");
    return cellTap(to, "move it");
  }
  if (std::optional<Tap> tap = select(from)) return tap;
  if (t.size() == 13 && t.substr(6, 1) == CT::kFollowUpSeparator) {
    const std::string pulled = t.substr(7, 2);
    const int o = owner(pulled);
    if (o != kNone && o != p) {
      const int w = WorkerOn(o, CellOf(pulled));
      if (gm.resolution.pullPlayer != o || gm.resolution.pullWorker != w) return workerTap(o, w, "pull");
    }
  }
  return cellTap(to, "move");
}

namespace {

bool IsMoveText(const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; }
bool IsBuildText(const std::string& t) { return t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0); }

std::vector<std::string> Texts(const rules::GameState& s) {
  std::vector<std::string> texts;
  for (int i = 0; i < s.LegalMoveCount(); ++i) texts.push_back(s.MoveText(i));
  return texts;
}

// Whether the player to move in `s` wins with one move of its own.
bool WinsAtOnce(const rules::GameState& s) {
  const int mover = s.GetCurrentPlayer();
  for (int i = 0; i < s.LegalMoveCount(); ++i) {
    if (!IsMoveText(s.MoveText(i))) continue;
    rules::GameState next(s);
    next.PlayMoveAt(i);
    if (next.IsGameOver() && next.ResultFor(mover) == 1) return true;
  }
  return false;
}

// Whether the player to move in `s` (`me`) is lost to the opponent's next
// move whatever it does: it has no winning move, and after each of its moves
// and builds the opponent wins at once (or it has no step at all).
bool LostWhateverItDoes(const rules::GameState& s, int me) {
  for (int i = 0; i < s.LegalMoveCount(); ++i) {
    if (!IsMoveText(s.MoveText(i))) continue;
    rules::GameState moved(s);
    moved.PlayMoveAt(i);
    if (moved.IsGameOver()) {
      if (moved.ResultFor(me) == 1) return false;
      continue;
    }
    for (int j = 0; j < moved.LegalMoveCount(); ++j) {
      if (!IsBuildText(moved.MoveText(j))) continue;
      rules::GameState built(moved);
      built.PlayMoveAt(j);
      if (built.IsGameOver()) {
        if (built.ResultFor(me) == 1) return false;
        continue;
      }
      if (built.GetCurrentPlayer() == me || !WinsAtOnce(built)) return false;
    }
  }
  return true;
}

}  // namespace

void MatchSceneDriver::ChooseCarefully(std::mt19937& random, const std::vector<std::string>& moves, std::string& move,
                                        std::string& build) {
  const rules::GameState* now = match().CurrentState();
  if (now == nullptr) return;
  const int me = now->GetCurrentPlayer();
  const std::string preferred = searched_ ? move : std::string();
  struct Candidate {
    std::string move, build;
    std::shared_ptr<rules::GameState> after;
    int score;
    unsigned order;
  };
  std::vector<Candidate> candidates;
  for (const std::string& m : Texts(*now)) {
    if (!IsMoveText(m) || std::find(moves.begin(), moves.end(), m) == moves.end()) continue;
    rules::GameState moved(*now);
    if (!moved.TryPlayMoveText(m)) continue;
    if (moved.IsGameOver()) {
      if (moved.ResultFor(me) == 1) {
        move = m;
        build.clear();
        return;
      }
      continue;
    }
    const Cell to = CellOf(m.substr(4, 2));
    const int climb = match().GetSnapshot().CellAt(to.x + 2, to.y + 2).Height;
    for (const std::string& b : Texts(moved)) {
      if (!IsBuildText(b)) continue;
      rules::GameState built(moved);
      if (!built.TryPlayMoveText(b)) continue;
      if (built.IsGameOver() && built.ResultFor(me) != 1) continue;
      // Safe when the opponent has no winning move after this turn.
      const bool safe = built.IsGameOver() || built.GetCurrentPlayer() == me || !WinsAtOnce(built);
      candidates.push_back({m, b, std::make_shared<rules::GameState>(built), (safe ? 1000 : 0) + climb * 20, static_cast<unsigned>(random())});
    }
  }
  if (candidates.empty()) return;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.score != b.score ? a.score > b.score : a.order < b.order;
  });
  // The best few look one whole turn of the opponent further: how many of
  // its replies leave this player a winning move, and, beside a search,
  // whether one of them leaves this player lost whatever it does (two
  // winning climbs offered at once, or no step left); while every one looked
  // at is lost so, a few more are looked at.
  const bool lookForLoss = searchLevel_ >= 0;
  constexpr std::size_t kLookedFurther = 10;
  constexpr std::size_t kLookedFurtherAtMost = 30;
  const std::size_t further = std::min(kLookedFurther, candidates.size());
  const std::size_t furthest = std::min(kLookedFurtherAtMost, candidates.size());
  bool allLost = true;
  std::size_t looked = 0;
  for (; looked < furthest && (looked < further || (lookForLoss && allLost)); ++looked) {
    Candidate& c = candidates[looked];
    const rules::GameState& after = *c.after;
    if (c.score < 1000 || after.IsGameOver() || after.GetCurrentPlayer() == me) {
      allLost = allLost && c.score < 1000;
      continue;
    }
    int replies = 0, stillWinning = 0;
    bool lost = false;
    for (int i = 0; i < after.LegalMoveCount(); ++i) {
      if (!IsMoveText(after.MoveText(i))) continue;
      rules::GameState moved(after);
      moved.PlayMoveAt(i);
      if (moved.IsGameOver()) continue;
      for (int j = 0; j < moved.LegalMoveCount(); ++j) {
        if (!IsBuildText(moved.MoveText(j))) continue;
        rules::GameState built(moved);
        built.PlayMoveAt(j);
        ++replies;
        if (built.IsGameOver() || built.GetCurrentPlayer() != me) continue;
        if (WinsAtOnce(built)) ++stillWinning;
        else if (lookForLoss && !lost && LostWhateverItDoes(built, me)) lost = true;
      }
    }
    if (replies > 0) c.score += 300 * stillWinning / replies;
    // Below every candidate that is not lost so, above those that lose at once.
    if (lost) c.score -= 600;
    allLost = allLost && lost;
  }
  std::stable_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(looked),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  // With a search in use its move is kept, and its build left to the
  // search, unless every build after it leaves the opponent a win this look
  // sees.
  const auto searched = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.move == preferred; });
  const bool keepSearched = searched != candidates.end() && searched->score >= 1000;
  move = keepSearched ? preferred : candidates.front().move;
  build = keepSearched ? std::string() : candidates.front().build;
}

}  // namespace game::scenes
