/*
 * Plays full and partial games on GameState and checks the result, position key, board text, phase
 * and legal list that follow. Many tests start from Placed(), a two-player game with its four
 * placements done, and then set heights, counters or flags directly to reach a rare case. Copying,
 * undo, take-back and failed plays are tested by running two states side by side and comparing
 * them. Random play uses fixed seeds, so a failing playout can be repeated. The verbose and
 * plain-shortcut switches are static, so a test that changes one changes it for the tests after it
 * too.
 */
#include "rules/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <set>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/json_value.h"
#include "rules/powers/combinations.h"
#include "rules/powers/filters.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/state_invariants.h"

namespace rules {
namespace {

// The suites below are aliases of this one fixture, so a change here reaches them all. capture_ is
// built anew for each test, and the tests of failed actions search it for the logged error.
class QuietLog : public ::testing::Test {
 protected:
  QuietLog() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

// Settings that give no names yield Plain for both players, as the first test checks, so the
// default argument means a plain two-player game.
GameState NewGame(std::string_view json = R"({"players": 2})") {
  return GameState::FromSettingsJson(json);
}

// Entry i is the text of legal index i, so comparing two results compares the order of the lists
// as well as their content.
std::vector<std::string> Texts(GameState& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.push_back(s.MoveText(i));
  return out;
}

// Player 1 on c3 and a1, player 2 on e5 and e4.
GameState Placed() {
  GameState s = NewGame();
  // Cells are numbered row by row, five to a row: c3 is 2 * 5 + 2 = 12, a1 is 0, e5 is 24 and e4
  // is 19. Afterwards player 1 is to move in the move phase, with four plies played.
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  return s;
}

using SetUpTest = QuietLog;

TEST_F(SetUpTest, PlainPlayersAndPlacementOrder) {
  GameState s = NewGame();
  EXPECT_EQ(s.PlayerCount, 2);
  // The addresses are compared, so both players must refer to the one shared definition and not to
  // an equal copy.
  EXPECT_EQ(&s.PowerOf(1), &PowerDefinition::ById(PowerId::PLAIN));
  EXPECT_EQ(&s.PowerOf(2), &PowerDefinition::ById(PowerId::PLAIN));
  EXPECT_TRUE(s.Phase->Is(PhaseId::PLACEMENT));
  EXPECT_EQ(s.CurrentPlayer, 1);
  std::vector<std::string> texts = Texts(s);
  ASSERT_EQ(texts.size(), 25u);
  EXPECT_EQ(texts.front(), "a1");
  EXPECT_EQ(texts[1], "b1");
  EXPECT_EQ(texts[5], "a2");
  EXPECT_EQ(texts.back(), "e5");

  s.PlayMoveTextOrThrow("c3");
  // A player places both workers before the turn passes, so after c3 there are 24 free cells and
  // player 1 is still to place.
  EXPECT_EQ(s.LegalMoveCount(), 24);
  EXPECT_EQ(s.CurrentPlayer, 1);
  s.PlayMoveTextOrThrow("a1");
  EXPECT_EQ(s.CurrentPlayer, 2);
  EXPECT_TRUE(s.Phase->Is(PhaseId::PLACEMENT));
  s.PlayMoveTextOrThrow("e5");
  s.PlayMoveTextOrThrow("e4");
  EXPECT_EQ(s.CurrentPlayer, 1);
  EXPECT_TRUE(s.Phase->Is(PhaseId::MOVE));
  EXPECT_EQ(s.WorkerOwnerAt(12), 1);
  // Cell 23 is d5, a neighbour of both of player 2's workers, which stayed empty.
  EXPECT_EQ(s.WorkerOwnerAt(23), 0);
  EXPECT_EQ(s.WorkerOwnerAt(24), 2);
  EXPECT_EQ(s.WorkerOwnerAt(19), 2);
  EXPECT_EQ(s.PlyCount, 4);
}

TEST_F(SetUpTest, NamedPowersAreLookedUpByName) {
  // The two spellings differ in case and must still find the same definition.
  GameState s = NewGame(R"({"players": 2, "namesGiven": true, "names": ["plain", "Plain"]})");
  EXPECT_EQ(&s.PowerOf(1), &PowerDefinition::ById(PowerId::PLAIN));
  EXPECT_EQ(&s.PowerOf(2), &PowerDefinition::ById(PowerId::PLAIN));
}

TEST_F(SetUpTest, OnlyTheThreePlayerObjectionMakesAGameUnplayable) {
  auto names = [](std::initializer_list<int> defs) {
    std::string list;
    // Builds the inside of a JSON array: the first name opens with a quote, later ones with a
    // comma and a quote, giving "X", "Y" for two definitions.
    for (int def : defs) list += (list.empty() ? "\"" : ", \"") + PowerDefinition::Definition(def).RawName() + "\"";
    return list;
  };
  // A combination rule objects to these two, but the game is played.
  GameState pair = NewGame(R"({"players": 2, "namesGiven": true, "names": [)" + names({7, 8}) + "]}");
  // Makes sure that the rule really objects to this pair; without an objection the next two checks
  // would prove nothing.
  ASSERT_FALSE(CheckCombination({PowerDefinition::Definition(7).Name(), PowerDefinition::Definition(8).Name()}).empty());
  EXPECT_EQ(pair.Result, GameBase::kNoResult);
  EXPECT_FALSE(pair.IsGameOver());
  // A power for two players among three ends the game at once.
  GameState trio = NewGame(R"({"players": 3, "namesGiven": true, "names": [)" + names({1, 16, 2}) + "]}");
  EXPECT_EQ(trio.Result, GameBase::kUnplayable);
  EXPECT_TRUE(trio.IsGameOver());
}

TEST_F(SetUpTest, BadSettingsAreRefusedAndChangeNothing) {
  GameState s = Placed();
  const std::int64_t key = s.PositionKey;
  const std::string board = s.BoardText();
  const int plies = s.PlyCount;
  const char* bad[] = {
      R"({"players": 2, "namesGiven": true, "names": ["NoSuchPower", "Plain"]})",
      R"({"players": 4})",
      R"({"players": 2, "board": {"size": 6}})",
      R"({"players": 2, "board": {"size": 5, "wrap": 1}})",
      R"({"players": 2, )",
      R"(not json at all)",
  };
  // One state goes through all the bad texts in turn, so a partial change left by any of them
  // would also show in the later rounds. The fourth text has a legal board size and fails on its
  // extra field.
  for (const char* json : bad) {
    SCOPED_TRACE(json);
    EXPECT_THROW(s.LoadSettingsJson(json), classlib::Error);
    EXPECT_EQ(s.PositionKey, key);
    EXPECT_EQ(s.BoardText(), board);
    EXPECT_EQ(s.PlyCount, plies);
    EXPECT_EQ(s.CurrentPlayer, 1);
  }
  EXPECT_THROW(GameState::FromSettingsJson(R"({"players": 4})"), classlib::ArgumentError);
}

TEST_F(SetUpTest, KeyTablesAreTheSameForEveryStateOfOneSize) {
  GameState a = NewGame();
  GameState b = NewGame();
  // Both states point at one table object. The freshly made table below must then match it in
  // content, which shows that the keys come out the same whenever they are made.
  EXPECT_EQ(a.Keys.get(), b.Keys.get());
  auto fresh = KeyTables::Make(2, nullptr);
  EXPECT_EQ(fresh->CellKeys, a.Keys->CellKeys);
  EXPECT_EQ(fresh->SideKeys, a.Keys->SideKeys);
  EXPECT_EQ(fresh->CounterKeys, a.Keys->CounterKeys);
  // Guards the equality checks above: tables filled with one repeated value would pass them too.
  EXPECT_NE(a.Keys->CellKeys[0][0], a.Keys->CellKeys[0][1]);
}

using PlayTest = QuietLog;

TEST_F(PlayTest, MoveTextsIgnoreCaseAndIllegalTextsChangeNothing) {
  GameState s = Placed();
  std::vector<std::string> texts = Texts(s);
  // Worker 0 (c3) first, targets in direction order.
  EXPECT_EQ(texts.front(), "c3->b4");
  EXPECT_EQ(s.IndexOfMoveText("C3->B4"), 0);
  const std::int64_t key = s.PositionKey;
  // Written as try and catch because the message is examined: it has to name the refused text and
  // offer legal moves of both workers.
  try {
    s.PlayMoveTextOrThrow("c3->c5");
    FAIL() << "an illegal text was played";
  } catch (const classlib::RulesError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("c3->c5"), std::string::npos);
    EXPECT_NE(message.find("c3->b4"), std::string::npos);
    EXPECT_NE(message.find("a1->b2"), std::string::npos);
  }
  EXPECT_EQ(s.PositionKey, key);
  EXPECT_EQ(s.PlyCount, 4);
  EXPECT_EQ(Texts(s), texts);
  // The Try form reports an unknown text by returning false, where the OrThrow form throws.
  EXPECT_FALSE(s.TryPlayMoveText("zz"));

  s.PlayMoveTextOrThrow("C3->C4");
  EXPECT_TRUE(s.Phase->Is(PhaseId::BUILD));
  std::vector<std::string> builds = Texts(s);
  ASSERT_FALSE(builds.empty());
  // rfind with position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(builds.front().rfind("blok:", 0), 0u);
  s.PlayMoveTextOrThrow(builds.front());
  EXPECT_EQ(s.CurrentPlayer, 2);
  EXPECT_TRUE(s.Phase->Is(PhaseId::MOVE));
  // Four placements, one move and one build make six entries; a move and its build count as
  // separate plies.
  EXPECT_EQ(s.HistoryCopy().size(), 6u);
}

TEST_F(PlayTest, PlayedKeyIsTheKeyTheActionCarried) {
  GameState s = Placed();
  // Three quantities must agree: the key predicted by KeyAfterMove, the key stored in the action
  // and the key of the state after the play. Six plies cover both moves and builds, whose keys are
  // formed differently.
  for (int step = 0; step < 6; ++step) {
    std::int64_t expected = s.KeyAfterMove(0);
    EXPECT_EQ(s.LegalActions()[0]->KeyField(), expected);
    s.PlayMoveAt(0);
    EXPECT_EQ(s.PositionKey, expected);
  }
}

TEST_F(PlayTest, ClimbingOntoLevelThreeWins) {
  GameState s = Placed();
  s.PutHeight(12, 2);  // c3, under player 1's first worker
  s.PutHeight(17, 3);  // c4
  // Going from height 2 to height 3 is a climb of one level, so the step has to be in the legal
  // list before it can win.
  ASSERT_GE(s.IndexOfMoveText("c3->c4"), 0);
  s.PlayMoveTextOrThrow("c3->c4");
  EXPECT_EQ(s.Result, 1);
  EXPECT_TRUE(s.IsGameOver());
  // Result holds the winner's number, while ResultFor turns it into 1 for the winner and -1 for
  // the loser.
  EXPECT_EQ(s.ResultFor(1), 1);
  EXPECT_EQ(s.ResultFor(2), -1);
  EXPECT_EQ(s.StatusText(), "Player 1 (Plain) wins");
}

TEST_F(PlayTest, LevelThreeToLevelThreeDoesNotWin) {
  GameState s = Placed();
  // Both cells are at height 3, so the worker stands on the top level after the step without
  // having climbed to it. The game must go on to the build.
  s.PutHeight(12, 3);
  s.PutHeight(17, 3);
  s.PlayMoveTextOrThrow("c3->c4");
  EXPECT_EQ(s.Result, 0);
  EXPECT_TRUE(s.Phase->Is(PhaseId::BUILD));
}

TEST_F(PlayTest, ResultForCountsNegativeResultsAsNeither) {
  GameState s = Placed();
  // A negative Result is a code for an ending without a winner, so neither player may be given -1
  // for it.
  s.Result = GameBase::kPlyLimitReached;
  EXPECT_EQ(s.ResultFor(1), 0);
  EXPECT_EQ(s.ResultFor(2), 0);
  EXPECT_EQ(s.StatusText(), "ply limit reached");
}

TEST_F(PlayTest, PlyLimit) {
  GameState s = Placed();
  // The limit is 300 plies: at 299 the game still runs, and the next play reaches it.
  s.SetPlyCount(299);
  EXPECT_FALSE(s.IsGameOver());
  s.PlayMoveAt(0);
  EXPECT_TRUE(s.IsGameOver());
  EXPECT_EQ(s.Result, GameBase::kPlyLimitReached);

  GameState past = Placed();
  // No move is played here, and the count is already beyond 300, so a test for exactly 300 would
  // miss it.
  past.SetPlyCount(301);
  EXPECT_TRUE(past.IsGameOver());
  EXPECT_EQ(past.Result, GameBase::kPlyLimitReached);
}

TEST_F(PlayTest, HistoryGrowsWhenFull) {
  GameState s = Placed();
  EXPECT_EQ(s.HistoryCapacity(), 100u);
  // With 100 plies counted, the 100 entries are used up, and the next play needs one more. The
  // capacity doubles to 200.
  s.SetPlyCount(100);
  s.PlayMoveAt(0);
  EXPECT_EQ(s.HistoryCapacity(), 200u);
  EXPECT_EQ(s.PlyCount, 101);
}

TEST_F(PlayTest, WithoutLegalMovesTheOnlyActionEliminates) {
  GameState s = Placed();
  // Dome every cell around player 1's workers on c3 and a1.
  for (int cell : {6, 7, 8, 11, 13, 16, 17, 18, 1, 5}) s.PutHeight(cell, 4);
  // A blocked player still gets a list of one entry, so a running game can be moved on through
  // PlayMoveAt as usual.
  ASSERT_EQ(s.LegalMoveCount(), 1);
  EXPECT_EQ(s.MoveText(0), "resign");
  EXPECT_EQ(s.LegalActions()[0]->ActionCode(), codes::kElimination);
  s.PlayMoveAt(0);
  EXPECT_EQ(s.Result, 2);
  EXPECT_TRUE(s.IsGameOver());
}

TEST_F(PlayTest, MoveTextOutOfRangeIsAText) {
  GameState s = Placed();
  // Asking for a text outside the list gives a placeholder, which suits log lines; playing such an
  // index throws.
  EXPECT_EQ(s.MoveText(-1), "(no move -1)");
  EXPECT_EQ(s.MoveText(1000), "(no move 1000)");
  EXPECT_THROW(s.PlayMoveAt(1000), classlib::IndexOutOfRangeError);
}

// An action of a code outside the table: its application fails.
class UnknownAction : public FixedTextAction {
 public:
  // Serves two ends: applying it makes a play throw ActionFailedError, and the undo test hands it
  // to SaveForUndo, where it is not applied.
  UnknownAction() : FixedTextAction(77) {}
  int ActionCode() const override { return 1027; }
};

TEST_F(PlayTest, AFailedActionLeavesTheStateAsItWas) {
  GameState s = Placed();
  // In the middle of a turn the phase and the legal list differ from those at its start, so a
  // rollback that went back to the start of the turn would be noticed.
  s.PlayMoveTextOrThrow("c3->c4");  // mid-turn, in the build phase
  const std::int64_t key = s.PositionKey;
  const std::string board = s.BoardText();
  const std::vector<std::string> texts = Texts(s);
  const int plies = s.PlyCount;
  const TurnPhase* phase = s.Phase;
  UnknownAction bad;
  EXPECT_THROW(s.PlayAction(0, bad), ActionFailedError);
  EXPECT_EQ(s.Result, 0);
  EXPECT_FALSE(s.IsGameOver());
  EXPECT_EQ(s.PositionKey, key);
  EXPECT_EQ(s.BoardText(), board);
  EXPECT_EQ(s.PlyCount, plies);
  EXPECT_EQ(s.Phase, phase);
  EXPECT_EQ(Texts(s), texts);
  // The failure must reach the log as an error as well as the caller as an exception.
  EXPECT_TRUE(capture_.Contains(classlib::LogLevel::Error, "failed"));
  // And the game goes on.
  s.PlayMoveAt(0);
  EXPECT_EQ(s.CurrentPlayer, 2);
}

TEST_F(PlayTest, AStateFilledFromAnotherPlaysItsActionsAsACopyWould) {
  GameState s = Placed();
  s.PlayMoveTextOrThrow("c3->c4");
  GameState filled(s);
  // Gives AssignFrom real differences to overwrite; a state still equal to the source would pass
  // even if nothing were assigned.
  filled.PlayMoveAt(0);  // away from the source, one ply on
  // Tries the first and the last entry of the legal list.
  for (int index : {0, static_cast<int>(s.LegalActions().size()) - 1}) {
    SCOPED_TRACE(s.MoveText(index));
    // The played indices up to the source's ply count are the same.
    filled.AssignFrom(s, s.PlyCount);
    // The action comes from the source's list and not from the list of the state that plays it.
    // The result is measured against a copy that plays the same index from its own list.
    filled.PlayActionOnCopy(s, index, *s.LegalActions()[static_cast<std::size_t>(index)]);
    GameState copy(s);
    copy.PlayMoveAt(index);
    EXPECT_EQ(filled.PositionKey, copy.PositionKey);
    EXPECT_EQ(filled.BoardText(), copy.BoardText());
    EXPECT_EQ(filled.HistoryCopy(), copy.HistoryCopy());
    EXPECT_EQ(Texts(filled), Texts(copy));
    EXPECT_TRUE(filled.EqualsState(&copy)) << filled.DescribeDifferences(&copy);
  }
  // A failed action leaves it equal to the source.
  filled.AssignFrom(s);
  UnknownAction bad;
  EXPECT_THROW(filled.PlayActionOnCopy(s, 0, bad), ActionFailedError);
  EXPECT_EQ(filled.PositionKey, s.PositionKey);
  EXPECT_EQ(filled.BoardText(), s.BoardText());
  EXPECT_EQ(filled.PlyCount, s.PlyCount);
  EXPECT_EQ(filled.Phase, s.Phase);
  EXPECT_EQ(Texts(filled), Texts(s));
  EXPECT_TRUE(capture_.Contains(classlib::LogLevel::Error, "failed"));
}

// A search plays the moves of a leaf's parent on one state, taking each back
// before the next: over seeded games of every power (in the first seat,
// against a spread of partners), each legal action played that way leaves
// the state as a copy that played it, and taking it back leaves it equal to
// the source.
TEST_F(PlayTest, APlayTakenBackLeavesTheStateEqualToItsSource) {
  const int count = static_cast<int>(PowerDefinition::AllNames().size());
  std::mt19937 random(29);
  for (int a = 0; a < count; ++a) {
    const std::string first = PowerDefinition::AllNames()[static_cast<std::size_t>(a)];
    // Picks a partner by a stride through the names: a = 0 gives 11 % count, a = 1 gives 48 %
    // count. Pairs that a combination rule objects to are skipped below.
    const std::string second = PowerDefinition::AllNames()[static_cast<std::size_t>((a * 37 + 11) % count)];
    if (!CheckCombination({first, second}).empty()) continue;
    SCOPED_TRACE(first + " / " + second);
    GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": 5, "namesGiven": true, "names": [")" +
                                              first + R"(", ")" + second + R"("]})");
    // One state is kept for the whole game, so anything a take-back fails to restore stays in it
    // and shows in a later comparison.
    GameState kept(s);
    for (int ply = 0; ply < 40 && !s.IsGameOver(); ++ply) {
      const int n = s.LegalMoveCount();
      for (int i = 0; i < n; ++i) {
        // The reference stays usable through this round because s itself is not played on until
        // all its actions have been tried.
        const GameAction& action = *s.LegalActions()[static_cast<std::size_t>(i)];
        // In the first round of a ply nothing is left to take back, and after the first ply s has
        // also moved on by one play. This call and the play after it must cope with both.
        kept.TakeBack(s);
        kept.PlayActionKeepingSource(s, i, action);
        GameState copy(s);
        copy.PlayActionOnCopy(s, i, action);
        ASSERT_TRUE(kept.EqualsState(&copy)) << s.MoveText(i) << ": " << kept.DescribeDifferences(&copy);
      }
      // The last action tried is still applied to the kept state and has to come off before it is
      // compared with the source.
      kept.TakeBack(s);
      ASSERT_TRUE(kept.EqualsState(&s)) << kept.DescribeDifferences(&s);
      s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(n)));
    }
  }
  // A failed play leaves the state equal to the source, and holds nothing to
  // take back.
  GameState s = Placed();
  GameState kept(s);
  // A good play and its take-back come first, so that the state has used its undo data once. The
  // take-back after the failed play must not apply that old data again.
  kept.PlayActionKeepingSource(s, 0, *s.LegalActions()[0]);
  kept.TakeBack(s);
  UnknownAction bad;
  EXPECT_THROW(kept.PlayActionKeepingSource(s, 0, bad), ActionFailedError);
  kept.TakeBack(s);
  EXPECT_TRUE(kept.EqualsState(&s)) << kept.DescribeDifferences(&s);
}

TEST_F(PlayTest, CopiesPlayOnWithoutTouchingTheirSource) {
  GameState s = Placed();
  const std::vector<std::string> texts = Texts(s);
  const std::int64_t key = s.PositionKey;
  GameState copy(s);
  // A copy does not bring the source's legal list with it; the list is built when first asked for.
  // Keys, geometry and evaluator are shared by pointer.
  EXPECT_TRUE(!copy.LegalListBuilt());
  EXPECT_EQ(copy.Keys.get(), s.Keys.get());
  EXPECT_EQ(copy.Geometry.get(), s.Geometry.get());
  EXPECT_EQ(copy.Evaluator.get(), s.Evaluator.get());
  EXPECT_TRUE(copy.Settings.SameAs(s.Settings));
  EXPECT_EQ(Texts(copy), texts);
  // Takes the last legal move for up to ten plies, enough to change board, history and key in the
  // copy while the source is watched.
  for (int i = 0; i < 10 && !copy.IsGameOver(); ++i) copy.PlayMoveAt(copy.LegalMoveCount() - 1);
  EXPECT_EQ(s.PositionKey, key);
  EXPECT_EQ(s.PlyCount, 4);
  EXPECT_EQ(Texts(s), texts);
  EXPECT_NE(copy.PositionKey, key);

  // An action from the source's list replays on a copy.
  GameState other(s);
  other.PlayAction(3, *s.LegalActions()[3]);
  EXPECT_EQ(other.PositionKey, s.LegalActions()[3]->KeyField());
}

TEST_F(PlayTest, CopiesShareRecordsUntilOneIsReplaced) {
  GameState s = Placed();
  s.SetRecord(1, {1, 2, 3});
  GameState copy(s);
  // Compares what Record returns and not the numbers inside, so the copy must share the record.
  // Setting it in the copy then gives the copy a record of its own.
  EXPECT_EQ(copy.Record(1), s.Record(1));
  copy.SetRecord(1, {4});
  EXPECT_EQ((*s.Record(1))[0], 1);
  EXPECT_EQ((*copy.Record(1))[0], 4);
}

// Undo's two entry points, open to the test.
class UndoableState : public GameState {
 public:
  explicit UndoableState(const GameState& s) : GameState(s) {}
  using GameState::RestoreFromUndo;
  using GameState::SaveForUndo;
};

TEST_F(PlayTest, RecordsReusedAcrossUndoSavesKeepCopiesAndUndoApart) {
  UndoableState s(Placed());
  s.SetRecord(1, {1, 2, 3});
  const GameState copy(s);
  const std::vector<int> first = {1, 2, 3};
  UnknownAction any;
  // Round 0 goes from {1,2,3} to {20} and back, then keeps {30,5}. Round 1 must therefore restore
  // {30,5}, which is 30 + round - 1, and keeps {31,5}. After round 3 the record is {33,5}.
  for (int round = 0; round < 4; ++round) {
    s.SaveForUndo(any);
    // Two changes follow one save, the second with a different length. The restore has to return
    // to the saved record and not to the first of the two.
    s.SetRecord(1, {10 + round, 0, 0});
    s.SetRecord(1, {20 + round});
    EXPECT_EQ(*s.Record(1), std::vector<int>{20 + round});
    s.RestoreFromUndo();
    EXPECT_EQ(*s.Record(1), round == 0 ? first : (std::vector<int>{30 + round - 1, 5}));
    // A change that stays: the next save lets the record before it go.
    s.SaveForUndo(any);
    s.SetRecord(1, {30 + round, 5});
    s.SetRecord(2, std::vector<int>(3, round));
    // The copy was made before the loop and must keep its own record through all the reuse. It has
    // no record 2, since that one was first set in s afterwards.
    EXPECT_EQ(*copy.Record(1), first);
    EXPECT_EQ(copy.Record(2), nullptr);
  }
  GameState later(s);
  // The same check with a copy made after the records have been reused: a change in s and its undo
  // must leave that copy alone.
  s.SaveForUndo(any);
  s.SetRecord(1, {7});
  EXPECT_EQ(*later.Record(1), (std::vector<int>{33, 5}));
  EXPECT_EQ(*later.Record(2), (std::vector<int>{3, 3, 3}));
  s.RestoreFromUndo();
  EXPECT_EQ(*s.Record(1), (std::vector<int>{33, 5}));
}

TEST_F(PlayTest, CounterChangesStayInFiveBits) {
  GameState s = Placed();
  // The counter is the low five bits of the flag word. From 31, adding 1 gives 32, whose bit lies
  // just above them and must not be set.
  s.PlayerFlags[1] |= 31;
  s.SetCounterBits(1, s.Counter(1) + 1);
  EXPECT_EQ(s.PlayerFlags[1] & ~31, 0);
  s.SetCounterBits(1, 0);
  // Here 0 - 1 is -1, which has all its bits set; stored whole, it would mark the player as
  // eliminated.
  s.SetCounterBits(1, s.Counter(1) - 1);
  EXPECT_EQ(s.PlayerFlags[1] & GameState::kEliminated, 0);
  EXPECT_EQ(s.PlayerFlags[1] & ~31, 0);
  s.SetCounterBits(1, 30);
  // AddToCounter stops at the top of the range: 30 + 5 gives 31, whereas cutting 35 to five bits
  // would give 3.
  s.AddToCounter(1, 5);
  EXPECT_EQ(s.Counter(1), 31);
}

TEST_F(PlayTest, NextPlayerIsBoundedWhenEveryoneIsOut) {
  GameState s = Placed();
  s.PlayerFlags[1] |= GameState::kEliminated;
  s.PlayerFlags[2] |= GameState::kEliminated;
  // With nobody left to find, the search has to end and return the current player instead of
  // circling on.
  EXPECT_EQ(s.NextPlayer(), s.CurrentPlayer);
}

TEST_F(PlayTest, ThreePlayersTakeTurnsAndSkipTheEliminated) {
  GameState s = NewGame(R"({"players": 3})");
  for (const char* cell : {"a1", "b1", "c1", "d1", "e1", "a2"}) s.PlayMoveTextOrThrow(cell);
  EXPECT_EQ(s.CurrentPlayer, 1);
  s.PlayerFlags[2] |= GameState::kEliminated;
  // The turn goes from player 1 past the eliminated player 2 to player 3.
  EXPECT_EQ(s.NextPlayer(), 3);
}

// Random playouts of plain rules with the invariants checked after every
// action.
void CheckInvariants(GameState& s) { test_support::CheckInvariants(s, true); }

TEST_F(PlayTest, SeededRandomPlayoutsKeepTheInvariants) {
  int finished = 0;
  std::set<int> results;
  for (int game = 0; game < 200; ++game) {
    // Every fifth game has three players, 40 of the 200. The seed in the settings is constant; the
    // games differ through the generator seeded with the game number.
    GameState s = NewGame(game % 5 == 4 ? R"({"players": 3, "seed": 7})" : R"({"players": 2, "seed": 7})");
    std::mt19937 random(static_cast<unsigned>(game));
    CheckInvariants(s);
    while (!s.IsGameOver()) {
      int n = s.LegalMoveCount();
      // A running game has at least one legal action, if only the elimination. This also keeps the
      // remainder below from dividing by zero.
      ASSERT_GT(n, 0);
      int i = static_cast<int>(random() % static_cast<unsigned>(n));
      // The key is copied out before the play, because the list belongs to the position that the
      // play leaves.
      std::int64_t key = s.LegalActions()[static_cast<std::size_t>(i)]->KeyField();
      s.PlayMoveAt(i);
      ASSERT_EQ(s.PositionKey, key);
      CheckInvariants(s);
      // A fatal assertion inside the helper ends only the helper, so the test has to stop itself
      // here.
      if (HasFatalFailure()) return;
    }
    results.insert(s.Result);
    ++finished;
  }
  EXPECT_EQ(finished, 200);
  // Both players must win some game; playouts that all ended alike would exercise little.
  EXPECT_TRUE(results.count(1) && results.count(2));
}

TEST_F(PlayTest, RandomPlayoutReportsForTheStartingPlayer) {
  GameState s = Placed();
  int wins = 0;
  int losses = 0;
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    GameState copy(s);
    int r = copy.RandomPlayout(seed);
    EXPECT_TRUE(copy.IsGameOver());
    // Player 1 is to move in the starting position, so the playout's value is the result seen from
    // that player, whoever acts last.
    EXPECT_EQ(r, copy.ResultFor(1));
    wins += r == 1;
    losses += r == -1;
    GameState again(s);
    EXPECT_EQ(again.RandomPlayout(seed), r);  // one generator per playout
  }
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
  EXPECT_EQ(s.PlyCount, 4);
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

using ShortcutTest = QuietLog;

// The plain shortcuts give the same legal lists (texts, keys, order) as the
// general generators, over many random positions.
TEST_F(ShortcutTest, PlainShortcutsMatchTheGeneralGenerators) {
  std::mt19937 random(11);
  for (int game = 0; game < 60; ++game) {
    GameState s = Placed();
    while (!s.IsGameOver()) {
      GameState general(s);
      // The list is built on first use, so the switch has to be off before Texts(general) asks for
      // it, and on again before s is read. Both states then describe the same position by
      // different generators.
      GameState::SetPlainShortcuts(false);
      std::vector<std::string> expected = Texts(general);
      std::vector<std::int64_t> expectedKeys;
      for (const GameAction* a : general.LegalActions()) expectedKeys.push_back(a->KeyField());
      GameState::SetPlainShortcuts(true);
      ASSERT_EQ(Texts(s), expected);
      for (std::size_t i = 0; i < expectedKeys.size(); ++i) {
        ASSERT_EQ(s.LegalActions()[i]->KeyField(), expectedKeys[i]);
      }
      s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(s.LegalMoveCount())));
    }
  }
  // The switch is static and outlasts this test, so it is left on for the others.
  GameState::SetPlainShortcuts(true);
}

TEST_F(ShortcutTest, BuildsFollowDirectionOrderAroundTheMovedWorker) {
  GameState s = Placed();
  // A build on height 3 is a dome, hence dome:d4 in the list, while b4 at height 2 still takes a
  // block. The cell c3 is offered as well, since the worker has just left it.
  s.PutHeight(18, 3);  // d4
  s.PutHeight(16, 2);  // b4
  s.PlayMoveTextOrThrow("c3->c4");
  // From c4 (cell 17), directions 0..7: b5, c5, d5, d4, d3, c3, b3, b4.
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"blok:b5", "blok:c5", "blok:d5", "dome:d4",
                                                 "blok:d3", "blok:c3", "blok:b3", "blok:b4"}));
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

using EliminationTest = QuietLog;

TEST_F(EliminationTest, ThreePlayersOneOutThenTheLastStandingWins) {
  GameState s = NewGame(R"({"players": 3})");
  // In placement order player 1 gets a1 and b1, player 2 gets c1 and d1, and player 3 gets e1 and
  // a2.
  for (const char* cell : {"a1", "b1", "c1", "d1", "e1", "a2"}) s.PlayMoveTextOrThrow(cell);
  s.EliminatePlayer(2);
  EXPECT_EQ(s.Result, 0);
  EXPECT_EQ(s.WorkerOwnerAt(2), 0);  // c1 cleared
  EXPECT_EQ(s.WorkerOwnerAt(3), 0);  // d1 cleared
  // A worker taken off the board has -1 as its cell, so the board and the worker list agree.
  EXPECT_EQ(s.WorkerCells[2][0], -1);
  EXPECT_EQ(s.NextPlayer(), 3);
  s.EliminatePlayer(3);
  // With players 2 and 3 out, player 1 is the last one standing and wins without a move.
  EXPECT_EQ(s.Result, 1);
  EXPECT_EQ(s.WorkerOwnerAt(4), 3);  // the last eliminated keeps its workers
}

TEST_F(EliminationTest, StatesOnSeveralThreadsPlayIndependently) {
  GameState start = Placed();
  // A thread's sum adds 50 values from -1 to 1, so 99 cannot be a real result and would reveal a
  // slot that was not written.
  std::vector<int> results(4, 99);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The threads only copy from start, and each writes its own element of a vector that is not
    // resized, so no lock is used. The index t is captured by value because the loop goes on
    // changing it.
    threads.emplace_back([&start, &results, t] {
      int sum = 0;
      for (int i = 0; i < 50; ++i) {
        GameState copy(start);
        sum += copy.RandomPlayout(static_cast<std::uint64_t>(i + 1));
      }
      results[static_cast<std::size_t>(t)] = sum;
    });
  }
  for (auto& thread : threads) thread.join();
  // The same seeds give the same playouts on every thread.
  for (int t = 1; t < 4; ++t) EXPECT_EQ(results[static_cast<std::size_t>(t)], results[0]);
  EXPECT_EQ(start.PlyCount, 4);
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

using MatchTest = QuietLog;

// A whole match by move texts: placement, turns of a move and a build, and
// the climb onto level 3.
TEST_F(MatchTest, PlaysByMoveTextsFromPlacementToTheClimbWin) {
  GameState s = NewGame();
  const char* script[] = {
      "c3", "a1", "e5", "e4",                     // placement
      "c3->c4", "blok:c3", "e4->e3", "blok:e4",  //
      "c4->c3", "blok:c4", "e3->e2", "blok:e3",  //
      "c3->c4", "blok:c3", "e2->e1", "blok:e2",  //
      "c4->c3", "blok:c4", "e1->d1", "blok:e1",  //
      "c3->c4", "blok:c3", "d1->c1", "blok:d1",  //
      "C4->C3",                                   // level 2 to level 3
  };
  // Player 1 steps between c3 and c4 and builds on the cell just left. The cells entered have
  // heights 0, 1, 1, 2, 2 and 3, so no step climbs more than one level and the last one wins.
  for (const char* text : script) {
    // No earlier text may end the game; the win has to come from the last one.
    ASSERT_FALSE(s.IsGameOver()) << text;
    s.PlayMoveTextOrThrow(text);
  }
  EXPECT_EQ(s.Result, 1);
  EXPECT_EQ(s.HeightAt(12), 3);
  EXPECT_EQ(s.WorkerOwnerAt(12), 1);
  EXPECT_EQ(s.PlyCount, 25);
  // The count starts at 1, and the winning move adds nothing because it ends the game in the
  // middle of a turn.
  EXPECT_EQ(s.TurnCount, 1 + 2 + 10);  // two placement turns, ten full turns
  EXPECT_EQ(s.ResultFor(1), 1);
  EXPECT_EQ(s.ResultFor(2), -1);
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

using RandomPowersTest = QuietLog;

TEST_F(RandomPowersTest, DrawnPowersAreTheSameForTheSameSeed) {
  // Here names is a single word and not a list, which has the powers drawn from the seed.
  const char* json = R"({"players": 2, "seed": 12345, "namesGiven": true, "names": "draw"})";
  GameState a = GameState::FromSettingsJson(json);
  GameState b = GameState::FromSettingsJson(json);
  EXPECT_EQ(&a.PowerOf(1), &b.PowerOf(1));
  EXPECT_EQ(&a.PowerOf(2), &b.PowerOf(2));
  EXPECT_EQ(a.Result, 0);
}

TEST_F(RandomPowersTest, ARandomPrefixDrawsFromTheFilterOfTheRest) {
  for (int seed = 1; seed <= 5; ++seed) {
    std::string json = R"({"players": 3, "seed": )" + std::to_string(seed) +
                       R"(, "namesGiven": true, "names": ["randomBasic", "Plain", "RANDOMBasic"]})";
    GameState s = GameState::FromSettingsJson(json);
    // The part after the prefix, Basic, is the filter, and the drawn names must be in its list.
    // The prefix is recognised in either case, as the third name shows.
    std::vector<std::string> basic = NamesMatching("Basic");
    EXPECT_NE(std::find(basic.begin(), basic.end(), s.PowerOf(1).Name()), basic.end());
    EXPECT_EQ(&s.PowerOf(2), &PowerDefinition::ById(PowerId::PLAIN));
    EXPECT_NE(std::find(basic.begin(), basic.end(), s.PowerOf(3).Name()), basic.end());
    // A draw must also suit the other seats, including the fixed Plain in the middle.
    EXPECT_TRUE(CheckCombination({s.PowerOf(1).Name(), s.PowerOf(2).Name(), s.PowerOf(3).Name()}).empty());
  }
}

TEST_F(PlayTest, MoveOrderIsAPermutationOfTheLegalIndices) {
  GameState s = Placed();
  std::vector<int> order = s.MoveOrder();
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(static_cast<int>(sorted.size()), s.LegalMoveCount());
  // Once sorted, the order must read 0, 1, 2 and so on, which rules out a repeated or a missing
  // index.
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
}

}  // namespace
}  // namespace rules
