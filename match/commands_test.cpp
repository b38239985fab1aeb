/*
 * Feeds JSON command texts to a MatchCommandFacade and checks both the answer, usually parsed back
 * as JSON, and the state of the match as its getters report it. Almost everything goes through
 * Execute on the fixture's facade, so the commands of a test build on each other: a game must be
 * started before moves can be played, undone or saved. The refusal tests record ToJson after a
 * first move and compare it later, which shows that a rejected command left the match as it was.
 * Errors are told apart by type or by a piece of their message, so rewording a message can break a
 * test here.
 */
#include "match/commands.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "match/match_json.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"

namespace match {
namespace {

// gtest builds a new fixture for each test, so a test begins with a facade that has no game; the
// tests that need one call NewGame or send their own newGame command.
class CommandTest : public ::testing::Test {
 protected:
  CommandTest() { rules::GameState::SetVerbose(false); }
  // Returns the answer text of newGame. The empty powers list has to be there, because a newGame
  // without the powers key raises NullReferenceError. The word "hard" is the second of kLevelWords
  // and so maps to kLevelOfWord[1], which is level 5.
  std::string NewGame() {
    return facade_.Execute(
        R"({"command":"newGame","agentKind":"iterative","level":"hard","powers":[]})");
  }
  // Declared before facade_, so it is constructed first and destroyed last and is in place for the
  // facade's whole life.
  classlib::LogCapture log_;
  MatchCommandFacade facade_;
};

TEST_F(CommandTest, SnapshotAnswersAreJsonAfterTheMatchChanged) {
  const classlib::JsonItem start = classlib::JsonValue::ParseOrThrow(NewGame());
  EXPECT_EQ(classlib::JsonValue::GetInt(start, "currentPlayer", 0), 1);
  // Compares addresses, not values: a level is one shared object, and the match hands out a
  // pointer to it.
  EXPECT_EQ(facade_.GetAiLevel(), &AiLevel::Level(5));
  const classlib::JsonItem after = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"play","move":"c3"})"));
  const classlib::JsonList columns = after.AsObject().At("cells").AsList();
  // An ASSERT, because the next line indexes into this list and must not run on a shorter one.
  ASSERT_EQ(columns.Size(), 5u);
  // Indices count from 0, so c, the third letter, and 3, the third number, both become index 2.
  const classlib::JsonObject c3 = columns[2].AsList()[2].AsObject();
  EXPECT_EQ(c3.At("name").AsText(), "c3");
  EXPECT_EQ(c3.At("workerOwner").ReadInt32(), 1);
  EXPECT_EQ(facade_.GetHistoryCopy(), std::vector<std::string>{"c3"});
  // The order matters: undo takes back the c3 played above, which gives redo something to play
  // again. Replay comes last because it replaces the history.
  for (const char* c : {R"({"command":"snapshot"})", R"({"command":"undo"})", R"({"command":"redo"})",
                        R"({"command":"preview","move":"a1"})",
                        R"({"command":"replay","history":["a1","b1"]})"}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(classlib::JsonValue::ParseOrThrow(facade_.Execute(c)).IsObject());
  }
  // Replay starts from an empty board and does not add to the line in play: c3 is gone and only
  // the two replayed moves remain.
  EXPECT_EQ(facade_.GetHistoryCopy(), (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(CommandTest, BadCommandsRaiseAndChangeNothing) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"c3"})");
  // Taken after one move, so that a lost, added or replaced move would show in the comparison at
  // the end.
  const std::string saved = facade_.ToJson();
  EXPECT_THROW(facade_.Execute("not json"), classlib::FormatError);
  // Valid JSON, but a list and not an object, so it counts as a format error just like text that
  // cannot be parsed.
  EXPECT_THROW(facade_.Execute("[1]"), classlib::FormatError);
  EXPECT_THROW(facade_.Execute(R"({"command":"fly"})"), classlib::KeyNotFoundError);
  // A missing command key raises the same error type as an unknown command name.
  EXPECT_THROW(facade_.Execute(R"({"move":"a1"})"), classlib::KeyNotFoundError);
  EXPECT_THROW(facade_.Execute(R"({"command":"play","move":"c3"})"), classlib::NotSupportedError);
  EXPECT_THROW(facade_.Execute(R"({"command":"replay"})"), classlib::NullReferenceError);
  // The first a1 is legal and only the second fails, so this checks that a replay failing halfway
  // does not leave the match on the replayed line.
  EXPECT_THROW(facade_.Execute(R"({"command":"replay","history":["a1","a1"]})"),
               classlib::NotSupportedError);
  // An unknown agent kind gives NullReferenceError, the same type as a missing entry; a kind that
  // is not a text gives ArgumentError instead.
  EXPECT_THROW(facade_.Execute(R"({"command":"newGame","agentKind":"odd","powers":[]})"),
               classlib::NullReferenceError);
  EXPECT_THROW(facade_.Execute(R"({"command":"newGame","agentKind":"iterative"})"),
               classlib::NullReferenceError);
  EXPECT_THROW(facade_.Execute(R"({"command":"load","agentKind":"iterative"})"), classlib::Error);
  // One comparison covers all the refused commands above, including those that fail after part of
  // their input was accepted.
  EXPECT_EQ(facade_.ToJson(), saved);
}

// The reasons a client gets: each names the key or the move, and none
// carries the engine's lists of legal moves, powers and history.
TEST_F(CommandTest, RefusalsNameTheKeyWithoutTheEngineLists) {
  NewGame();
  // Leaves 24 legal moves for the message about q7: the empty 5 by 5 board offers 25 placements,
  // and c3 is now taken.
  facade_.Execute(R"({"command":"play","move":"c3"})");
  const std::string saved = facade_.ToJson();
  // The reason is a part of the expected message, not the whole of it. Numbers are echoed as the
  // client wrote them (1e300 stays 1e300), and history entries are counted from 1, so the second
  // a1 is entry 2.
  const struct {
    const char* command;
    const char* reason;
  } cases[] = {
      {R"({"command":"newGame","agentKind":"iterative","maxDepth":1e300,"powers":[]})",
       "the number 1e300 under maxDepth is too large to read"},
      {R"({"command":"newGame","agentKind":"iterative","agentTime":12345678901234567890123,"powers":[]})",
       "the number 12345678901234567890123 under agentTime is too large to read"},
      {R"({"command":"replay","history":["a1",1e99]})", "under an entry of history is too large"},
      {R"({"command":"play"})", "play needs the move as a text under the key \"move\""},
      {R"({"command":"preview","move":""})", "preview needs the move as a text under the key"},
      {R"({"command":"play","move":"q7"})",
       "Illegal move: q7 is not a legal move here (legalMoves lists the 24 legal moves)"},
      {R"({"command":"replay","history":["a1","a1"]})",
       "Illegal move: a1 is not a legal move after the moves before it (entry 2 of history)"},
      {R"({"command":"load","agentKind":"iterative","powers":[],"history":["b2","b2"]})",
       "Illegal move: b2 is not a legal move where it stands in history; the match is unchanged"},
      {R"({"command":"snapshot"} trailing)", "text follows it: trailing"},
      {R"({"command":"snapshot"}{"command":"undo"})", "text follows it: {\"command\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    try {
      facade_.Execute(c.command);
      // ADD_FAILURE records the failure without leaving the loop, so one accepted command does not
      // hide the results of the remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const classlib::Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_EQ(message.find("Legal moves: ["), std::string::npos) << message;
      EXPECT_EQ(message.find("History:"), std::string::npos) << message;
    }
  }
  // Also shows that the undo written after a snapshot object was not run, since it would have
  // removed c3 from the history.
  EXPECT_EQ(facade_.ToJson(), saved);
  // Blanks and a tab after the object are accepted, unlike the trailing texts in the table. This
  // is an ordinary literal and not a raw one, so that \t is a real tab character.
  EXPECT_TRUE(classlib::JsonValue::ParseOrThrow(facade_.Execute("{\"command\":\"snapshot\"}  \t ")).IsObject());
}

// Undo, then a different move: the undone move belongs to a line that was
// left, so redo plays nothing; redo straight after undo still plays it.
TEST_F(CommandTest, ANewMoveEndsWhatUndoLeftToRedo) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"c3"})");
  facade_.Execute(R"({"command":"undo"})");
  facade_.Execute(R"({"command":"redo"})");
  EXPECT_EQ(facade_.GetHistoryCopy(), std::vector<std::string>{"c3"});
  facade_.Execute(R"({"command":"undo"})");
  facade_.Execute(R"({"command":"play","move":"c4"})");
  // Redo with nothing to redo raises no error and leaves the match alone. Had c3 been kept, it
  // would be legal here and the history would become c4, c3.
  facade_.Execute(R"({"command":"redo"})");
  EXPECT_EQ(facade_.GetHistoryCopy(), std::vector<std::string>{"c4"});
}

// The answer to save already has the shape of a load command, so a client only has to put the
// command name into it.
TEST_F(CommandTest, SaveAndLoadThroughCommands) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"b2"})");
  classlib::JsonObject saved = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"save"})")).AsObject();
  saved.Set(MatchKeys::kCommand, classlib::JsonItem("load"));
  // A second facade without a game, so the history and level checked below can only have come from
  // the saved text.
  MatchCommandFacade other;
  other.Execute(classlib::JsonValue::ToText(classlib::JsonItem(saved)));
  EXPECT_EQ(other.GetHistoryCopy(), std::vector<std::string>{"b2"});
  EXPECT_EQ(other.GetAiLevel(), &AiLevel::Level(5));
}

TEST_F(CommandTest, ListsAndPlainAnswers) {
  // Depth 1 and a hundredth of a second keep the two agent requests at the end of this test short.
  facade_.Execute(
      R"({"command":"newGame","agentKind":"aspiration","maxDepth":1,"agentTime":0.01,"powers":[]})");
  // Without a level entry the match has no level, and the limits given in the command apply
  // directly.
  EXPECT_EQ(facade_.GetAiLevel(), nullptr);
  EXPECT_EQ(facade_.MaxDepth(), 1);
  const classlib::JsonItem names = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"commands"})"));
  std::vector<std::string> listed;
  for (const classlib::JsonItem& n : names.AsList()) listed.push_back(n.AsText());
  EXPECT_EQ(listed, CommandNames::AllNames());
  // The literal count stands beside the comparison with AllNames, so adding or removing a command
  // needs a deliberate change here as well.
  EXPECT_EQ(listed.size(), 15u);

  const classlib::JsonItem legal = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"legalMoves"})"));
  // One placement for each cell of the empty 5 by 5 board. An ASSERT, because the next lines read
  // entry 0.
  ASSERT_EQ(legal.AsList().Size(), 25u);
  EXPECT_EQ(legal.AsList()[0].AsObject().At("text").AsText(), "a1");
  EXPECT_EQ(legal.AsList()[0].AsObject().At("kind").AsText(), "PlaceWorkerAction");

  // Three names are answered with a fixed text here, whereas newGame refuses three powers with an
  // ArgumentError.
  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":["a","b","c"]})"),
            std::string(GameMatch::kTooManyPowers));
  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":[]})"), "");
  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":["Plain","Plain"]})"), "");
  const std::string move = facade_.Execute(R"({"command":"agentMove"})");
  // The move is still legal after the answer: agentMove only proposes it, and the caller has to
  // send play to make it.
  EXPECT_TRUE(facade_.IsLegal(move));
  EXPECT_TRUE(classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"rankedAgentMove"})")).IsList());
}

TEST_F(CommandTest, DirectOnlyHandlers) {
  NewGame();
  // A handler called directly does not look at the command name, so "x" does no harm here,
  // although Execute would refuse it. A missing or empty power gives an empty answer, which is not
  // JSON.
  EXPECT_EQ(facade_.PowerInfoCommand(R"({"command":"x"})"), "");
  EXPECT_EQ(facade_.PowerInfoCommand(R"({"power":""})"), "");
  // An unknown power name is answered with the JSON text for null, which a client must tell apart
  // from the empty answer above.
  EXPECT_EQ(classlib::JsonValue::ParseOrThrow(facade_.PowerInfoCommand(R"({"power":"nobody"})")).IsNull(), true);
  const classlib::JsonItem info = classlib::JsonValue::ParseOrThrow(facade_.PowerInfoCommand(R"({"power":"Plain"})"));
  EXPECT_EQ(info.AsObject().At("name").AsText(), "Plain");
  EXPECT_EQ(facade_.FormatNameCommand("{}"), GameMatch::GetFormatName());
  // One call does two things: it stores the user data in the match and answers with the list of
  // powers.
  const classlib::JsonItem powers = classlib::JsonValue::ParseOrThrow(facade_.RegisterCommand(R"({"userData":["u1","u2"]})"));
  EXPECT_GT(powers.AsList().Size(), 1u);
  EXPECT_EQ(*facade_.UserData(), (std::vector<std::string>{"u1", "u2"}));
}

// The agent's commands fail as failures: before a game, without an agent and
// after the game's end, with the reason; the match's own requests keep their
// empty answers and log the error with its kind.
TEST_F(CommandTest, AgentCommandsWithoutAnAgentFailWithTheReason) {
  // legalMoves is in the list because it needs a game too, though no agent; all three commands
  // give the same kind of error.
  for (const char* c : {R"({"command":"agentMove"})", R"({"command":"rankedAgentMove"})",
                        R"({"command":"legalMoves"})"}) {
    SCOPED_TRACE(c);
    try {
      facade_.Execute(c);
      ADD_FAILURE() << "answered without a game";
    } catch (const classlib::InvalidOperationError& e) {
      EXPECT_NE(std::string(e.what()).find("needs a game"), std::string::npos) << e.what();
    }
  }
  // The match's own request reports the failure by an empty result and a log entry, where the
  // command for it throws.
  EXPECT_EQ(facade_.RequestAgentMove(), std::nullopt);
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "NullReferenceError: the match has no"));
  EXPECT_TRUE(facade_.RequestAgentMoveDetailed().empty());
  // Without this, an entry logged by the agent requests above could satisfy the check after the
  // next call.
  log_.Clear();
  EXPECT_TRUE(facade_.GetLegalMoveTexts().empty());
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "NullReferenceError: the match has no game"));

  NewGame();
  // Leaves a game without an agent, so the errors below come from the agent check and not from the
  // game check tested above.
  facade_.ReplaceAgent(nullptr);
  EXPECT_THROW(facade_.Execute(R"({"command":"agentMove"})"), classlib::InvalidOperationError);
  EXPECT_THROW(facade_.Execute(R"({"command":"rankedAgentMove"})"), classlib::InvalidOperationError);
}

TEST_F(CommandTest, AfterTheGameEndedNothingIsListedAndTheAgentCommandsFail) {
  facade_.Execute(R"({"command":"newGame","agentKind":"iterative","maxDepth":1,"powers":[]})");
  // newGame requires a search agent kind, so the agent is swapped afterwards; random moves bring
  // the game to its end without searching.
  facade_.ReplaceAgent(std::make_unique<RandomAgent>());
  // The bound of 400 plies keeps the test from running on if the game does not end; the ASSERT
  // after the loop then reports it.
  for (int ply = 0; ply < 400 && !facade_.CurrentState()->IsGameOver(); ++ply) {
    // A request does not play the move, so it is passed to PlayMove. Taking the value out of the
    // optional relies on the agent having a move as long as the game is not over.
    facade_.PlayMove(*facade_.RequestAgentMove());
  }
  ASSERT_TRUE(facade_.CurrentState()->IsGameOver());
  // Nothing is left to play: neither the match nor the rules state lists a
  // move (not the build after a winning climb, not a resignation).
  EXPECT_EQ(classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"legalMoves"})")).AsList().Size(), 0u);
  EXPECT_EQ(facade_.CurrentState()->LegalMoveCount(), 0);
  try {
    facade_.Execute(R"({"command":"agentMove"})");
    ADD_FAILURE() << "answered after the game's end";
  } catch (const classlib::InvalidOperationError& e) {
    EXPECT_NE(std::string(e.what()).find("the game is over"), std::string::npos) << e.what();
  }
}

// Every level name of the level table and every level number is a level; a
// level-less game without limits searches the default depth, so an agent
// request always ends.
TEST_F(CommandTest, LevelsByNameAndNumberAndTheDefaultLimit) {
  for (const AiLevel* level : AiLevel::All()) {
    SCOPED_TRACE(level->Name());
    // The level name is joined in between the quotes that end the first literal and start the
    // last; the second command below leaves them out, which makes the level a JSON number.
    facade_.Execute(R"({"command":"newGame","agentKind":"iterative","powers":[],"level":")" +
                    level->Name() + R"("})");
    EXPECT_EQ(facade_.GetAiLevel(), level);
    facade_.Execute(R"({"command":"newGame","agentKind":"iterative","powers":[],"level":)" +
                    std::to_string(level->Index()) + "}");
    EXPECT_EQ(facade_.GetAiLevel(), level);
  }
  // Three ways to give no level: the key left out, an empty text and null. None is an error and
  // all lead to the default depth.
  for (const char* c : {R"({"command":"newGame","agentKind":"iterative","powers":[]})",
                        R"({"command":"newGame","agentKind":"aspiration","powers":[],"level":""})",
                        R"({"command":"newGame","agentKind":"iterative","powers":[],"level":null})"}) {
    SCOPED_TRACE(c);
    facade_.Execute(c);
    EXPECT_EQ(facade_.GetAiLevel(), nullptr);
    // An ASSERT, so that the agent is not asked for a move when the depth limit is missing: there
    // is no time limit either, and the search might not end.
    ASSERT_EQ(facade_.MaxDepth(), SearchLimits::kDefaultDepth);
    EXPECT_EQ(facade_.AgentTime(), SearchLimits::kNoTime);
    EXPECT_TRUE(facade_.IsLegal(facade_.Execute(R"({"command":"agentMove"})")));
  }
  // A time alone limits the search; so does a depth alone within its bound.
  facade_.Execute(R"({"command":"newGame","agentKind":"iterative","powers":[],"agentTime":0.05})");
  // The default depth is filled in only when both limits are missing; with a time given, the depth
  // stays unlimited.
  EXPECT_EQ(facade_.MaxDepth(), SearchLimits::kNoDepth);
  EXPECT_TRUE(facade_.IsLegal(facade_.Execute(R"({"command":"agentMove"})")));
  facade_.Execute(
      R"({"command":"newGame","agentKind":"iterative","powers":[],"maxDepth":64,"agentTime":0.05})");
  EXPECT_TRUE(facade_.IsLegal(facade_.Execute(R"({"command":"agentMove"})")));
  facade_.Execute(R"({"command":"newGame","agentKind":"iterative","powers":[],"maxDepth":10})");
  // 10 is the largest depth allowed without a time limit: 11 alone is refused in the next test,
  // while 64 was accepted above together with a time.
  EXPECT_EQ(facade_.MaxDepth(), 10);
}

// A wrong type or a value out of range is refused with the key and what it
// takes, before the match changes; no setting starts a search without end.
TEST_F(CommandTest, WrongTypesAndEndlessSearchesAreRefused) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"c3"})");
  const std::string saved = facade_.ToJson();
  // An unfinished object that ends in a comma; each case adds its own entries and the closing
  // brace.
  const std::string ng = R"({"command":"newGame","agentKind":"iterative",)";
  // Depths are checked in two steps. 0, -5 and 1000 fall outside 1 to 64 and are refused for their
  // range, while -1 passes that check and is refused for lacking a depth limit, as is 11 without a
  // time. The load cases show that load is stricter than newGame about level: it takes a text, not
  // a number.
  const struct {
    std::string command;
    std::string message;
  } cases[] = {
      {ng + R"("powers":[],"maxDepth":"4"})", "maxDepth must be a whole number, not the text \"4\""},
      {ng + R"("powers":[],"maxDepth":4.5})", "maxDepth must be a whole number, not the number 4.5"},
      {ng + R"("powers":[],"maxDepth":true})", "maxDepth must be a whole number, not true"},
      {ng + R"("powers":[],"agentTime":"1"})", "agentTime must be a number, not the text \"1\""},
      {ng + R"("powers":[],"level":"ultra"})", "level must be a level name (novice, easy, casual"},
      {ng + R"("powers":[],"level":8})", "or a level number from 0 to 7, not the number 8"},
      {ng + R"("powers":[],"level":[3]})", "level must be a level name"},
      {ng + R"("powers":"Magnet"})", "powers must be a list of power names, not the text \"Magnet\""},
      {ng + R"("powers":["Plain",3]})", "powers must be a list of power names, but entry 2 is the number 3"},
      {ng + R"("powers":["Plain","Plain","Magnet"]})", "powers takes at most two power names"},
      {R"({"command":"newGame","agentKind":1,"powers":[]})", "agentKind must be a text, not the number 1"},
      {ng + R"("powers":[],"maxDepth":0})", "maxDepth must be a whole number from 1 to 64"},
      {ng + R"("powers":[],"maxDepth":-5,"agentTime":1})", "maxDepth must be a whole number from 1 to 64"},
      {ng + R"("powers":[],"maxDepth":1000})", "maxDepth must be a whole number from 1 to 64"},
      {ng + R"("powers":[],"maxDepth":-1})", "needs a depth limit: maxDepth must be from 1 to 10"},
      {ng + R"("powers":[],"maxDepth":11})", "needs a depth limit"},
      {ng + R"("powers":[],"agentTime":0})", "agentTime must be a number of seconds above 0"},
      {ng + R"("powers":[],"agentTime":-3})", "agentTime must be a number of seconds above 0"},
      {ng + R"("powers":[],"agentTime":1e9})", "at most 600"},
      {R"({"command":"play","move":5})", "move must be a text, not the number 5"},
      {R"({"command":"preview","move":["a1"]})", "move must be a text, not a list"},
      {R"({"command":"replay","history":"a1"})", "history must be a list of move texts, not the text"},
      {R"({"command":"replay","history":[{"m":1}]})", "entry 1 is an object"},
      {R"({"command":"combination","powers":"Plain"})", "powers must be a list of power names"},
      {R"({"command":5})", "command must be a text, not the number 5"},
      {R"({"command":"load","agentKind":"iterative","powers":[],"history":[],"maxDepth":"4"})",
       "maxDepth must be a whole number"},
      {R"({"command":"load","agentKind":"iterative","powers":"Plain","history":[]})",
       "powers must be a list of power names"},
      {R"({"command":"load","agentKind":"iterative","powers":[],"history":"c3"})",
       "history must be a list of move texts"},
      {R"({"command":"load","agentKind":"iterative","powers":[],"history":[],"level":5})",
       "level must be a text, not the number 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    try {
      facade_.Execute(c.command);
      ADD_FAILURE() << "accepted";
    } catch (const classlib::ArgumentError& e) {
      // Only ArgumentError is caught, so an error of another type escapes the loop and fails the
      // test.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Compared after each case, so the trace names the command that changed the match.
    EXPECT_EQ(facade_.ToJson(), saved);
  }
  // The direct handlers check types as well: a single text is not taken as a list of one entry.
  EXPECT_THROW(facade_.RegisterCommand(R"({"userData":"u1"})"), classlib::ArgumentError);
  EXPECT_THROW(facade_.PowerInfoCommand(R"({"power":7})"), classlib::ArgumentError);
}

// Echoed input is shortened and escaped, so no zero character cuts an error
// text; bytes that are not UTF-8 are refused with their place, not replaced.
TEST_F(CommandTest, EchoedInputIsShortAndEscaped) {
  NewGame();
  // Returns the error text as a copy, since the exception is gone once the handler is left. An
  // accepted command is recorded as a failure and gives an empty string, so the checks that follow
  // can still run.
  const auto message = [&](const std::string& command) {
    try {
      facade_.Execute(command);
    } catch (const classlib::Error& e) {
      return std::string(e.what());
    }
    ADD_FAILURE() << "accepted " << command;
    return std::string();
  };
  const std::string zero = message(R"({"command":"play","move":"a\u0000bc"})");
  EXPECT_NE(zero.find("Illegal move: a\\u0000bc is not a legal move"), std::string::npos) << zero;
  // Of the 300 characters 40 are echoed, followed by three dots, which keeps the whole message
  // below 300 bytes.
  const std::string longName = message(R"({"command":")" + std::string(300, 'x') + R"("})");
  EXPECT_NE(longName.find("unknown command '" + std::string(40, 'x') + "...'"), std::string::npos);
  EXPECT_LT(longName.size(), 300u);
  const std::string longMove = message(R"({"command":"play","move":")" + std::string(5000, 'q') + R"("})");
  EXPECT_EQ(longMove.find(std::string(100, 'q')), std::string::npos);

  const std::string bad = message("{\"command\":\"play\",\"move\":\"\xff\xfe\"}");
  // Bytes are counted from 1: the text up to and including the quote that opens the move takes 26
  // bytes, so \xff is byte 27.
  EXPECT_NE(bad.find("must be UTF-8 text, but byte 27 is not"), std::string::npos) << bad;
  EXPECT_NE(bad.find("\\xFF\\xFE"), std::string::npos) << bad;
  // The message writes the refused bytes as plain characters, so it is valid UTF-8 itself.
  EXPECT_EQ(classlib::FirstInvalidUtf8(bad), std::string::npos);
  // The length 19 must be given, because a string built from the bare literal would end at the
  // zero byte. That byte follows 14 others, hence byte 15.
  const std::string nul = message(std::string("{\"command\":\"pl\0ay\"}", 19));
  EXPECT_NE(nul.find("may not hold the byte 0 (byte 15)"), std::string::npos) << nul;
  // None of the refused play commands put a move into the game started above.
  EXPECT_EQ(facade_.GetHistoryCopy(), std::vector<std::string>{});
}

// The keys are read by position, so this fixes the order in which a ranked move is written and not
// just which keys it has.
TEST(RankedMoveJson, EntriesInOrder) {
  RankedMove m{"a1->b2", 7, 0.5};
  const classlib::JsonObject o = m.ToJson();
  ASSERT_EQ(o.Size(), 3u);
  EXPECT_EQ(o.Entries()[0].first, MatchKeys::kMove);
  EXPECT_EQ(o.Entries()[1].first, MatchKeys::kCount);
  EXPECT_EQ(o.Entries()[2].first, MatchKeys::kScore);
}

}  // namespace
}  // namespace match
