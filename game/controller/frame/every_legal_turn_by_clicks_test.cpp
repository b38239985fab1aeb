// Every legal step of every card can be entered by clicks on what is drawn.
//
// For each card, in either seat against a seeded opponent card, a match is
// walked by seeded random legal play. At each position the card's holder is
// to move, every step the rules engine offers there is tried in a fresh
// match brought to the same position by the same clicks: cells are clicked
// at the points of their tops the camera sees, workers at their pieces'
// projected points, and where a step needs a button or a toggle, the
// controls drawn on the screen at that moment (found by what is shown:
// enabled, interactable, with a visible face inside the screen) are clicked
// at their rectangles' middles, one after another until one plays the step.
// A step no clicks play is a failure naming the card, the position and the
// step. After every attempt whatever the clicks played must be legal in
// turn, and the presented board must be the engine's; a few stray clicks at
// each position check the same for clicks that aim at nothing in particular.
//
// The plain run covers a light table of cards; TOWERS_SOAK=1 runs every card
// in both seats over longer walks (TOWERS_SOAK_CARDS=Magpie,Lever picks
// cards, TOWERS_SOAK_PLIES=20 walks further than its 12 steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/mark_kind_choice.h"
#include "game/controller/presentation_config.h"
#include "game/scenes/match_hint_panel.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/screen_canvas.h"
#include "game/testing/power_cards.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadCell;

bool Soak() {
  const char* soak = std::getenv("TOWERS_SOAK");
  return soak != nullptr && std::string(soak) == "1";
}

// TOWERS_CLICKS_TRACE=1 prints each walk, =2 each step tried as well.
bool Tracing(int level) {
  const char* trace = std::getenv("TOWERS_CLICKS_TRACE");
  return trace != nullptr && std::atoi(trace) >= level;
}

// A button or toggle a person sees: where its middle is and what it says.
struct DrawnControl {
  platform::Vector2 at;
  std::string caption;
};

std::string CaptionOf(const platform::Ref<platform::Selectable>& s) {
  std::string words;
  for (const platform::Ref<platform::Graphic>& g : s->GetComponentsInChildren<platform::Graphic>()) {
    if (!g->gameObject()->activeInHierarchy()) continue;
    const std::string t = platform::GetGraphicText(g);
    if (!t.empty()) words += (words.empty() ? "" : " ") + t;
  }
  return words.empty() ? "(no caption)" : words;
}

// The controls drawn on the screen now, top to bottom, left to right: active,
// enabled and interactable, at least a finger's breadth, their middle inside
// the screen, with a face or a label a viewer can see.
std::vector<DrawnControl> DrawnControls() {
  std::vector<DrawnControl> out;
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  for (const platform::Ref<platform::Selectable>& s : platform::Object::FindObjectsOfType<platform::Selectable>()) {
    if (!s->enabled() || !s->interactable() || !s->gameObject()->activeInHierarchy()) continue;
    const platform::Ref<platform::RectTransform> rect = s->GetComponent<platform::RectTransform>();
    if (rect == nullptr) continue;
    platform::Vector3 c[4];
    rect->GetWorldCorners(c);
    const platform::Vector2 middle{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    if (std::abs(c[2].x - c[0].x) < 8.0f || std::abs(c[2].y - c[0].y) < 8.0f) continue;
    if (middle.x < 0.0f || middle.x > w || middle.y < 0.0f || middle.y > h) continue;
    bool seen = false;
    for (const platform::Ref<platform::Graphic>& g : s->GetComponentsInChildren<platform::Graphic>()) {
      seen = seen || (g->enabled() && g->gameObject()->activeInHierarchy() && g->EffectiveAlpha() > 0.02f);
    }
    if (seen) out.push_back({middle, CaptionOf(s)});
  }
  std::sort(out.begin(), out.end(), [](const DrawnControl& a, const DrawnControl& b) {
    return a.at.y != b.at.y ? a.at.y > b.at.y : a.at.x < b.at.x;
  });
  return out;
}

// One step of a walk: the text and the controls its clicks chose.
struct WalkStep {
  std::string text;
  std::vector<int> choices;
};

// What a position offers: the steps, who is to move, whether workers are
// still being placed, whether the match is over.
struct Offer {
  std::vector<std::string> legal;
  int mover = -1;
  bool placing = false;
  bool over = false;
};

// A fresh match driven by clicks only. Where a step needs a control, a
// "slot" clicks one of the drawn controls: the attempt's choices say which
// (an optional slot's first choice clicks none).
class ClickMatch : public testing::RoadsTapFixture {
 public:
  ClickMatch(int width, int height) { platform::Screen::SetResolution(width, height); }
  void TestBody() override {}

  bool Open(const std::string& card0, const std::string& card1) {
    SetUp();
    Begin(card0, card1);
    // The match scene's interface: a screen overlay scaled to the screen, so
    // that the controls stand where the game draws them (the fixture's own
    // root, a plain object of no size, gives its parts to it).
    const platform::Ref<platform::GameObject> old = platform::GameObject::Find(config::kInterfaceRootName);
    if (old != nullptr) old->set_name("FixtureInterfaceRoot");
    platform::Ref<platform::GameObject> canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
    scenes::ScaleWithScreen(canvas);
    if (old != nullptr) {
      while (old->transform()->childCount() > 0) old->transform()->GetChild(0)->SetParent(canvas->transform(), false);
    }
    scenes::BuildHintPanel(canvas, gm);
    // The confirm button of the movable area is the scene's too.
    scenes::BuildAreaControls(canvas, gm.gameObject()->GetComponent<GameManager>());
    return Settle();
  }

  // Plays the walk's steps again by the same clicks: false where one of them
  // does not play what it played before.
  bool Replay(const std::vector<WalkStep>& walk) {
    for (const WalkStep& s : walk) {
      const std::size_t before = History().size();
      Attempt(s.text, s.choices);
      const std::vector<std::string> h = History();
      if (h.size() <= before || h[before] != s.text) return false;
    }
    return true;
  }

  // Enters the text by clicks with the given control choices; then lets
  // frames run until input is free.
  void Attempt(const std::string& t, const std::vector<int>& choices) {
    choices_ = choices;
    used_ = 0;
    widths_.clear();
    slotCaptions_.clear();
    Settle();
    // The area token waits for its holder's confirmation first.
    if (AreaTokenOpen()) {
      Slot(false);
      Settle();
    }
    const std::size_t before = History().size();
    Enter(t);
    Settle();
    // A first round of clicks may only select: a second one plays the step.
    if (History().size() == before) {
      Enter(t);
      Settle();
    }
  }

  // The choices the last attempt made and how many each slot had.
  std::vector<int> MadeChoices() const {
    std::vector<int> made(choices_.begin(), choices_.begin() + static_cast<std::ptrdiff_t>(std::min(used_, choices_.size())));
    while (made.size() < used_) made.push_back(0);
    return made;
  }
  const std::vector<int>& Widths() const { return widths_; }
  const std::vector<std::string>& SlotCaptions() const { return slotCaptions_; }

  // Clicks at points the person could aim at: the cells' tops, the workers'
  // pieces and the drawn controls.
  void StrayClick(std::mt19937& random) {
    const std::vector<DrawnControl> drawn = DrawnControls();
    const int kind = static_cast<int>(random() % 6);
    if (kind == 0 && !drawn.empty()) {
      fx.TapScreen(drawn[random() % drawn.size()].at);
    } else if (kind <= 2) {
      std::vector<std::pair<int, int>> pieces;
      for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
        for (std::size_t k = 0; k < gm.Board().players[p].workers.size(); ++k) {
          const Worker* w = gm.Board().players[p].workers[k].get();
          if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2)
            pieces.emplace_back(static_cast<int>(p), static_cast<int>(k));
        }
      }
      if (!pieces.empty()) {
        const auto [p, k] = pieces[random() % pieces.size()];
        TapWorkerPiece(p, k);
      }
    } else {
      TapCellTop({static_cast<int>(random() % 5) - 2, static_cast<int>(random() % 5) - 2});
    }
    Settle();
  }

  using RoadsTapFixture::Difference;
  using RoadsTapFixture::History;
  using RoadsTapFixture::Settle;
  using RoadsTapFixture::fx;
  using RoadsTapFixture::gm;

 private:
  // Clicks one of the drawn controls, as the attempt's choices say: whether
  // it clicked one.
  bool Slot(bool optional) {
    // What a person sees is the next frame drawn: the controls follow the
    // step that has just played out there.
    platform::Engine::RunFrames(1);
    const std::vector<DrawnControl> drawn = DrawnControls();
    const int width = static_cast<int>(drawn.size()) + (optional ? 1 : 0);
    const int choice = used_ < choices_.size() ? choices_[used_] : 0;
    widths_.push_back(width);
    ++used_;
    if (Tracing(3)) {
      std::printf("    slot:");
      for (const DrawnControl& d : drawn) std::printf(" [%s at %.0f,%.0f]", d.caption.c_str(), d.at.x, d.at.y);
      std::printf("\n");
    }
    if (optional && choice == 0) return false;
    const std::size_t k = static_cast<std::size_t>(choice - (optional ? 1 : 0));
    if (k >= drawn.size()) return false;
    slotCaptions_.push_back(drawn[k].caption);
    fx.TapScreen(drawn[k].at);
    Settle();
    return true;
  }

  void Enter(const std::string& t) {
    std::string prefix;
    if (mark_kind_choice::IsCellMarkText(t, &prefix) && mark_kind_choice::CurrentKind(gm) != prefix) Slot(true);
    // The two-level raise: the cell clicked twice; a one-level block on a
    // low cell of the same card: the cell, then the control that ends the
    // step.
    const bool block = t.size() == 7 && t.starts_with("blok:");
    if (IsRaiseText(t) || block) {
      const RoadCell c = testing::CellOf(t.substr(5, 2));
      if (!SecondBuildPendingOn(c)) {
        const std::size_t before = History().size();
        EnterTaps(block ? t : "blok:" + t.substr(5, 2));
        Settle();
        if (History().size() != before || !SecondBuildPendingOn(c)) return;
      }
      if (IsRaiseText(t)) {
        TapCellTop(c);
      } else {
        Slot(false);
      }
      return;
    }
    if (AddedWorker(t)) {
      TapCellTop(testing::CellOf(t));
      return;
    }
    // A worker brought in: one of the player's workers chosen, the card's
    // control, then the cell.
    if (BroughtInWorker(t)) {
      const int p = gm.Turn().currentPlayer;
      const PlayerState& player = gm.Board().players[static_cast<std::size_t>(p)];
      if (gm.Turn().selectedWorker == kNone) {
        for (std::size_t k = 0; k < player.workers.size(); ++k) {
          if (player.workers[k] == nullptr) continue;
          TapWorkerPiece(p, static_cast<int>(k));
          Settle();
          break;
        }
      }
      Slot(false);
      TapCellTop(testing::CellOf(t));
      return;
    }
    EnterTaps(t);
    if (FollowedMove(t)) {
      Settle();
      if (gm.resolution.followerChoice.open) {
        const int p = gm.Turn().currentPlayer;
        const int w = WorkerOn(p, testing::CellOf(t.substr(7, 2)));
        if (w != kNone) TapWorkerPiece(p, w);
      }
    }
  }

  void EnterTaps(const std::string& t) {
    // A pass, a card word, or the end of a step: a control.
    if (t == "pass" || t == "done" || t == "resign" || config::card_words::IsCardWord(t)) {
      Slot(false);
      return;
    }
    if (PullsOpponent(t)) {
      PerformPull(t);
      return;
    }
    if (IsDirectionName(t)) {
      if (const Worker* w = SelectedPiece()) {
        const Vector2 d = GameManager::OffsetFromDirectionName(t);
        TapCellTop({w->cellX + static_cast<int>(d.x), w->cellY + static_cast<int>(d.y)});
      }
      return;
    }
    if (t.starts_with("tokn:") && CellTokenOpen()) {
      // The cell itself, where a click on it sets the token; else the token
      // walked there cell by cell and confirmed.
      const std::size_t before = History().size();
      TapCellTop(testing::CellOf(t.substr(5, 2)));
      Settle();
      if (History().size() != before) return;
      for (const RoadCell c : CellTokenPath(testing::CellOf(t.substr(5, 2)))) {
        TapCellTop(c);
        Settle();
      }
      Slot(false);  // the token's confirmation
      return;
    }
    // A build may need a control first (the card's extra build, the dome),
    // a dome of the extra build both.
    if (IsBuildText(t) && Slot(true) && t.starts_with("dome:")) Slot(true);
    const std::vector<std::string> cells = testing::CellsIn(t);
    if (cells.empty()) return;
    const int p = gm.Turn().currentPlayer;
    // A walk held back for a further step ends where the worker stands.
    const bool walk = WalkChain(t, cells) || (cells.size() == 2 && t == cells.front() + "->" + cells.back());
    if (walk && SelectedWorkerOn(testing::CellOf(cells.back())) && WorkerOn(p, testing::CellOf(cells.front())) == kNone) {
      Slot(false);
      return;
    }
    if (WalkChain(t, cells)) {
      // (A walk back to its start has not begun while the worker stands
      // there: its steps are played only at the end.)
      std::size_t at = 0;
      const std::size_t last = cells.back() == cells.front() ? cells.size() - 1 : cells.size();
      for (std::size_t k = last; k-- > 0;) {
        if (SelectedWorkerOn(testing::CellOf(cells[k]))) {
          at = k;
          break;
        }
      }
      if (at == 0) {
        // The worker, unless it is selected already (as for a step of one
        // cell: chosen and shown as chosen).
        const int w = WorkerOn(p, testing::CellOf(cells.front()));
        const Worker* piece =
            w != kNone ? gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)].get() : nullptr;
        if (w != kNone && (gm.Turn().selectedWorker != w || piece == nullptr || !piece->selected)) TapWorkerPiece(p, w);
      }
      const std::size_t before = History().size();
      for (std::size_t k = at + 1; k < cells.size(); ++k) {
        TapCellTop(testing::CellOf(cells[k]));
        if (k + 1 < cells.size()) Settle();
      }
      Settle();
      if (History().size() == before && SelectedWorkerOn(testing::CellOf(cells.back()))) Slot(false);
      return;
    }
    const bool stepFirst = CarriedOn(t) || FollowedMove(t);
    if (stepFirst && cells.size() < 2) return;
    std::string target = stepFirst ? cells[1] : cells.back();
    std::string from = cells.size() == 2 || stepFirst ? cells.front() : std::string();
    if (t.find(" using ") != std::string::npos) std::swap(target, from);
    // A step of another player's worker: that piece, then its target.
    const bool stepOfOther = t.size() == 6 && (t.substr(2, 2) == "->" || t.substr(2, 2) == "=>");
    if (!from.empty() && stepOfOther && WorkerOn(p, testing::CellOf(from)) == kNone) {
      for (int other = 0; other < static_cast<int>(gm.Board().players.size()); ++other) {
        const int w = other != p ? WorkerOn(other, testing::CellOf(from)) : kNone;
        if (w != kNone) TapWorkerPiece(other, w);
      }
    }
    if (!from.empty()) {
      const int w = WorkerOn(p, testing::CellOf(from));
      if (w != kNone) {
        const Worker* piece = gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)].get();
        if (gm.Turn().selectedWorker != w || piece == nullptr || !piece->selected) TapWorkerPiece(p, w);
        // A build before the move: the worker chosen, then the control
        // that makes it build first.
        if (IsBuildText(t) && gm.Turn().selectedWorker == w && piece != nullptr &&
            piece->stateText != WorkerState::Build) {
          Slot(false);
        }
      }
    }
    TapCellTop(testing::CellOf(target));
  }

  // A walk of several steps, "a1->b2->c3", or one carried on through
  // occupied cells, "a1+>b2+>c3": the worker, then each cell in turn.
  static bool WalkChain(const std::string& t, const std::vector<std::string>& cells) {
    if (cells.size() < 3 || t.size() != 2 + 4 * (cells.size() - 1)) return false;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (t.substr(4 * k, 2) != cells[k]) return false;
      if (k > 0 && t.substr(4 * k - 2, 2) != "->" && t.substr(4 * k - 2, 2) != "+>") return false;
    }
    return true;
  }

  std::vector<int> choices_;
  std::size_t used_ = 0;
  std::vector<int> widths_;
  std::vector<std::string> slotCaptions_;
};

// The next choices after `made` (whose slots had `widths` controls), in
// odometer order; false when every combination has been tried.
bool NextChoices(std::vector<int>& made, const std::vector<int>& widths) {
  for (std::size_t k = std::min(made.size(), widths.size()); k-- > 0;) {
    if (made[k] + 1 < widths[k]) {
      ++made[k];
      made.resize(k + 1);
      return true;
    }
  }
  return false;
}

// Whether every text played after `before` was legal in turn, from the
// engine's position before the clicks: empty, or the first one that was not.
std::string IllegalAmong(const rules::GameState& start, const std::vector<std::string>& history, std::size_t before) {
  rules::GameState copy(start);
  for (std::size_t k = before; k < history.size(); ++k) {
    bool listed = false;
    for (const rules::GameAction* a : copy.LegalActions()) listed = listed || a->Describe(copy) == history[k];
    if (!listed) return history[k];
    try {
      copy.PlayMoveTextOrThrow(history[k]);
    } catch (const std::exception&) {
      return history[k];
    }
  }
  return {};
}

// Cards whose steps the clicks do not all reach yet, and why. Their rows
// still run and print what fails, but do not fail the test; a row that
// passes says so, so that it can be taken off the list.
struct KnownGap {
  const char* card;
  const char* against;  // the opponent's card it needs, or none: any
  const char* reason;
};
// None today: every card's steps are entered by clicks.
constexpr std::array<KnownGap, 0> kKnownGaps{};

const char* KnownGapOf(const std::string& card, const std::string& opponent) {
  for (const KnownGap& k : kKnownGaps) {
    if (card == k.card && (k.against == nullptr || opponent == k.against)) return k.reason;
  }
  return nullptr;
}

struct Limits {
  int plies;       // steps of the walk
  int attempts;    // control combinations tried for one step
  int strays;      // stray clicks at each checked position
  bool placements;  // the holder's placements checked too
};

// One card in one seat: the walk, and at each of the holder's positions every
// step offered. Returns the failures, one a line.
class CardWalk {
 public:
  CardWalk(std::string card, int seat, unsigned seed, int width, int height, Limits limits)
      : card_(std::move(card)), seat_(seat), seed_(seed), width_(width), height_(height), limits_(limits) {
    const std::vector<std::string> all = testing::AllPowerCards();
    std::mt19937 pick(seed_ * 7919u + 13u);
    opponent_ = all[pick() % all.size()];
  }

  std::vector<std::string> Run() {
    std::mt19937 random(seed_);
    Offer offer;
    {
      std::unique_ptr<ClickMatch> m = Fresh();
      if (m == nullptr) return failures_;
      offer = OfferOf(*m);
    }
    for (int ply = 0; ply < limits_.plies && !offer.over && !offer.legal.empty(); ++ply) {
      std::vector<std::pair<WalkStep, Offer>> entered;
      // The placements are the same for every card: the soak checks them,
      // the plain run walks past them.
      if (offer.mover == seat_ && (!offer.placing || limits_.placements)) {
        for (const std::string& t : offer.legal) {
          // Giving up is the match's, not the card's: not asked of each step.
          if (t == "resign") continue;
          std::pair<WalkStep, Offer> s;
          if (Enterable(t, s.first, s.second)) entered.push_back(s);
        }
        Strays(random);
      } else {
        // Any other step: a random one that clicks enter.
        std::vector<std::string> order = offer.legal;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t k = 0; k < order.size() && k < 4 && entered.empty(); ++k) {
          std::pair<WalkStep, Offer> s;
          if (order[k] != "resign" && Enterable(order[k], s.first, s.second, /*report=*/false)) entered.push_back(s);
        }
      }
      std::erase_if(entered, [](const auto& s) { return s.first.text == "resign"; });
      if (entered.empty()) break;
      // The walk goes on by a step that does not end the match, where one
      // is offered.
      std::vector<std::pair<WalkStep, Offer>> open;
      for (const auto& s : entered) {
        if (!s.second.over) open.push_back(s);
      }
      const auto& next = open.empty() ? entered : open;
      const auto& chosen = next[random() % next.size()];
      walk_.push_back(chosen.first);
      offer = chosen.second;
    }
    return failures_;
  }

  int Matches() const { return matches_; }
  const std::string& Opponent() const { return opponent_; }

  std::string Where() const {
    std::string w = card_ + " (seat " + std::to_string(seat_ + 1) + " against " + opponent_ + ", seed " +
                    std::to_string(seed_) + ", " + std::to_string(width_) + "x" + std::to_string(height_) + ") after [";
    for (std::size_t k = 0; k < walk_.size(); ++k) w += (k ? " " : "") + walk_[k].text;
    return w + "]";
  }

 private:
  std::unique_ptr<ClickMatch> Fresh() {
    ++matches_;
    auto m = std::make_unique<ClickMatch>(width_, height_);
    const bool opened = seat_ == 0 ? m->Open(card_, opponent_) : m->Open(opponent_, card_);
    if (!opened) {
      Fail("the match does not settle after its start");
      return nullptr;
    }
    if (!m->Replay(walk_)) {
      Fail("the walk's own clicks no longer play it");
      return nullptr;
    }
    return m;
  }

  void Fail(const std::string& what) {
    if (failures_.size() < 12) failures_.push_back(Where() + ": " + what);
  }

  // Finds the clicks that play `t` here; the step with its choices in `out`.
  static Offer OfferOf(ClickMatch& m) {
    Offer o;
    const rules::GameState* state = m.fx.match().CurrentState();
    o.over = m.gm.Seats().isGameOver || state == nullptr || state->IsGameOver();
    if (o.over) return o;
    o.legal = m.fx.LegalTexts();
    o.mover = m.fx.match().GetSnapshot().CurrentPlayer - 1;
    o.placing = m.gm.Turn().placedWorkers < m.gm.Seats().totalWorkers;
    return o;
  }

  bool Enterable(const std::string& t, WalkStep& out, Offer& after, bool report = true) {
    std::vector<int> choices;
    std::string tried;
    for (int attempt = 0; attempt < limits_.attempts; ++attempt) {
      std::unique_ptr<ClickMatch> m = Fresh();
      if (m == nullptr) return false;
      // Lowering every building while none stands does nothing: the button
      // is not offered then, by design.
      if (t == rules::texts::kLowerAllText && !card_controls::SomethingToLower(m->gm)) return false;
      const rules::GameState start(*m->fx.match().CurrentState());
      const std::size_t before = m->History().size();
      m->Attempt(t, choices);
      const std::vector<std::string> h = m->History();
      if (const std::string bad = IllegalAmong(start, h, before); !bad.empty()) {
        Fail("clicks for '" + t + "' played '" + bad + "', which the rules do not allow there");
        return false;
      }
      // While nothing is played a step may be under way (a worker stands
      // on the first cell of a longer walk): the board is compared once the
      // clicks have played something.
      const std::string diff = h.size() > before ? m->Difference() : std::string();
      if (!diff.empty()) {
        Fail("after clicks for '" + t + "' the board shows other than the rules: " + diff);
        return false;
      }
      const std::vector<int> made = m->MadeChoices();
      std::string controls;
      for (const std::string& c : m->SlotCaptions()) controls += " [" + c + "]";
      tried += " {" + (h.size() > before ? "played '" + h[before] + "'" : std::string("nothing played")) + controls + "}";
      if (Tracing(2)) std::printf("  %s: %s\n", t.c_str(), tried.c_str());
      if (h.size() > before && h[before] == t) {
        out = {t, made};
        after = OfferOf(*m);
        return true;
      }
      std::vector<int> next = made;
      if (!NextChoices(next, m->Widths())) break;
      choices = next;
    }
    if (report) Fail("no clicks play '" + t + "':" + tried);
    return false;
  }

  // Stray clicks here: whatever they play is legal and shown as the rules
  // have it.
  void Strays(std::mt19937& random) {
    if (limits_.strays <= 0) return;
    std::unique_ptr<ClickMatch> m = Fresh();
    if (m == nullptr) return;
    const rules::GameState start(*m->fx.match().CurrentState());
    const std::size_t before = m->History().size();
    for (int k = 0; k < limits_.strays; ++k) {
      m->StrayClick(random);
      if (m->fx.match().CurrentState() == nullptr || m->gm.Seats().isGameOver) break;
    }
    if (const std::string bad = IllegalAmong(start, m->History(), before); !bad.empty()) {
      Fail("stray clicks played '" + bad + "', which the rules do not allow there");
    }
    if (const std::string diff = m->History().size() > before ? m->Difference() : std::string(); !diff.empty()) {
      Fail("after stray clicks the board shows other than the rules: " + diff);
    }
  }

  std::string card_;
  int seat_;
  unsigned seed_;
  int width_;
  int height_;
  Limits limits_;
  std::string opponent_;
  std::vector<WalkStep> walk_;
  std::vector<std::string> failures_;
  int matches_ = 0;
};

// The light table: the plain card, cards whose turns take special steps of
// the board (a swap with an opposing worker, a pull of one, a slide on, a
// build named by its direction) and cards whose steps need a control of the
// column (the dome switch, the build-first button, the extra
// build's button and the end of the step); the soak has every card.
constexpr const char* kLightCards[] = {"Plain", "Vole", "Kiln", "Gull", "Gale", "Beaver", "Anvil", "Magpie"};

std::vector<std::string> CardsToCheck() {
  if (const char* pick = std::getenv("TOWERS_SOAK_CARDS"); pick != nullptr && *pick != '\0') {
    std::vector<std::string> cards;
    std::stringstream in(pick);
    for (std::string c; std::getline(in, c, ',');) cards.push_back(c);
    return cards;
  }
  if (!Soak()) return {std::begin(kLightCards), std::end(kLightCards)};
  std::vector<std::string> cards{"Plain"};
  for (const std::string& c : testing::AllPowerCards()) cards.push_back(c);
  return cards;
}

// A card's walks are the same whichever cards run with it.
unsigned SeedOf(const std::string& card) {
  unsigned seed = 11u;
  for (const char c : card) seed = seed * 31u + static_cast<unsigned char>(c);
  return seed;
}

void CheckEveryCard(int width, int height) {
#if defined(__SANITIZE_ADDRESS__)
  // Each walk replays its match from the start for every turn it tries:
  // about ten times slower under AddressSanitizer, past any test's bound.
  // The plain build runs the light table.
  GTEST_SKIP() << "the click walks under AddressSanitizer: too slow for the test's bound";
#endif
  const bool soak = Soak();
  Limits limits = soak ? Limits{12, 8, 6, true} : Limits{8, 6, 4, false};
  if (const char* plies = std::getenv("TOWERS_SOAK_PLIES"); soak && plies != nullptr && std::atoi(plies) > 0)
    limits.plies = std::atoi(plies);
  const std::vector<std::string> cards = CardsToCheck();
  for (std::size_t n = 0; n < cards.size(); ++n) {
    const std::string& card = cards[n];
    // The plain run takes one seat per card, in turn, and the other one at
    // the other screen size; the soak takes both.
    const int lightSeat = static_cast<int>((n + (width > height ? 0 : 1)) % 2);
    for (int seat = 0; seat < 2; ++seat) {
      if (!soak && seat != lightSeat) continue;
      CardWalk walk(card, seat, SeedOf(card) + static_cast<unsigned>(seat), width, height, limits);
      const std::vector<std::string> failures = walk.Run();
      if (Tracing(1)) std::printf("%s: %d matches\n", walk.Where().c_str(), walk.Matches());
      if (const char* reason = KnownGapOf(card, walk.Opponent())) {
        std::printf("KNOWN GAP %s (seat %d against %s): %s%s\n", card.c_str(), seat + 1, walk.Opponent().c_str(),
                    reason,
                    failures.empty() ? " -- no step failed in this run: run the soak and take it off the list" : "");
        for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
        continue;
      }
      for (const std::string& f : failures) ADD_FAILURE() << f;
    }
  }
}

TEST(EveryLegalTurnByClicks, Laptop1280x720) { CheckEveryCard(1280, 720); }

TEST(EveryLegalTurnByClicks, PhonePortrait750x1334) { CheckEveryCard(750, 1334); }

}  // namespace
}  // namespace game
