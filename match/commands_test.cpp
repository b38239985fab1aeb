#include "match/commands.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "match/match_json.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"

namespace match {
namespace {

class CommandTest : public ::testing::Test {
 protected:
  CommandTest() { rules::GameState::SetVerbose(false); }
  std::string NewGame() {
    return facade_.Execute(
        R"({"command":"newGame","agentKind":"iterative","level":"hard","powers":[]})");
  }
  classlib::LogCapture log_;
  MatchCommandFacade facade_;
};

TEST_F(CommandTest, SnapshotAnswersAreJsonAfterTheMatchChanged) {
  const classlib::JsonItem start = classlib::JsonValue::ParseOrThrow(NewGame());
  EXPECT_EQ(classlib::JsonValue::GetInt(start, "currentPlayer", 0), 1);
  EXPECT_EQ(facade_.GetAiLevel(), &AiLevel::Level(5));
  const classlib::JsonItem after = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"play","move":"c3"})"));
  const classlib::JsonList columns = after.AsObject().At("cells").AsList();
  ASSERT_EQ(columns.Size(), 5u);
  const classlib::JsonObject c3 = columns[2].AsList()[2].AsObject();
  EXPECT_EQ(c3.At("name").AsText(), "c3");
  EXPECT_EQ(c3.At("workerOwner").ReadInt32(), 1);
  EXPECT_EQ(facade_.GetHistoryCopy(), std::vector<std::string>{"c3"});
  for (const char* c : {R"({"command":"snapshot"})", R"({"command":"undo"})", R"({"command":"redo"})",
                        R"({"command":"preview","move":"a1"})",
                        R"({"command":"replay","history":["a1","b1"]})"}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(classlib::JsonValue::ParseOrThrow(facade_.Execute(c)).IsObject());
  }
  EXPECT_EQ(facade_.GetHistoryCopy(), (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(CommandTest, BadCommandsRaiseAndChangeNothing) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"c3"})");
  const std::string saved = facade_.ToJson();
  EXPECT_THROW(facade_.Execute("not json"), classlib::FormatError);
  EXPECT_THROW(facade_.Execute("[1]"), classlib::FormatError);
  EXPECT_THROW(facade_.Execute(R"({"command":"fly"})"), classlib::KeyNotFoundError);
  EXPECT_THROW(facade_.Execute(R"({"move":"a1"})"), classlib::KeyNotFoundError);
  EXPECT_THROW(facade_.Execute(R"({"command":"play","move":"c3"})"), classlib::NotSupportedError);
  EXPECT_THROW(facade_.Execute(R"({"command":"replay"})"), classlib::NullReferenceError);
  EXPECT_THROW(facade_.Execute(R"({"command":"replay","history":["a1","a1"]})"),
               classlib::NotSupportedError);
  EXPECT_THROW(facade_.Execute(R"({"command":"newGame","agentKind":"odd","powers":[]})"),
               classlib::NullReferenceError);
  EXPECT_THROW(facade_.Execute(R"({"command":"newGame","agentKind":"iterative"})"),
               classlib::NullReferenceError);
  EXPECT_THROW(facade_.Execute(R"({"command":"load","agentKind":"iterative"})"), classlib::Error);
  EXPECT_EQ(facade_.ToJson(), saved);
}

TEST_F(CommandTest, SaveAndLoadThroughCommands) {
  NewGame();
  facade_.Execute(R"({"command":"play","move":"b2"})");
  classlib::JsonObject saved = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"save"})")).AsObject();
  saved.Set(MatchKeys::kCommand, classlib::JsonItem("load"));
  MatchCommandFacade other;
  other.Execute(classlib::JsonValue::ToText(classlib::JsonItem(saved)));
  EXPECT_EQ(other.GetHistoryCopy(), std::vector<std::string>{"b2"});
  EXPECT_EQ(other.GetAiLevel(), &AiLevel::Level(5));
}

TEST_F(CommandTest, ListsAndPlainAnswers) {
  facade_.Execute(
      R"({"command":"newGame","agentKind":"aspiration","maxDepth":1,"agentTime":0.01,"powers":[]})");
  EXPECT_EQ(facade_.GetAiLevel(), nullptr);
  EXPECT_EQ(facade_.MaxDepth(), 1);
  const classlib::JsonItem names = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"commands"})"));
  std::vector<std::string> listed;
  for (const classlib::JsonItem& n : names.AsList()) listed.push_back(n.AsText());
  EXPECT_EQ(listed, CommandNames::AllNames());
  EXPECT_EQ(listed.size(), 15u);

  const classlib::JsonItem legal = classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"legalMoves"})"));
  ASSERT_EQ(legal.AsList().Size(), 25u);
  EXPECT_EQ(legal.AsList()[0].AsObject().At("text").AsText(), "a1");
  EXPECT_EQ(legal.AsList()[0].AsObject().At("kind").AsText(), "PlaceWorkerAction");

  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":["a","b","c"]})"),
            std::string(GameMatch::kTooManyPowers));
  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":[]})"), "");
  EXPECT_EQ(facade_.Execute(R"({"command":"combination","powers":["Plain","Plain"]})"), "");
  const std::string move = facade_.Execute(R"({"command":"agentMove"})");
  EXPECT_TRUE(facade_.IsLegal(move));
  EXPECT_TRUE(classlib::JsonValue::ParseOrThrow(facade_.Execute(R"({"command":"rankedAgentMove"})")).IsList());
}

TEST_F(CommandTest, DirectOnlyHandlers) {
  NewGame();
  EXPECT_EQ(facade_.PowerInfoCommand(R"({"command":"x"})"), "");
  EXPECT_EQ(facade_.PowerInfoCommand(R"({"power":""})"), "");
  EXPECT_EQ(classlib::JsonValue::ParseOrThrow(facade_.PowerInfoCommand(R"({"power":"nobody"})")).IsNull(), true);
  const classlib::JsonItem info = classlib::JsonValue::ParseOrThrow(facade_.PowerInfoCommand(R"({"power":"Plain"})"));
  EXPECT_EQ(info.AsObject().At("name").AsText(), "Plain");
  EXPECT_EQ(facade_.FormatNameCommand("{}"), GameMatch::GetFormatName());
  const classlib::JsonItem powers = classlib::JsonValue::ParseOrThrow(facade_.RegisterCommand(R"({"userData":["u1","u2"]})"));
  EXPECT_GT(powers.AsList().Size(), 1u);
  EXPECT_EQ(*facade_.UserData(), (std::vector<std::string>{"u1", "u2"}));
}

TEST_F(CommandTest, RankedMovesOfAMatchWithoutAgentAreAnEmptyList) {
  EXPECT_EQ(classlib::JsonValue::ParseOrThrow(facade_.RankedAgentMoveCommand("{}")).AsList().Size(), 0u);
  EXPECT_EQ(facade_.AgentMoveCommand("{}"), "");
}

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
