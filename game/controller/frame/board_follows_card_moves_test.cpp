// The cards' special steps, played hot-seat by taps where things are drawn:
// after each one the board shows what the rules engine has (workers, levels,
// domes and the linked tokens), Chain's worker follows its jump from one
// token to the other, and one click on the undo bubble at its drawn place
// takes the turn back, on the board and in the rules engine alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/controller/analysis/ai_controller.h"
#include "game/board/player_hud.h"
#include "game/controller/controller_fields.h"
#include "game/controller/presentation_config.h"
#include "game/names/board_object_names.h"
#include "game/controller/frame/linked_tokens.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/power_cards.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using Cells = std::vector<std::pair<int, int>>;

// What the board shows: the level of every cell, the cells of each player's
// pieces and the cells of the token pieces.
struct Picture {
  std::vector<int> levels;
  std::vector<Cells> workers;
  Cells tokens;
  bool operator==(const Picture&) const = default;
};

class SpecialStepsByTaps : public testing::RoadsTapFixture {
 protected:
  // The token pieces drawn on the board, by cell.
  Cells DrawnTokens() {
    Cells cells;
    const float s = gm.Geometry().cellSize;
    for (const platform::Ref<platform::GameObject>& o :
         platform::GameObject::FindGameObjectsWithTag(config::kRaisedMarkerTag)) {
      const platform::Vector3 p = o->transform()->position();
      cells.emplace_back(static_cast<int>(std::lround(p.x / s)), static_cast<int>(std::lround(p.z / s)));
    }
    std::sort(cells.begin(), cells.end());
    return cells;
  }

  Cells EngineTokens(int player) {
    Cells cells;
    for (const Vector2& c : linked_tokens::EngineCells(gm, player))
      cells.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
    std::sort(cells.begin(), cells.end());
    return cells;
  }

  // Where the linked tokens drawn, or the board's linked cells, differ from
  // the rules engine's tokens; empty where they agree.
  std::string TokenDifference() {
    Cells all;
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      const Cells engine = EngineTokens(static_cast<int>(p));
      Cells listed;
      for (const Vector2& c : gm.Markers().linkedCellLists[p])
        listed.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
      std::sort(listed.begin(), listed.end());
      // The linked cells are the pair of tokens, none while one stands.
      const bool pair = engine.size() == 2;
      if ((pair && listed != engine) || (!pair && !engine.empty() && !listed.empty()))
        return "player " + std::to_string(p) + "'s linked cells";
      all.insert(all.end(), engine.begin(), engine.end());
    }
    std::sort(all.begin(), all.end());
    if (DrawnTokens() != all) {
      return "the token pieces stand on " + std::to_string(DrawnTokens().size()) + " cells, the rules have " +
             std::to_string(all.size()) + " tokens";
    }
    return {};
  }

  // Where a piece does not stand on its cell's top (its jump not finished,
  // or left halfway); empty where every piece does.
  std::string PieceOffItsCell() {
    const float s = gm.Geometry().cellSize;
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      for (const platform::Ref<Worker>& w : gm.Board().players[p].workers) {
        if (w == nullptr || std::abs(w->cellX) > 2 || std::abs(w->cellY) > 2) continue;
        const platform::Vector3 at = w->transform()->position();
        if (std::abs(at.x - s * static_cast<float>(w->cellX)) > 0.01f ||
            std::abs(at.z - s * static_cast<float>(w->cellY)) > 0.01f)
          return "player " + std::to_string(p) + "'s piece on " + testing::ControllerFixture::Cell(w->cellX, w->cellY) +
                 " stands elsewhere";
      }
    }
    return {};
  }

  Picture Shown() {
    Picture p;
    for (int x = -2; x <= 2; ++x)
      for (int y = -2; y <= 2; ++y) p.levels.push_back(gm.Board().HeightAt(x, y));
    for (const PlayerState& player : gm.Board().players) {
      Cells cells;
      for (const platform::Ref<Worker>& w : player.workers)
        if (w != nullptr) cells.emplace_back(w->cellX, w->cellY);
      std::sort(cells.begin(), cells.end());
      p.workers.push_back(cells);
    }
    p.tokens = DrawnTokens();
    return p;
  }

  // Frames until input is free, the turn's count-down bubble left showing
  // (Settle counts it down, which hands the turn on).
  bool SettleKeepingTheBubble() {
    platform::Engine::RunFrames(2);
    for (int f = 0; f < 600; ++f) {
      if (!gm.IsInputBlocked(true)) return true;
      platform::Engine::Step();
    }
    return false;
  }

  // A person's click on the undo bubble of the panel on turn, at its drawn
  // middle: false where none is drawn.
  bool ClickUndoBubble() {
    auto* hud = dynamic_cast<PlayerHud*>(gm.Support().hud.get());
    if (hud == nullptr) return false;
    const platform::Ref<platform::GameObject> bubble = hud->BubbleObject(hud->activePanelIndex);
    auto* rect = bubble != nullptr ? dynamic_cast<platform::RectTransform*>(bubble->transform().get()) : nullptr;
    if (rect == nullptr || !bubble->activeInHierarchy()) return false;
    platform::Vector3 c[4];
    rect->GetWorldCorners(c);
    fx.TapScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    return true;
  }

  // The match as the scene has it: the hint column with the card's
  // controls, the undo on the turn bubbles, and the computer's controller,
  // which keeps the board of the turn's start that an undo puts back.
  void Open(const std::string& card) {
    Begin(card, "");
    platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
    if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    scenes::BuildHintPanel(canvas, gm);
    if (auto* hud = dynamic_cast<PlayerHud*>(gm.Support().hud.get())) scenes::WireBubbleUndo(*hud);
    ControllerFields::Support(gm).aiController = gm.gameObject()->AddComponent<AIController>();
  }

  // Whether the text is the card's own step for the player to move: a shape
  // the plain rules do not have or refuse here, a worker brought in, or a
  // step after the player's build in the same turn.
  bool OwnStep(const match::GameSnapshot& position, const std::string& t, bool afterOwnBuild) {
    if (t == "resign" || t == "pass" || t == "done" || !Tappable(t)) return false;
    if (!testing::PlainShape(t) || !PlainAllows(position, t)) return true;
    if (t.size() == 2) return gm.Turn().placedWorkers >= gm.Seats().totalWorkers;
    return afterOwnBuild;
  }
};

// Chain: the tokens are set by taps on marked cells after the build; a move
// onto one carries the worker on to the other, and the piece follows the
// jump. After every step the pieces, the levels and the token pieces are
// the rules engine's.
TEST_F(SpecialStepsByTaps, ChainsWorkerFollowsTheJumpToTheOtherToken) {
  Begin("Chain", "");
  std::mt19937 random(5);
  RoadResult out;
  int jumps = 0, tokens = 0;
  prefer = [&](const std::string& t) {
    if (t.starts_with("tokn:")) return true;
    if (t.size() < 6 || t.substr(2, 2) != "->") return false;
    const testing::RoadCell to = testing::CellOf(t.substr(4, 2));
    const Cells linked = EngineTokens(0);
    return linked.size() == 2 && std::find(linked.begin(), linked.end(), std::pair{to.x, to.y}) != linked.end();
  };
  for (int ply = 0; ply < 80 && jumps < 2; ++ply) {
    const std::size_t before = History().size();
    const Cells linked = EngineTokens(0);
    const int mover = fx.match().GetSnapshot().CurrentPlayer - 1;
    if (!Ply(random, out)) break;
    ASSERT_EQ(TokenDifference(), "") << "after '" << History().back() << "'";
    ASSERT_EQ(PieceOffItsCell(), "") << "after '" << History().back() << "'";
    const std::vector<std::string> played = History();
    for (std::size_t k = before; k < played.size(); ++k) {
      const std::string& t = played[k];
      tokens += t.starts_with("tokn:") ? 1 : 0;
      // "c4->b3,b3=>d3": onto the token on b3, on to the other on d3.
      if (t.size() != 13 || t.substr(2, 2) != "->" || t.substr(6, 3) != "," + t.substr(4, 2) || t.substr(9, 2) != "=>")
        continue;
      ASSERT_EQ(linked.size(), 2u) << t;
      const testing::RoadCell on = testing::CellOf(t.substr(4, 2)), to = testing::CellOf(t.substr(11, 2));
      EXPECT_NE(std::find(linked.begin(), linked.end(), std::pair{on.x, on.y}), linked.end()) << t;
      EXPECT_NE(std::find(linked.begin(), linked.end(), std::pair{to.x, to.y}), linked.end()) << t;
      // The piece stands on the other token (Ply has compared every piece
      // with the rules engine's workers).
      EXPECT_NE(WorkerOn(mover, to), kNone) << t;
      ++jumps;
    }
  }
  EXPECT_EQ(out.broken, "");
  EXPECT_GE(tokens, 2);
  EXPECT_GE(jumps, 1) << "no move onto a linked token in " << out.plies << " plies";
}

// Drill's turn: the move, the build, a move of an opposing worker and a
// build beside it. At the start of the next player's turn, untouched, a
// click on each undo bubble drawn leaves the board the rules engine's and
// takes nothing back; the match then goes on by taps. A few such turns a
// seed.
class UndoAfterAnOpposingMove : public SpecialStepsByTaps, public ::testing::WithParamInterface<unsigned> {};

TEST_P(UndoAfterAnOpposingMove, AtTheNextTurnsStartLeavesTheBoardTheRulesOne) {
  Open("Drill");
  std::mt19937 random(GetParam());
  RoadResult out;
  prefer = [this](const std::string& t) {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    if (s.CurrentPlayer != 1 || t.size() != 6 || t.substr(2, 2) != "->") return false;
    const int owner = s.CellAt(t[0] - 'a', t[1] - '1').WorkerOwner;
    return owner > 0 && owner != s.CurrentPlayer;
  };
  int undone = 0;
  bool movedOther = false;
  for (int ply = 0; ply < 80 && undone < 3; ++ply) {
    const match::GameSnapshot before = fx.match().GetSnapshot();
    const std::size_t from = History().size();
    if (!Ply(random, out)) break;
    const std::vector<std::string> history = History();
    for (std::size_t k = from; k < history.size() && before.CurrentPlayer == 1; ++k) {
      const std::string& t = history[k];
      movedOther = movedOther || (t.size() == 6 && t.substr(2, 2) == "->" &&
                                  before.CellAt(t[0] - 'a', t[1] - '1').WorkerOwner > 1);
    }
    if (!movedOther || gm.Seats().isGameOver || fx.match().GetSnapshot().CurrentPlayer != 2) continue;
    movedOther = false;
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Difference(), "") << "after Drill's turn";
    const Picture shown = Shown();
    auto* hud = dynamic_cast<PlayerHud*>(gm.Support().hud.get());
    ASSERT_NE(hud, nullptr);
    for (int panel = 0; panel < 2; ++panel) {
      const platform::Ref<platform::GameObject> bubble = hud->BubbleObject(panel);
      auto* rect = bubble != nullptr ? dynamic_cast<platform::RectTransform*>(bubble->transform().get()) : nullptr;
      if (rect == nullptr || !bubble->activeInHierarchy()) continue;
      platform::Vector3 c[4];
      rect->GetWorldCorners(c);
      fx.TapScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
      ASSERT_TRUE(Settle());
      EXPECT_EQ(Difference(), "") << "a click on bubble " << panel << " after Drill's turn";
    }
    EXPECT_TRUE(Shown() == shown) << "the untouched turn's undo changed the board";
    EXPECT_EQ(History(), history);
    ++undone;
  }
  EXPECT_EQ(out.broken, "");
  EXPECT_GE(undone, 3) << "Drill moved an opposing worker in fewer than three turns in " << out.plies << " plies";
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoAfterAnOpposingMove, ::testing::Values(3u, 5u, 8u, 11u));

struct UndoCase {
  std::string card;
  unsigned seed;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.card; }

class UndoOfASpecialStep : public SpecialStepsByTaps, public ::testing::WithParamInterface<UndoCase> {};

// The card's holder (the first seat) plays a special step by taps. Where
// its turn goes on, one click on the undo bubble takes the turn back: the
// history, the pieces, the levels and the tokens are those of the turn's
// start, and the board is the rules engine's. Where the step ends the turn,
// the turn is over and the next player's bubble has nothing to take back.
TEST_P(UndoOfASpecialStep, OneClickOnTheBubbleTakesItBack) {
  const UndoCase& c = GetParam();
  Open(c.card);
  std::mt19937 random(c.seed);
  RoadResult out;
  std::size_t turnStart = 0;
  Picture startPicture;
  int lastMover = -1;
  std::string taken;
  for (int ply = 0; ply < 60 && taken.empty(); ++ply) {
    ASSERT_TRUE(Settle());
    if (gm.Seats().isGameOver) break;
    const match::GameSnapshot position = fx.match().GetSnapshot();
    const int mover = position.CurrentPlayer - 1;
    const std::vector<std::string> history = History();
    if (mover != lastMover) {
      turnStart = history.size();
      startPicture = Shown();
      lastMover = mover;
    }
    const bool placed = gm.Turn().placedWorkers >= gm.Seats().totalWorkers;
    const bool afterOwnBuild = history.size() > turnStart && IsBuildText(history.back());
    std::vector<std::string> own;
    if (mover == 0 && placed) {
      for (const std::string& t : fx.LegalTexts())
        if (OwnStep(position, t, afterOwnBuild)) own.push_back(t);
    }
    if (own.empty()) {
      // A plain step on the way.
      prefer = [](const std::string& t) { return testing::PlainShape(t); };
      ASSERT_TRUE(Ply(random, out)) << out.broken;
      continue;
    }
    taken = own[random() % own.size()];
    const std::size_t before = history.size();
    Perform(taken);
    ASSERT_TRUE(SettleKeepingTheBubble()) << taken;
    if (History().size() == before) {
      Perform(taken);
      ASSERT_TRUE(SettleKeepingTheBubble()) << taken;
    }
    ASSERT_GT(History().size(), before) << c.card << ": the taps did not play '" << taken << "'";
    // A walk of several steps that the taps leave after its first one (a
    // gap of the clicks checked elsewhere) is taken back all the same.
    taken = History()[before];
    ASSERT_EQ(Difference(), "") << c.card << " after '" << taken << "'";
    ASSERT_EQ(TokenDifference(), "") << c.card << " after '" << taken << "'";
  }
  // A card whose power is no step of its own (a rule on moves, builds or
  // wins) has nothing to take back.
  if (taken.empty()) {
    std::printf("%s: no special step in the walk\n", c.card.c_str());
    return;
  }
  // A step that decides the match, or ends the turn, is not taken back: the
  // undo takes back the turn under way, and the next player's is untouched.
  if (gm.Seats().isGameOver || fx.match().GetSnapshot().CurrentPlayer != 1) {
    std::printf("%s: '%s' %s\n", c.card.c_str(), taken.c_str(),
                gm.Seats().isGameOver ? "decided the match" : "ended the turn");
    return;
  }
  const std::size_t played = History().size();
  ASSERT_TRUE(ClickUndoBubble()) << c.card << ": no undo bubble drawn after '" << taken << "'";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().size(), turnStart) << c.card << ": '" << taken << "' was not taken back (" << played << " steps)";
  EXPECT_EQ(Difference(), "") << c.card;
  EXPECT_EQ(TokenDifference(), "") << c.card;
  EXPECT_TRUE(Shown() == startPicture) << c.card << ": the board is not the turn's start";
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1) << c.card;
}

// Every card: a walk of its own seed each.
std::vector<UndoCase> EveryCard() {
  std::vector<UndoCase> cases;
  for (const std::string& card : testing::AllPowerCards()) {
    unsigned seed = 7u;
    for (const char ch : card) seed = seed * 31u + static_cast<unsigned char>(ch);
    cases.push_back({card, seed});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cards, UndoOfASpecialStep, ::testing::ValuesIn(EveryCard()),
                         [](const ::testing::TestParamInfo<UndoCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
