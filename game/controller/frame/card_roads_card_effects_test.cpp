// The roads of the cards whose effects change the board by themselves or
// name no cell: every building lowered instead of a move, a charge banked or
// spent (the card word buttons), an opposing worker pulled into the cell the
// mover leaves (a tap on that worker before the target), lower opposing
// workers taken off the board at the end of the holder's turn, their cells
// raised. Each row plays a fixed opening by taps (the worker, the cells and
// pieces a person taps, the word buttons), frames stepped until input is
// free; after every text the history ends with it, the presented board, the
// player to move and the bridge's match are the rules engine's, and every
// piece stands on its cell's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/names/board_config.h"
#include "game/controller/actions/card_word_config.h"
#include "game/names/board_object_names.h"
#include "game/controller/actions/card_words.h"
#include "game/testing/computer_match_runner.h"
#include "game/testing/scene_driver.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadsTapFixture;

struct EffectRoad {
  std::string name;
  std::string card;
  std::vector<std::string> texts;
};

void PrintTo(const EffectRoad& c, std::ostream* os) { *os << c.name; }

class CardEffectRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<EffectRoad> {
 protected:
  // Where a piece does not stand on its cell's top, or empty.
  std::string PieceOffItsCell() {
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      for (const platform::Ref<Worker>& w : gm.Board().players[p].workers) {
        if (w == nullptr || std::abs(w->cellX) > 2 || std::abs(w->cellY) > 2) continue;
        const float top = gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(w->cellX, w->cellY)));
        if (std::abs(w->transform()->position().y - top) > 0.01f) {
          return "the piece of player " + std::to_string(p) + " on " +
                 testing::ControllerFixture::Cell(w->cellX, w->cellY) + " stands at " +
                 std::to_string(w->transform()->position().y) + ", its cell's top is " + std::to_string(top);
        }
      }
    }
    return {};
  }

  // Where the pieces of a cell's building do not show its level, or empty.
  std::string BuildingOffItsLevel() {
    const platform::Ref<platform::GameObject> board = platform::GameObject::Find(board_config::kBoardObjectName);
    if (board == nullptr) return "no board";
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        const int h = gm.Board().HeightAt(x, y);
        if (h == 4) continue;  // a dome's level below it is not shown apart
        const bool top = h == 0 || board->transform()->Find(config::PieceName(h, x, y)) != nullptr;
        const bool above = board->transform()->Find(config::PieceName(h + 1, x, y)) != nullptr;
        if (!top || above) {
          return "the building on " + testing::ControllerFixture::Cell(x, y) + " does not show level " +
                 std::to_string(h);
        }
      }
    }
    return {};
  }
};

TEST_P(CardEffectRoadsByTaps, EachTextByTaps) {
  const EffectRoad& c = GetParam();
  Begin(c.card, "");
  for (const std::string& t : c.texts) {
    ASSERT_TRUE(Settle()) << "input stays blocked before '" << t << "'";
    const std::vector<std::string> legal = fx.LegalTexts();
    std::string offered;
    for (const std::string& l : legal) offered += l + " ";
    ASSERT_NE(std::find(legal.begin(), legal.end(), t), legal.end()) << "'" << t << "' is not offered: " << offered;
    if (config::card_words::IsCardWord(t)) {
      // Its button is offered while the word is legal.
      const std::vector<std::string> words = card_words::OfferedCardWords(gm);
      EXPECT_NE(std::find(words.begin(), words.end(), t), words.end()) << t;
    }
    ASSERT_TRUE(Tappable(t)) << t;
    const std::size_t before = History().size();
    Perform(t);
    ASSERT_TRUE(Settle()) << "input stays blocked after '" << t << "'";
    if (History().size() == before) {
      Perform(t);
      ASSERT_TRUE(Settle()) << "input stays blocked after '" << t << "'";
    }
    const std::vector<std::string> h = History();
    ASSERT_EQ(h.size(), before + 1) << "'" << t << "' was not played";
    EXPECT_EQ(h.back(), t);
    ASSERT_EQ(Difference(), "") << "after '" << t << "'";
    ASSERT_EQ(PieceOffItsCell(), "") << "after '" << t << "'";
    ASSERT_EQ(BuildingOffItsLevel(), "") << "after '" << t << "'";
    // For a person's look at the board after each step.
    if (const char* keep = std::getenv("CARD_EFFECTS_PNG_DIR")) {
      const std::string name = c.name + "_" + std::to_string(h.size()) + ".png";
      const std::string png = fx.CaptureFrame(name);
      if (!png.empty()) {
        std::filesystem::copy_file(png, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CardEffectRoadsByTaps,
    ::testing::Values(
        // Every building lowered instead of the move, once per match: the
        // opposing worker on d3 comes down with its cell; the holder then
        // moves and builds as usual.
        EffectRoad{"PrismLowerAll",
                   "Prism",
                   {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3", "e4->d4", "blok:d3", "a1->b1", "blok:a1", "d4->d3",
                    "blok:d4", "lower all", "b1->b2", "blok:b1", "d3->d4"}},
        // A charge banked instead of the move (then a build by a worker the
        // person picks), banked again instead of the build, and two spent
        // after a move: the other worker takes the turn on.
        EffectRoad{"AbacusCountSaveSpend",
                   "Abacus",
                   {"c3", "a1", "e5", "e4", "count up", "blok:b4 using c3", "e4->e3", "blok:d4", "count up",
                    "save one", "e3->e2", "blok:d3", "c3->c2", "spend two", "a1->b1", "blok:a1", "e5->e4"}},
        // The opposing worker beside the mover is pulled into the cell it
        // leaves; later a move with a pull on offer is played without one.
        EffectRoad{"KilnPullAndDecline",
                   "Kiln",
                   {"c3", "a1", "d4", "e4", "c3->b4&d4=>c3", "blok:a5", "c3->c4", "blok:c3", "b4->b3", "blok:b4",
                    "c4->d4"}},
        // The holder's turn ends beside a lower opposing worker: that worker
        // leaves the board and its cell rises; the other player plays on
        // with one worker.
        EffectRoad{"SalamanderTurnEnd",
                   "Salamander",
                   {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3", "e4->d4", "blok:e4", "c2->c3", "blok:b3", "e5->d5",
                    "blok:e5"}}),
    [](const ::testing::TestParamInfo<EffectRoad>& i) { return i.param.name; });

class CardWordButtons : public RoadsTapFixture {};

// A word the rules engine does not offer (or offers another player) plays
// nothing and leaves the board as it was.
TEST_F(CardWordButtons, AWordNotOfferedPlaysNothing) {
  Begin("Abacus", "");
  for (const char* t : {"c3", "a1", "e5", "e4"}) {
    ASSERT_TRUE(Settle());
    Perform(t);
  }
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().size(), 4u);
  EXPECT_EQ(card_words::OfferedCardWords(gm), std::vector<std::string>{"count up"});
  const std::vector<std::string> before = History();
  EXPECT_FALSE(card_words::PlayCardWord(gm, "save one"));
  EXPECT_FALSE(card_words::PlayCardWord(gm, "lower all"));
  EXPECT_FALSE(card_words::PlayCardWord(gm, "c3->c2"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History(), before);
  EXPECT_EQ(Difference(), "");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

struct SeedRow {
  std::string card;
  unsigned seed;
  int plies;
  int special;  // at least this many of the card's own texts
};

void PrintTo(const SeedRow& r, std::ostream* os) { *os << r.card << " seed " << r.seed; }

class CardEffectRoadsBySeed : public RoadsTapFixture, public ::testing::WithParamInterface<SeedRow> {};

// Matches by taps with the card's own texts taken first where they are
// offered: every ply stays the rules engine's.
TEST_P(CardEffectRoadsBySeed, PlayThroughTheBoard) {
  const SeedRow& c = GetParam();
  const testing::RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  // A match may end earlier: then the rules engine and the controller agree
  // on who won.
  if (r.plies < c.plies) {
    const int winner = fx.match().GetSnapshot().Winner;
    ASSERT_TRUE(gm.Seats().isGameOver) << c.card << " stopped after " << r.plies << " plies with the match going on";
    ASSERT_GT(winner, 0) << c.card << ": the controller ended a match the rules engine goes on with";
    EXPECT_TRUE(ControllerFields::Board(gm).players.at(static_cast<std::size_t>(winner - 1)).won) << c.card;
  }
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << texts;
}

// The word buttons come up in every match (the lowering once per match),
// the pull in most; the crushing card's matches often end early by it (its
// holder takes the last opposing worker off), with both sides agreeing.
INSTANTIATE_TEST_SUITE_P(Seeds, CardEffectRoadsBySeed, ::testing::ValuesIn([] {
                           std::vector<SeedRow> rows;
                           for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 7u}) {
                             rows.push_back({"Prism", seed, 40, 1});
                             rows.push_back({"Abacus", seed, 40, 4});
                             rows.push_back({"Kiln", seed, 40, 2});
                             rows.push_back({"Salamander", seed, 40, 0});
                           }
                           return rows;
                         }()),
                         [](const ::testing::TestParamInfo<SeedRow>& i) {
                           return i.param.card + std::to_string(i.param.seed);
                         });

}  // namespace
}  // namespace game

namespace game {
namespace {

class CardWordButtonsInTheScene : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;

  platform::Ref<platform::GameObject> Button(std::string_view word) {
    for (std::size_t k = 0; k < std::size(config::card_words::kWords); ++k) {
      if (config::card_words::kWords[k] == word) {
        const platform::Ref<platform::GameObject> holder = platform::GameObject::Find("CardWordButtons");
        if (holder == nullptr) return nullptr;
        const platform::Ref<platform::Transform> t = holder->transform()->Find(std::string(config::card_words::kWordHints[k]));
        return t != nullptr ? t->gameObject() : nullptr;
      }
    }
    return nullptr;
  }
};

// In the match scene the word's button shows while the rules engine offers
// the word to the person on turn, a tap on it plays the word, and the
// buttons of words no longer offered hide.
TEST_F(CardWordButtonsInTheScene, ATapOnTheShownButtonPlaysTheWord) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Abacus", "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(5);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  // The holder plays first or second: a turn by taps brings it on.
  if (driver.gm().Board().players[static_cast<std::size_t>(driver.gm().Turn().currentPlayer)].cardName != "Abacus") {
    ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
  }
  platform::Engine::RunFrames(2);
  const platform::Ref<platform::GameObject> count = Button("count up");
  ASSERT_NE(count, nullptr);
  ASSERT_TRUE(count->activeSelf());
  ASSERT_NE(Button("save one"), nullptr);
  EXPECT_FALSE(Button("save one")->activeSelf());
  const std::size_t before = driver.History().size();
  ASSERT_TRUE(driver.TapInterface(count));
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  platform::Engine::RunFrames(2);
  ASSERT_EQ(driver.History().size(), before + 1);
  EXPECT_EQ(driver.History().back(), "count up");
  // Banked instead of the move: the build follows, or another charge.
  EXPECT_FALSE(count->activeSelf());
  const platform::Ref<platform::GameObject> save = Button("save one");
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->activeSelf());
  ASSERT_TRUE(driver.TapInterface(save));
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  platform::Engine::RunFrames(2);
  EXPECT_EQ(driver.History().back(), "save one");
  // The turn went on to the other player, who has no words.
  EXPECT_FALSE(save->activeSelf());
  EXPECT_NE(driver.gm().Board().players[static_cast<std::size_t>(driver.gm().Turn().currentPlayer)].cardName, "Abacus");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The computer holding the lowering card plays it through the frame loop:
// the word is played, the board follows, and the match goes on soundly
// (stopped a few plies after the lowering, or at a ply bound). Its searches
// run against the clock and may leave the word out of a match, so a few
// seeds are played until one has it.
TEST(CardWordsByTheComputer, TheLoweringIsPlayedAndTheBoardFollows) {
  testing::ComputerMatchOptions o;
  o.maxPlies = 60;
  o.secondsLimit = 60;
  o.enough = [](GameManager&, const std::vector<std::string>& history) {
    const auto at = std::find(history.begin(), history.end(), std::string(config::card_words::kLowerAll));
    return at != history.end() && history.end() - at > 3;
  };
  bool lowered = false;
  for (unsigned seed : {2u, 1u, 3u, 4u}) {
    const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(seed, "Prism", "", o);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(m.history.size()) + " plies in " +
                 std::to_string(m.frames) + " frames, last " + m.Last());
    EXPECT_EQ(m.failure, "");
    if (m.decided) {
      EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
    }
    lowered = std::find(m.history.begin(), m.history.end(), std::string(config::card_words::kLowerAll)) !=
              m.history.end();
    if (lowered || !m.failure.empty()) break;
  }
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(lowered) << "no match of the computer lowered the buildings";
#endif
}

}  // namespace
}  // namespace game
