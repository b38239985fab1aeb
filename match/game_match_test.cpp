#include "match/game_match.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <set>
#include <thread>
#include <limits>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "rules/actions/game_action.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "match/match_texts.h"

namespace match {
namespace {

class GameMatchTest : public ::testing::Test {
 protected:
  GameMatchTest() { rules::GameState::SetVerbose(false); }
  GameSnapshot Start(std::optional<std::string> p1 = std::nullopt,
                     std::optional<std::string> p2 = std::nullopt) {
    return match_.NewGame(&AgentKind::Kind0(), &AiLevel::Level(3), -1, 0, p1, p2, -1.0, -1.0);
  }
  // Plays the first legal move n times.
  void PlayFirst(int n) {
    for (int i = 0; i < n; ++i) match_.PlayMove(match_.GetLegalMoveTexts().at(0).Text);
  }
  classlib::LogCapture log_;
  GameMatch match_;
};

TEST_F(GameMatchTest, NewGameStartsInPlacementWithoutPowers) {
  GameSnapshot s = Start();
  EXPECT_TRUE(match_.PowerNames().empty());
  EXPECT_EQ(s.CurrentPlayer, 1);
  EXPECT_EQ(s.Winner, 0);
  EXPECT_EQ(s.Width(), 5);
  EXPECT_EQ(s.Height(), 5);
  ASSERT_EQ(s.Workers->size(), 3u);
  EXPECT_TRUE((*s.Workers)[0].empty());
  ASSERT_FALSE((*s.Workers)[1].empty());
  const WorkerView& w = (*s.Workers)[1][0];
  EXPECT_EQ(w.X, -1);
  EXPECT_EQ(w.Y, -1);
  EXPECT_EQ(w.Text, "");
  EXPECT_TRUE(w.IsFirst);
  EXPECT_FALSE((*s.Workers)[1][1].IsFirst);
  EXPECT_EQ(s.PowerNames->size(), 3u);
  EXPECT_FALSE((*s.PowerNames)[0].has_value());
  EXPECT_EQ(match_.GetLegalMoveTexts().size(), 25u);
}

// An action of a code the rules do not know: applying it fails.
class UnknownAction : public rules::FixedTextAction {
 public:
  UnknownAction() : FixedTextAction(77) {}
  int ActionCode() const override { return 1027; }
};

// An agent whose look-ahead, on its own copy of the position, meets an action
// that fails while it is applied.
class FailingSearchAgent : public MatchAgent {
 public:
  classlib::JsonObject DefaultSettings() const override { return {}; }
  void ApplySettings(const classlib::JsonObject&) override {}
  std::string ChooseMove(SearchMonitor*, rules::GameState& state, const rules::GameState*) override {
    rules::GameState copy(state);
    copy.PlayMoveAt(0);
    const UnknownAction bad;
    copy.PlayAction(0, bad);
    return copy.MoveText(0);
  }
  std::vector<std::optional<RootMoveRecord>> RootChildren() const override { return {}; }
};

TEST_F(GameMatchTest, AnActionFailingInTheAgentsSearchIsReportedAndTheMatchStaysAsItWas) {
  Start();
  PlayFirst(4);
  const GameSnapshot before = match_.GetSnapshot();
  const std::vector<std::string> history = match_.GetHistoryCopy();
  const std::vector<LegalMoveText> legal = match_.GetLegalMoveTexts();
  match_.ReplaceAgent(std::make_unique<FailingSearchAgent>());

  // The agent requests answer nothing and log the failure by kind.
  EXPECT_FALSE(match_.RequestAgentMove().has_value());
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error,
                            "agent move failed: ActionFailedError: an action failed while it was applied: "));
  EXPECT_TRUE(match_.RequestAgentMoveDetailed().empty());
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "ranked agent move failed: ActionFailedError: "));
  // Self-play stops at the failure without playing anything.
  EXPECT_THROW(SelfPlayHarness::PlayOut(match_), classlib::InvalidOperationError);

  EXPECT_TRUE(match_.GetSnapshot().SameContent(before));
  EXPECT_EQ(match_.GetHistoryCopy(), history);
  ASSERT_EQ(match_.GetLegalMoveTexts().size(), legal.size());
  // And the match goes on.
  match_.PlayMove(legal.at(0).Text);
  EXPECT_EQ(match_.GetHistoryCopy().size(), history.size() + 1);
}

TEST_F(GameMatchTest, LegalMoveTextsOfNoGameAreEmptyAndTheReasonIsLogged) {
  GameMatch fresh;
  EXPECT_TRUE(fresh.GetLegalMoveTexts().empty());
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "listing the legal moves failed: NullReferenceError: "));
}

TEST_F(GameMatchTest, PowerTextsShowEachPlayersPowerState) {
  // Tide's text says whether its once-per-game power is used; Termite's
  // counts the workers it may still add. Neither is the fixed description.
  GameSnapshot s = Start("Tide", "Termite");
  ASSERT_EQ(s.PowerTexts->size(), 3u);
  EXPECT_FALSE((*s.PowerTexts)[0].has_value());
  EXPECT_EQ((*s.PowerTexts)[1], std::optional<std::string>("power ready"));
  EXPECT_EQ((*s.PowerTexts)[2], std::optional<std::string>("workers to place: 2"));
  EXPECT_NE((*s.PowerTexts)[1], std::optional<std::string>(rules::PowerDefinition::ByName("Tide").Text()));
}

TEST_F(GameMatchTest, TheMoveThatReachesThePlyLimitShowsTheResultAtOnce) {
  // The snapshot of the play that reaches the limit carries the result; it
  // once showed no result until one more move had been played.
  Start();
  for (const char* cell : {"c3", "a1", "e5", "e4"}) match_.PlayMove(cell);
  match_.CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - 1);
  const GameSnapshot before = match_.GetSnapshot();
  EXPECT_EQ(before.Winner, 0);
  const GameSnapshot after = match_.PlayMove(match_.GetLegalMoveTexts().at(0).Text);
  EXPECT_EQ(after.Winner, rules::GameBase::kPlyLimitReached);
  EXPECT_EQ(after.StatusText, "ply limit reached");
  EXPECT_TRUE(match_.CurrentState()->IsGameOver());
}

// Once a worker has climbed to the top the game is decided: a build next to
// the winning worker, a preview of it and a resignation are refused, nothing
// is listed as legal (by the match or by its rules state), and a replay or a
// saved match that goes on past the end is refused; undo still works.
TEST_F(GameMatchTest, ADecidedGameStaysDecided) {
  std::mt19937 random(7);
  int won = 0;
  for (int game = 0; game < 40 && won < 3; ++game) {
    Start();
    for (int ply = 0; ply < 400 && !match_.CurrentState()->IsGameOver(); ++ply) {
      const std::vector<LegalMoveText> moves = match_.GetLegalMoveTexts();
      ASSERT_FALSE(moves.empty());
      match_.PlayMove(moves[random() % moves.size()].Text);
    }
    const GameSnapshot end = match_.GetSnapshot();
    if (end.Winner <= 0) continue;
    const std::vector<std::string> history = match_.GetHistoryCopy();
    // A climb ("c3->d3"), not the other player's resignation.
    const std::string& climb = history.back();
    if (climb.size() != 6 || climb.substr(2, 2) != "->") continue;
    ++won;
    EXPECT_TRUE(match_.GetLegalMoveTexts().empty());
    EXPECT_TRUE(match_.CurrentState()->LegalActions().empty());
    // The builds the climbing worker would make if the turn went on.
    std::vector<std::string> offered{"resign"};
    for (int dc = -1; dc <= 1; ++dc) {
      for (int dr = -1; dr <= 1; ++dr) {
        const char column = static_cast<char>(climb[4] + dc);
        const char row = static_cast<char>(climb[5] + dr);
        if ((dc == 0 && dr == 0) || column < 'a' || column > 'e' || row < '1' || row > '5') continue;
        for (const char* kind : {"blok:", "dome:"}) offered.push_back(kind + std::string{column, row});
      }
    }
    for (const std::string& move : offered) {
      EXPECT_FALSE(match_.IsLegal(move)) << move;
      for (auto call : {&GameMatch::PlayMove, &GameMatch::PreviewMove}) {
        try {
          (match_.*call)(move);
          ADD_FAILURE() << move << " was accepted after the end";
        } catch (const classlib::InvalidOperationError& e) {
          EXPECT_EQ(std::string(e.what()), kGameOverText);
        }
      }
    }
    EXPECT_EQ(match_.GetHistoryCopy(), history);
    EXPECT_EQ(match_.GetSnapshot().Winner, end.Winner);
    std::vector<std::string> longer = history;
    longer.push_back(offered.back());
    EXPECT_THROW(match_.ReplayMoves(longer), classlib::InvalidOperationError);
    EXPECT_EQ(match_.GetHistoryCopy(), history);
    std::string saved = match_.ToJson();
    const std::size_t list = saved.find("\"history\":");
    ASSERT_NE(list, std::string::npos);
    saved.insert(saved.find(']', list), ",\"" + offered.back() + "\"");
    GameMatch loaded;
    EXPECT_THROW(loaded.FromJson(saved), classlib::InvalidOperationError);
    EXPECT_EQ(match_.Undo().Winner, 0);
    EXPECT_FALSE(match_.GetLegalMoveTexts().empty());
    EXPECT_EQ(match_.Redo().Winner, end.Winner);
  }
  EXPECT_EQ(won, 3);
}

TEST_F(GameMatchTest, MoveHintsCompleteTheEnteredMoveAndABadTextChangesNothing) {
  Start();
  for (const char* cell : {"c3", "a1", "e5", "e4"}) match_.PlayMove(cell);
  std::vector<std::string> legal;
  for (const LegalMoveText& m : match_.GetLegalMoveTexts()) legal.push_back(m.Text);
  rules::MoveHintLists hints = match_.GetMoveHints(1, "c3");
  ASSERT_FALSE(hints.Completing.empty());
  for (const std::string& hint : hints.Completing) {
    std::string text = "c3" + hint;
    EXPECT_NE(std::find(legal.begin(), legal.end(), text), legal.end()) << text;
  }
  EXPECT_THROW(match_.GetMoveHints(1, "z9"), classlib::KeyNotFoundError);
  std::vector<std::string> after;
  for (const LegalMoveText& m : match_.GetLegalMoveTexts()) after.push_back(m.Text);
  EXPECT_EQ(after, legal);
}

TEST_F(GameMatchTest, OnlyTheSecondPowerEmptyTakesTheFirstRegistryPower) {
  const std::string first = rules::PowerDefinition::All()[0]->Name();
  Start(first, "");
  ASSERT_EQ(match_.PowerNames().size(), 2u);
  EXPECT_EQ(match_.PowerNames()[1], first);
}

TEST_F(GameMatchTest, ARefusedNewGameLeavesTheMatchAlone) {
  Start();
  PlayFirst(2);
  const std::string saved = match_.ToJson();
  EXPECT_THROW(match_.NewGame(&AgentKind::Kind1(), nullptr, 2, 0, "No such power", std::nullopt,
                              150.0, 1.0),
               classlib::Error);
  EXPECT_THROW(match_.NewGame(nullptr, nullptr, 2, 0, std::nullopt, std::nullopt, 150.0, 1.0),
               classlib::NullReferenceError);
  EXPECT_EQ(match_.ToJson(), saved);
  EXPECT_EQ(match_.GetHistoryCopy().size(), 2u);
}

TEST_F(GameMatchTest, PlayUndoRedoKeepTheInvariant) {
  Start();
  PlayFirst(6);
  GameSnapshot before = match_.GetSnapshot();
  const std::vector<std::string> history = match_.GetHistoryCopy();
  match_.Undo();
  EXPECT_EQ(match_.GetHistoryCopy().size(), 5u);
  EXPECT_EQ(match_.RedoList().size(), 1u);
  GameSnapshot redone = match_.Redo();
  EXPECT_TRUE(redone.SameContent(before));
  EXPECT_EQ(match_.GetHistoryCopy(), history);
  EXPECT_TRUE(match_.RedoList().empty());
}

TEST_F(GameMatchTest, UndoThenRedoRestoresTheSnapshotAnywhereInAGame) {
  std::mt19937 random(4242);
  for (int game = 0; game < 4; ++game) {
    Start();
    while (match_.GetSnapshot().Winner == 0) {
      const auto legal = match_.GetLegalMoveTexts();
      match_.PlayMove(legal[random() % legal.size()].Text);
      if (random() % 4 != 0) continue;
      const GameSnapshot before = match_.GetSnapshot();
      std::vector<std::string> texts;
      for (const auto& t : match_.GetLegalMoveTexts()) texts.push_back(t.Text);
      const int steps = 1 + static_cast<int>(random() % 5);
      for (int i = 0; i < steps; ++i) match_.Undo();
      for (int i = 0; i < steps; ++i) match_.Redo();
      ASSERT_TRUE(match_.GetSnapshot().SameContent(before));
      EXPECT_EQ(match_.GetSnapshot().TurnCount, before.TurnCount);
      std::vector<std::string> after;
      for (const auto& t : match_.GetLegalMoveTexts()) after.push_back(t.Text);
      EXPECT_EQ(after, texts);
    }
  }
}

TEST_F(GameMatchTest, UndoAndRedoOnEmptyListsChangeNothing) {
  GameSnapshot start = Start();
  EXPECT_TRUE(match_.Undo().SameContent(start));
  EXPECT_TRUE(match_.Redo().SameContent(start));
  EXPECT_TRUE(match_.GetHistoryCopy().empty());
}

TEST_F(GameMatchTest, RedoOfATextNoLongerLegalRaisesAndDropsIt) {
  Start();
  match_.PlayMove("a1");
  match_.Undo();
  match_.PlayMove("b1");  // the placement target of the undone move is still free
  match_.PlayMove("a1");  // now a1 is taken
  EXPECT_THROW(match_.Redo(), classlib::NotSupportedError);
  EXPECT_TRUE(match_.RedoList().empty());
  EXPECT_EQ(match_.GetHistoryCopy().size(), 2u);
}

TEST_F(GameMatchTest, IllegalMoveMessageAndNothingChanges) {
  const std::string plain = rules::PowerDefinition::All()[0]->Name();
  Start(plain, plain);
  match_.PlayMove("a1");
  match_.PlayMove("b1");
  GameSnapshot before = match_.GetSnapshot();
  try {
    match_.PlayMove("zz");
    FAIL() << "no error";
  } catch (const classlib::NotSupportedError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind(std::string(GameMatch::kIllegalMoveLead), 0), 0u);
    EXPECT_NE(m.find("zz"), std::string::npos);
    const std::string tail = std::string(GameMatch::kPowersLead) + " " + plain + " " + plain +
                             std::string(GameMatch::kHistoryLead) + "a1 b1 ";
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
  }
  EXPECT_TRUE(match_.GetSnapshot().SameContent(before));
  EXPECT_EQ(match_.GetHistoryCopy().size(), 2u);
}

TEST_F(GameMatchTest, PreviewLeavesTheMatchAlone) {
  Start();
  GameSnapshot before = match_.GetSnapshot();
  GameSnapshot preview = match_.PreviewMove("c3");
  EXPECT_EQ(preview.CellAt(2, 2).WorkerOwner, 1);
  EXPECT_THROW(match_.PreviewMove("q9"), classlib::NotSupportedError);
  EXPECT_TRUE(match_.GetSnapshot().SameContent(before));
  EXPECT_TRUE(match_.GetHistoryCopy().empty());
}

TEST_F(GameMatchTest, ReplayStopsAtAnIllegalTextAndPutsTheMatchBack) {
  Start();
  PlayFirst(3);
  GameSnapshot before = match_.GetSnapshot();
  const auto history = match_.GetHistoryCopy();
  EXPECT_THROW(match_.ReplayMoves({"e5", "e5"}), classlib::NotSupportedError);
  EXPECT_EQ(match_.GetHistoryCopy(), history);
  EXPECT_TRUE(match_.GetSnapshot().SameContent(before));
  GameSnapshot replayed = match_.ReplayMoves({"e5", "d5"});
  EXPECT_EQ(match_.GetHistoryCopy(), (std::vector<std::string>{"e5", "d5"}));
  EXPECT_EQ(replayed.CellAt(4, 4).WorkerOwner, 1);
}

TEST_F(GameMatchTest, UndoTurnTakesBackTheLastTurn) {
  Start();
  PlayFirst(4);  // the four placements
  const GameSnapshot turnStart = match_.GetSnapshot();
  const int turn = turnStart.TurnCount;
  PlayFirst(2);  // a move and a build
  ASSERT_NE(match_.GetSnapshot().TurnCount, turn);
  GameSnapshot back = match_.UndoTurn();
  EXPECT_EQ(back.TurnCount, turn);
  EXPECT_TRUE(back.SameContent(turnStart));
  EXPECT_EQ(match_.GetHistoryCopy().size(), 4u);
}

TEST_F(GameMatchTest, SnapshotsAreIndependentOfLaterMoves) {
  Start();
  GameSnapshot s = match_.GetSnapshot();
  match_.PlayMove("c3");
  EXPECT_EQ(s.CellAt(2, 2).WorkerOwner, 0);
  EXPECT_EQ(s.CellAt(2, 2).WorkerSlot, -1);
  EXPECT_EQ(match_.GetSnapshot().CellAt(2, 2).WorkerOwner, 1);
  EXPECT_EQ(match_.GetSnapshot().CellAt(2, 2).Name, "c3");
}

TEST_F(GameMatchTest, SnapshotEqualityIsIdentityButContentCompares) {
  Start();
  GameSnapshot a = match_.GetSnapshot();
  GameSnapshot b = match_.GetSnapshot();
  GameSnapshot copy = a;
  EXPECT_TRUE(a.Equals(copy));
  EXPECT_EQ(a.GetHashCode(), copy.GetHashCode());
  EXPECT_FALSE(a.Equals(b));
  EXPECT_TRUE(a.SameContent(b));
}

TEST_F(GameMatchTest, OperationsBeforeNewGame) {
  EXPECT_THROW(match_.GetSnapshot(), classlib::NullReferenceError);
  EXPECT_THROW(match_.PlayMove("a1"), classlib::NullReferenceError);
  EXPECT_THROW(match_.Undo(), classlib::NullReferenceError);
  EXPECT_TRUE(match_.GetLegalMoveTexts().empty());
  EXPECT_FALSE(match_.RequestAgentMove().has_value());
  EXPECT_TRUE(match_.RequestAgentMoveDetailed().empty());
  EXPECT_THROW(match_.SetupAgent(nullptr, nullptr, 1, 0, 1.0), classlib::NullReferenceError);
}

TEST_F(GameMatchTest, LegalMoveKindsNameTheActionTypes) {
  Start();
  EXPECT_EQ(match_.GetLegalMoveTexts().front().Kind, "PlaceWorkerAction");
  PlayFirst(4);
  bool move = false;
  for (const auto& m : match_.GetLegalMoveTexts()) move = move || m.Kind == "MoveAction";
  EXPECT_TRUE(move);
}

struct SpeedCase {
  double deviceSpeed;
  int level;
  double expectedTime;
};

class SpeedFactorTest : public GameMatchTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedFactorTest, LevelTimeIsScaledByTheDeviceSpeed) {
  const SpeedCase c = GetParam();
  match_.NewGame(&AgentKind::Kind0(), &AiLevel::Level(c.level), -1, 0, std::nullopt, std::nullopt,
                 c.deviceSpeed, -1.0);
  EXPECT_DOUBLE_EQ(match_.AgentTime(), c.expectedTime);
  EXPECT_TRUE(std::isfinite(match_.SpeedFactor()));
  EXPECT_GT(match_.SpeedFactor(), 0.0);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedFactorTest,
    ::testing::Values(SpeedCase{600, 7, 1.5}, SpeedCase{-1, 7, 3.0}, SpeedCase{0, 7, 3.0},
                      SpeedCase{150, 6, 1.0}, SpeedCase{150, 5, -1.0},
                      // Real measurements are used as measured: a fast desktop
                      // (5,600 moves per second) and a slow device.
                      SpeedCase{5600, 7, 3.0 * 300 / 5600}, SpeedCase{30000, 7, 3.0 * 300 / 30000},
                      SpeedCase{6, 6, 0.5 * 300 / 6},
                      // Unmeasured or broken rates keep the level's time.
                      SpeedCase{kNaN, 7, 3.0}, SpeedCase{-kInf, 6, 0.5},
                      // A very fast or very slow device stays within the factor bounds.
                      SpeedCase{kInf, 7, 3.0},
                      SpeedCase{1e9, 6, 0.5 * GameMatch::kMinSpeedFactor},
                      SpeedCase{1e-9, 6, 0.5 * GameMatch::kMaxSpeedFactor}));

TEST_F(GameMatchTest, WithoutALevelTheAgentTimeIsUnscaled) {
  match_.NewGame(&AgentKind::Kind1(), nullptr, 3, 0, std::nullopt, std::nullopt, 150.0, 0.25);
  EXPECT_DOUBLE_EQ(match_.AgentTime(), 0.25);
  EXPECT_EQ(match_.MaxDepth(), 3);
  EXPECT_EQ(match_.Randomness(), 0);
}

TEST_F(GameMatchTest, PowerHelpers) {
  const std::vector<std::string> three{"a", "b", "c"};
  EXPECT_EQ(match_.CheckPowerCombination(&three), std::string(GameMatch::kTooManyPowers));
  EXPECT_THROW(match_.CheckPowerCombination(nullptr), classlib::NullReferenceError);
  EXPECT_FALSE(match_.GetPowerInfo("no such power").has_value());
  const std::string first = rules::PowerDefinition::All()[0]->Name();
  ASSERT_TRUE(match_.GetPowerInfo(first).has_value());
  EXPECT_EQ(match_.GetPowerInfo(first)->Name, first);
  EXPECT_FALSE(match_.ListFilteredPowers().empty());
}

}  // namespace
}  // namespace match

namespace match {
namespace {

class FakeController : public OutcomeCacheHost {
 public:
  std::unordered_map<std::string, bool>* OutcomeCache() override { return &cache; }
  std::unordered_map<std::string, bool> cache;
};

class OutcomeCacheTest : public GameMatchTest {
 protected:
  OutcomeCacheTest() {
    GameMatch::SetControllerLookup([this] { return &controller_; });
  }
  ~OutcomeCacheTest() override { GameMatch::SetControllerLookup(nullptr); }
  FakeController controller_;
};

TEST_F(OutcomeCacheTest, KeyedByMatchAndPosition) {
  Start();
  PlayFirst(4);
  const std::string atFour = match_.OutcomeCacheKey();
  const bool first = match_.CheckTurnOutcomeCached();
  ASSERT_EQ(controller_.cache.size(), 1u);
  EXPECT_EQ(controller_.cache.at(atFour), first);

  // Another match at the same ply count does not read this match's entry.
  GameMatch other;
  other.NewGame(&AgentKind::Kind0(), nullptr, 1, 0, std::nullopt, std::nullopt, -1, -1);
  for (int i = 0; i < 4; ++i) other.PlayMove(other.GetLegalMoveTexts().back().Text);
  EXPECT_NE(other.OutcomeCacheKey(), atFour);
  controller_.cache[atFour] = !first;  // a planted value only this position may see
  other.CheckTurnOutcomeCached();
  EXPECT_EQ(controller_.cache.size(), 2u);

  // After a move and its undo the same position answers from its entry; the
  // position after the move has an entry of its own.
  PlayFirst(1);
  const std::string atFive = match_.OutcomeCacheKey();
  match_.CheckTurnOutcomeCached();
  EXPECT_EQ(controller_.cache.count(atFive), 1u);
  match_.Undo();
  EXPECT_EQ(match_.OutcomeCacheKey(), atFour);
  EXPECT_EQ(match_.CheckTurnOutcomeCached(), !first);

  // A new game of the same match starts a new generation of keys.
  Start();
  PlayFirst(4);
  EXPECT_NE(match_.OutcomeCacheKey(), atFour);
}

TEST_F(OutcomeCacheTest, AFinishedGameIsFalseAndNotCached) {
  Start();
  match_.ReplaceAgent(std::make_unique<RandomAgent>());
  SelfPlayHarness::PlayOut(match_);
  controller_.cache.clear();
  EXPECT_FALSE(match_.CheckTurnOutcomeCached());
  EXPECT_TRUE(controller_.cache.empty());
}

TEST_F(GameMatchTest, OutcomeCheckWithoutControllerIsNotCached) {
  Start();
  PlayFirst(4);
  EXPECT_NO_THROW(match_.CheckTurnOutcomeCached());
}

// A match set up for three: every new game (and a saved one loaded back)
// has three players who take their turns in order, an undo of the whole
// turn goes back one player, and a two-player match is as before.
TEST_F(GameMatchTest, AMatchOfThreePlaysThreePlayersInTurn) {
  EXPECT_THROW(match_.SetPlayerCount(4), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(match_.SetPlayerCount(1), classlib::ArgumentOutOfRangeError);
  EXPECT_EQ(match_.PlayerCount(), GameMatch::kPlayerCount);
  match_.SetPlayerCount(3);
  GameSnapshot s = Start();
  EXPECT_EQ(match_.CurrentState()->GetPlayerCount(), 3);
  ASSERT_EQ(s.Workers->size(), 4u);
  // Placement: two workers each, players 1, 2, 3 in order.
  std::vector<int> placers;
  for (int k = 0; k < 6; ++k) {
    placers.push_back(match_.GetSnapshot().CurrentPlayer);
    PlayFirst(1);
  }
  EXPECT_EQ(placers, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  // Turns of a move and a build go round all three.
  std::vector<int> movers;
  for (int turn = 0; turn < 3; ++turn) {
    movers.push_back(match_.GetSnapshot().CurrentPlayer);
    PlayFirst(2);
  }
  EXPECT_EQ(movers, (std::vector<int>{1, 2, 3}));
  const std::vector<std::string> before = match_.GetHistoryCopy();
  EXPECT_EQ(match_.UndoTurn().CurrentPlayer, 3);
  EXPECT_EQ(match_.GetHistoryCopy().size(), before.size() - 2);
  match_.Redo();
  match_.Redo();
  EXPECT_EQ(match_.GetHistoryCopy(), before);

  // Saved and loaded: the same three-player game.
  const std::string saved = match_.ToJson();
  GameMatch loaded;
  loaded.FromJson(saved);
  EXPECT_EQ(loaded.CurrentState()->GetPlayerCount(), 3);
  EXPECT_EQ(loaded.PlayerCount(), 3);
  EXPECT_EQ(loaded.GetHistoryCopy(), before);
  EXPECT_EQ(loaded.ToJson(), saved);

  // A two-player match writes no player count and stays two.
  GameMatch two;
  two.NewGame(&AgentKind::Kind0(), &AiLevel::Level(3), -1, 0, std::nullopt, std::nullopt, -1.0, -1.0);
  EXPECT_EQ(two.CurrentState()->GetPlayerCount(), 2);
  EXPECT_EQ(two.ToJson().find("\"" + std::string(GameMatch::kPlayerCountKey) + "\""), std::string::npos);
}

// In a match of three, a player whose move leaves it no build it may make
// (the near ban of the other power) is out, at once or once it has played
// the resignation that is all it has left; the next player still in plays
// on with its own moves and nobody has won yet. The player that is out is never on turn
// again with nothing but a resignation.
TEST_F(GameMatchTest, InAMatchOfThreeAPlayerLeftNoBuildGoesOutAndTheOthersPlayOn) {
  struct Case {
    std::string power1, power2;
    std::vector<std::string> texts;
    int out, next;
  };
  const Case cases[] = {
      {"Ibex", "Badger", {"d4", "e2", "c1", "c5", "d5", "a3", "d4->e5", "blok:d4", "e5->e4"}, 1, 2},
      {"Badger", "Ibex", {"b4", "a2", "d1", "b2", "b3", "b1", "b4->a3", "blok:b4", "b2->c1", "blok:c2", "c1->d2"}, 2, 3},
      {"Badger", "Thunder", {"d5", "d2", "e5", "e3", "a1", "d4", "d5->e4", "blok:d5", "e3->d3->c2->b2->a3"}, 2, 3},
  };
  match_.SetPlayerCount(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power1 + " v " + c.power2);
    Start(c.power1, c.power2);
    for (const std::string& t : c.texts) match_.PlayMove(t);
    auto texts = [&] {
      std::vector<std::string> out;
      for (const LegalMoveText& m : match_.GetLegalMoveTexts()) out.push_back(m.Text);
      return out;
    };
    // Where the step itself ended the turn the player is out at once; else
    // the resignation is all it has.
    if (texts() == std::vector<std::string>{"resign"}) match_.PlayMove("resign");
    const GameSnapshot after = match_.GetSnapshot();
    EXPECT_EQ(after.Winner, 0);
    EXPECT_EQ(after.CurrentPlayer, c.next);
    const auto& flags = match_.CurrentState()->PlayerFlags;
    EXPECT_NE(flags[static_cast<std::size_t>(c.out)] & rules::GameState::kEliminated, 0);
    const std::vector<std::string> next = texts();
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, (std::vector<std::string>{"resign"}));
    // The two still in play it to its end, each on its own turn.
    for (int ply = 0; ply < 400 && !match_.CurrentState()->IsGameOver(); ++ply) {
      EXPECT_NE(match_.GetSnapshot().CurrentPlayer, c.out);
      match_.PlayMove(match_.GetLegalMoveTexts().front().Text);
    }
    EXPECT_GT(match_.GetSnapshot().Winner, 0);
    EXPECT_NE(match_.GetSnapshot().Winner, c.out);
  }
}

TEST_F(GameMatchTest, StatesAreSetUpFromTheTypedSetUp) {
  const std::string hare = rules::PowerDefinition::Definition(1).Name();
  const std::string plain = rules::PowerDefinition::Definition(0).Name();
  rules::GameState fixed;
  GameMatch::SetUpState(fixed, StateSetup{{hare, plain}, 4321});
  EXPECT_EQ(fixed.GetSeed(), 4321);
  EXPECT_EQ(&fixed.PowerOf(1), &rules::PowerDefinition::Definition(1));
  EXPECT_EQ(&fixed.PowerOf(2), &rules::PowerDefinition::Definition(0));
  EXPECT_NE(fixed.Evaluator, nullptr);
  const classlib::JsonObject bare = GameMatch::BuildStateSettings(StateSetup{});
  EXPECT_FALSE(classlib::JsonValue::GetBool(classlib::JsonItem(bare), rules::GameState::kNamesGivenKey, true));
  EXPECT_TRUE(classlib::JsonValue::Get(classlib::JsonItem(bare), rules::GameState::kSeedKey).IsNull());
}

TEST_F(GameMatchTest, SnapshotOfBuiltCells) {
  rules::GameState s = rules::GameState::FromSettingsJson(
      classlib::JsonValue::ToText(classlib::JsonItem(GameMatch::BuildStateSettings(StateSetup{}))));
  s.PutHeight(0, 6);   // a dome on level 2
  s.PutHeight(1, 3);   // plain level 3
  s.PutWorker(2, 1, 7);
  GameSnapshot snap(s);
  EXPECT_EQ(snap.CellAt(0, 0).Height, 6);
  EXPECT_TRUE(snap.CellAt(0, 0).Domed);
  EXPECT_EQ(snap.CellAt(1, 0).Height, 3);
  EXPECT_FALSE(snap.CellAt(1, 0).Domed);
  const CellView& worker = snap.CellAt(2, 1);
  EXPECT_EQ(worker.Name, "c2");
  EXPECT_EQ(worker.WorkerOwner, 2);
  EXPECT_EQ(worker.WorkerSlot, 1);
  const WorkerView& w = (*snap.Workers)[2][1];
  EXPECT_EQ(w.X, 2);
  EXPECT_EQ(w.Y, 1);
  EXPECT_EQ(w.Name, "c2");
  EXPECT_FALSE(w.IsFirst);
  const classlib::JsonItem json = classlib::JsonValue::ParseOrThrow(snap.ToJson());
  // A dome on level 2 reads height 6 in the JSON form too, as documented.
  const classlib::JsonItem domed = json.AsObject().At("cells").AsList()[0].AsList()[0];
  EXPECT_EQ(domed.AsObject().At("domed").AsBool(), true);
  EXPECT_EQ(classlib::JsonValue::GetInt(domed, "height", -1), 6);
  EXPECT_EQ(classlib::JsonValue::GetInt(json.AsObject().At("cells").AsList()[1].AsList()[0], "height", -1), 3);
  EXPECT_EQ(json.AsObject().At("workers").AsList()[2].AsList()[1].AsObject().At("name").AsText(), "c2");
}

TEST_F(GameMatchTest, RankedMovesPutTheChosenMoveFirst) {
  for (int k = 0; k < 2; ++k) {
    match_.NewGame(&AgentKind::Of(k), nullptr, 2, 0, std::nullopt, std::nullopt, -1, -1);
    PlayFirst(4);
    const std::vector<RankedMove> ranked = match_.RequestAgentMoveDetailed();
    ASSERT_FALSE(ranked.empty());
    auto* agent = dynamic_cast<SearchAgent*>(match_.Agent());
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(ranked.front().Text, match_.CurrentState()->MoveText(agent->Engine().ChosenIndex()));
    std::set<std::string> seen;
    for (const RankedMove& r : ranked) {
      EXPECT_TRUE(match_.IsLegal(r.Text)) << r.Text;
      EXPECT_TRUE(seen.insert(r.Text).second) << r.Text;
      EXPECT_GE(r.Score, -1.0);
      EXPECT_LE(r.Score, 1.0);
    }
    const std::optional<std::string> move = match_.RequestAgentMove();
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(match_.IsLegal(*move));
  }
}

TEST(CellViewTest, ValueEqualityAndHashes) {
  CellView a(6, true, 1, 2, "t", "a1");
  CellView b(6, false, 1, 2, "t", "a1");
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode() - b.GetHashCode(), (1231 - 1237) * 31 * 31);
  EXPECT_TRUE(a.Equals(CellView(6, true, 1, 2, "t", "a1")));
  EXPECT_EQ(CellView(0, false, 0, 3, "", "b1").WorkerSlot, -1);
  WorkerView w(1, 2, "b3", 1, 2, "");
  EXPECT_TRUE(w.IsFirst);
  EXPECT_TRUE(w.Equals(WorkerView(1, 2, "b3", 1, 2, "")));
  EXPECT_FALSE(w.Equals(WorkerView(1, 2, "b3", 1, 3, "")));
  EXPECT_EQ(w.GetHashCode(), WorkerView(1, 2, "b3", 1, 2, "").GetHashCode());
}

// Plumb's marks at the set-up: five plies in a row of the same player, some
// fifty choices each, where a search of depth six without a time limit would
// run for minutes. The stop signal ends it within a few hundred nodes, and
// the searches after it too; a time cap keeps a search within its budget.
class MarkSetupSearch : public GameMatchTest {
 protected:
  void SetUp() override {
    Start("PLUMB");
    for (const char* t : {"b2", "d4", "b4", "d2"}) match_.PlayMove(t);
    match_.SetupAgentDefault(&AgentKind::Kind0(), &AiLevel::Level(5), -1, -1.0);
  }
  static double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  static double ThreadSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
};

TEST_F(MarkSetupSearch, TheStopSignalEndsTheRunningSearchAndTheOnesAfterIt) {
  auto stop = std::make_shared<std::atomic<bool>>(false);
  match_.SetStopSignal(stop);
  std::atomic<bool> done{false};
  std::optional<std::string> text;
  // The work the search thread does after the stop is its processor time
  // from the stop to its end: a busy machine stretches the wall-clock time
  // the thread takes to notice, not that work.
  double cpuAtEnd = 0.0;
  std::thread search([&] {
    text = match_.RequestAgentMove();
    cpuAtEnd = ThreadSeconds();
    done.store(true);
  });
  clockid_t searchClock{};
  ASSERT_EQ(pthread_getcpuclockid(search.native_handle(), &searchClock), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done.load()) << "the search is expected to be a long one";
  const double cpuAtStop = CpuSeconds(searchClock);
  stop->store(true);
  search.join();
  EXPECT_LT(cpuAtEnd - cpuAtStop, 0.5);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(match_.IsLegal(*text));
  // A later search stops at once too, ranked or not.
  const double cpu1 = ThreadSeconds();
  EXPECT_TRUE(match_.RequestAgentMove().has_value());
  EXPECT_FALSE(match_.RequestAgentMoveDetailed().empty());
  EXPECT_LT(ThreadSeconds() - cpu1, 0.5);
}

TEST_F(MarkSetupSearch, ACappedSearchKeepsItsTimeAndALevelWithoutTimeGetsTheCap) {
  match_.CapAgentTime(0.5);
  EXPECT_EQ(match_.GetAiLevel(), &AiLevel::Level(5));
  EXPECT_EQ(match_.MaxDepth(), 6);
  EXPECT_DOUBLE_EQ(match_.AgentTime(), 0.5);
  // A shorter limit stays.
  match_.CapAgentTime(2.0);
  EXPECT_DOUBLE_EQ(match_.AgentTime(), 0.5);
  // The search runs on this thread: its processor time is the work the cap
  // bounds (the cap itself is wall-clock time, which load only shortens the
  // work within).
  const double cpu0 = ThreadSeconds();
  const std::optional<std::string> text = match_.RequestAgentMove();
  EXPECT_LT(ThreadSeconds() - cpu0, 0.5 + 0.5);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(match_.IsLegal(*text));
}

}  // namespace
}  // namespace match
