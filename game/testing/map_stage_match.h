#pragma once
// Plays a stage match of the map through the board as a person would: taps
// on the cells to place the workers, on a worker and the cell it moves to,
// then on the cell it builds on, with frames stepped while the computer
// plays its turns. The person plays a plain greedy game: a winning climb
// when there is one, else the highest step, and builds that lead up without
// handing the opponent a winning climb (and domes one the opponent could
// take).
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/board/board_cell_input.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/board/animated_popup.h"
#include "game/board/player_hud.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/core.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

class MapStageMatch {
 public:
  explicit MapStageMatch(GameManager& gm) : gm_(gm) {}
  // From now on the person's steps are those a search of the given level
  // (match::AiLevel) finds, tapped in the same way.
  void UseSearch(int level) { searchLevel_ = level; }

  // Plays until the match is decided (at most `maxFrames` frames); whether
  // it was decided.
  bool PlayToEnd(int maxFrames = 20000) {
    int held = 0;
    for (int f = 0; f < maxFrames && !gm_.Seats().isGameOver; ++f) {
      const bool blocked = gm_.IsInputBlocked(true);
      const bool human = Human();
      if (!blocked && human && !gm_.Busy()[BusyFlag::turnSwitchPending]) {
        held = 0;
        if (!ActOnce()) platform::Engine::Step(kFrame);
        continue;
      }
      // A marked turn change ends when the turn bubble's count-down runs out.
      held = !blocked && gm_.Busy()[BusyFlag::turnSwitchPending] ? held + 1 : 0;
      if (held == 5) {
        CountDownTurnBubble();
        held = 0;
      }
      platform::Engine::Step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return gm_.Seats().isGameOver;
  }
  // Plays until the match holds `plies` steps or is decided (at most
  // `maxFrames` frames); whether it got there.
  bool PlayPlies(std::size_t plies, int maxFrames = 20000) {
    int held = 0;
    for (int f = 0; f < maxFrames && !gm_.Seats().isGameOver && Match().GetHistoryCopy().size() < plies; ++f) {
      const bool blocked = gm_.IsInputBlocked(true);
      if (!blocked && Human() && !gm_.Busy()[BusyFlag::turnSwitchPending]) {
        held = 0;
        if (!ActOnce()) platform::Engine::Step(kFrame);
        continue;
      }
      // A marked turn change ends when the turn bubble's count-down runs out.
      held = !blocked && gm_.Busy()[BusyFlag::turnSwitchPending] ? held + 1 : 0;
      if (held == 5) {
        CountDownTurnBubble();
        held = 0;
      }
      platform::Engine::Step(kFrame);
      // The computer searches on a thread of its own: give it a moment.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return gm_.Seats().isGameOver || Match().GetHistoryCopy().size() >= plies;
  }
  int taps() const { return taps_; }
  // The searched steps whose taps played another step.
  const std::vector<std::string>& missed() const { return missed_; }

 private:
  static constexpr float kFrame = 0.05f;
  struct Cell {
    int x, y;  // 0..4, the match's columns and rows
  };
  static Cell CellOf(std::string_view name) {
    const platform::Vector2 c = GameManager::NotationToCell(name);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
  }
  match::GameMatch& Match() { return *gm_.Links().match; }
  // The person's turn: the rules engine's player to move is the first and
  // the controller presents that player's turn (or placement).
  bool Human() {
    if (Match().GetSnapshot().CurrentPlayer != 1) return false;
    if (gm_.Turn().currentPlayer == -1) return gm_.Turn().placingPlayer == 0;
    return gm_.Turn().currentPlayer == 0;
  }
  void CountDownTurnBubble() {
    PlayerHud* hud = dynamic_cast<PlayerHud*>(gm_.Support().hud.get());
    if (hud == nullptr) return;
    const platform::Ref<AnimatedPopup> popup = hud->Popup(hud->activePanelIndex);
    if (popup == nullptr) return;
    const int steps = popup->count > 0 ? popup->count : 1;
    for (int i = 0; i < steps; ++i) popup->CountDown();
  }
  void TapScreen(platform::Vector3 s) {
    platform::Input::InjectClick({s.x, s.y});
    platform::Engine::RunFrames(2, kFrame);
    ++taps_;
  }
  // A tap where the camera sees the cell's top unhidden.
  void TapCell(Cell c) {
    const int bx = c.x - 2, by = c.y - 2;
    const float top = gm_.GetBuildingHeight(static_cast<float>(gm_.Board().HeightAt(bx, by))) + 0.1f;
    const platform::Ref<platform::Camera> camera = platform::Camera::main();
    constexpr float kOffsets[][2] = {{0, 0},       {0, 0.35f},     {0, -0.35f},   {0.35f, 0},   {-0.35f, 0},
                                     {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}};
    std::optional<platform::Vector3> unhidden;
    const float size = gm_.Geometry().cellSize;
    for (const auto& o : kOffsets) {
      const platform::Vector3 at{size * (static_cast<float>(bx) + o[0]), top, size * (static_cast<float>(by) + o[1])};
      const platform::Vector3 s = camera->WorldToScreenPoint(at);
      platform::RaycastHit hit;
      if (!platform::Physics::Raycast(camera->ScreenPointToRay(s), hit)) continue;
      const platform::Ref<platform::GameObject> object = hit.gameObject();
      if (object == nullptr) continue;
      const platform::Ref<BoardCellInput> cell = object->GetComponent<BoardCellInput>();
      if (cell != nullptr && cell->CellX() == bx && cell->CellY() == by) return TapScreen(s);
      if (!unhidden && object->GetComponent<Worker>() == nullptr && object->GetComponentInParent<Worker>() == nullptr)
        unhidden = s;
    }
    TapScreen(unhidden ? *unhidden : camera->WorldToScreenPoint({size * static_cast<float>(bx), top, size * static_cast<float>(by)}));
  }
  // A tap on the worker where the camera sees it: a worker in front (from
  // some angles the one on the next cell hides the head) would take it.
  void TapWorkerOn(Cell c) {
    for (const platform::Ref<Worker>& w : gm_.Board().players[0].workers) {
      if (w == nullptr || w->cellX != c.x - 2 || w->cellY != c.y - 2) continue;
      const platform::Ref<platform::Camera> camera = platform::Camera::main();
      const platform::Vector3 base = w->transform()->position();
      for (const float up : {1.2f, 0.9f, 0.6f, 1.5f, 0.3f}) {
        const platform::Vector3 s = camera->WorldToScreenPoint(base + platform::Vector3{0, up, 0});
        platform::RaycastHit hit;
        if (!platform::Physics::Raycast(camera->ScreenPointToRay(s), hit) || hit.gameObject() == nullptr) continue;
        platform::Ref<Worker> seen = hit.gameObject()->GetComponent<Worker>();
        if (seen == nullptr) seen = hit.gameObject()->GetComponentInParent<Worker>();
        if (seen == w) return TapScreen(s);
      }
      TapScreen(camera->WorldToScreenPoint(base + platform::Vector3{0, 1.2f, 0}));
      return;
    }
  }
  int Height(const match::GameSnapshot& s, Cell c) {
    const match::CellView& v = s.CellAt(c.x, c.y);
    return v.Domed ? 4 : v.Height;
  }
  std::vector<Cell> Workers(const match::GameSnapshot& s, int player) {
    std::vector<Cell> cells;
    for (const match::WorkerView& w : (*s.Workers)[static_cast<std::size_t>(player + 1)])
      if (w.X >= 0) cells.push_back({w.X, w.Y});
    return cells;
  }
  static bool Adjacent(Cell a, Cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) == 1; }

  bool ActOnce() {
    std::vector<std::string> legal;
    for (const match::LegalMoveText& t : Match().GetLegalMoveTexts()) legal.push_back(t.Text);
    const match::GameSnapshot s = Match().GetSnapshot();
    std::vector<std::string> places, moves, builds;
    for (const std::string& t : legal) {
      if (t.size() == 2) places.push_back(t);
      if (t.size() == 6 && t.substr(2, 2) == "->") moves.push_back(t);
      if (t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0)) builds.push_back(t);
    }
    const std::size_t before = Match().GetHistoryCopy().size();
    if (searchLevel_ >= 0 && !legal.empty()) {
      const std::optional<std::string> text = AIEngineBridge::AskAgent(Match(), match::AiLevel::Level(searchLevel_));
      if (!text) return false;
      chosen_ = *text;
      if (text->size() == 2) {
        TapCell(CellOf(*text));
      } else if (text->size() == 6 && text->substr(2, 2) == "->") {
        TapWorkerOn(CellOf(text->substr(0, 2)));
        TapCell(CellOf(text->substr(4, 2)));
      } else if (text->size() == 7) {
        TapCell(CellOf(text->substr(5, 2)));
      } else {
        return false;
      }
    } else if (!places.empty()) {
      // Near the middle of the board.
      std::sort(places.begin(), places.end(), [](const std::string& a, const std::string& b) {
        auto d = [](const std::string& t) { const Cell c = CellOf(t); return std::abs(c.x - 2) + std::abs(c.y - 2); };
        return d(a) < d(b);
      });
      TapCell(CellOf(places.front()));
    } else if (!moves.empty()) {
      const std::vector<Cell> theirs = Workers(s, 1);
      std::string best;
      int bestScore = -1000000;
      for (const std::string& m : moves) {
        const Cell to = CellOf(m.substr(4, 2));
        const int h = Height(s, to);
        int score = h == 3 ? 100000 : 100 * h;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const Cell n{to.x + dx, to.y + dy};
            if ((dx || dy) && n.x >= 0 && n.x < 5 && n.y >= 0 && n.y < 5 && Height(s, n) == h + 1) score += 10;
          }
        if (score > bestScore) {
          bestScore = score;
          best = m;
        }
      }
      TapWorkerOn(CellOf(best.substr(0, 2)));
      TapCell(CellOf(best.substr(4, 2)));
    } else if (!builds.empty()) {
      const std::vector<Cell> theirs = Workers(s, 1);
      const std::vector<Cell> mine = Workers(s, 0);
      std::string best;
      int bestScore = -1000000;
      for (const std::string& b : builds) {
        const Cell c = CellOf(b.substr(5, 2));
        const bool dome = b.rfind("dome:", 0) == 0;
        const int now = Height(s, c);
        const int after = dome ? 4 : now + 1;
        int score = 0;
        for (const Cell& o : theirs) {
          if (!Adjacent(o, c)) continue;
          const int oh = Height(s, o);
          if (after == 3 && oh >= 2) score -= 1000;  // hands them a winning climb
          if (dome && now == 3 && oh >= 2) score += 500;  // takes one away
          if (after <= 3 && after == oh + 1) score -= 30;
        }
        for (const Cell& m : mine) {
          if (!Adjacent(m, c)) continue;
          const int mh = Height(s, m);
          if (after == mh + 1 && after <= 3) score += after == 3 ? 200 : 40;
        }
        if (dome && !(now == 3)) score -= 50;
        if (score > bestScore) {
          bestScore = score;
          best = b;
        }
      }
      TapCell(CellOf(best.substr(5, 2)));
    } else {
      return false;
    }
    // Let the step's effects run out.
    for (int f = 0; f < 200 && gm_.IsInputBlocked(true); ++f) platform::Engine::Step(kFrame);
    const std::vector<std::string> history = Match().GetHistoryCopy();
    if (searchLevel_ >= 0 && history.size() > before && history[before] != chosen_)
      missed_.push_back(chosen_ + " played as " + history[before]);
    return history.size() > before;
  }

  GameManager& gm_;
  int taps_ = 0;
  int searchLevel_ = -1;
  std::string chosen_;
  std::vector<std::string> missed_;
};

}  // namespace game::testing
