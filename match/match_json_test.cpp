/*
 * Tests that a saved match loads back to the same position and settings, that its numbers and
 * search limits come out as the format states, and that a broken file changes nothing. The
 * round-trip test plays random games with powers that were first tried out in child processes,
 * then compares the loaded match with the original and its saved text with the first one. The
 * other tests edit or write the JSON by hand to reach values that a normal save would not produce.
 * The fixture turns off the rules engine's verbose mode before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "match/game_match.h"
#include "match/match_json.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

// Joins text and kind, so comparing two results checks the moves, their kinds and their order at
// once.
std::vector<std::string> Texts(GameMatch& m) {
  std::vector<std::string> out;
  for (const auto& t : m.GetLegalMoveTexts()) out.push_back(t.Text + "|" + t.Kind);
  return out;
}

// Whether a few whole random games with the power against the plain rules
// run through. Tried in a child process, because a power the rules engine
// does not support yet may bring the process down.
bool PowerPlays(const std::string& name) {
  const pid_t child = fork();
  // A failed fork counts as a power that does not play, which leaves it out of the round-trip test
  // without failing that test.
  if (child < 0) return false;
  if (child == 0) {
    int code = 0;
    try {
      const std::string plain = rules::PowerDefinition::All()[0]->Name();
      // Two games with seeds 1 and 2; a nonzero code from the first skips the second.
      for (int seed = 1; seed <= 2 && code == 0; ++seed) {
        GameMatch m;
        m.NewGame(&AgentKind::Kind0(), nullptr, 1, 0, name, plain, -1.0, -1.0);
        // A winner straight after the set-up means the pair cannot be played. The parent tells
        // zero from nonzero and does not look at the code's value.
        if (m.GetSnapshot().Winner != 0) code = 2;
        auto agent = std::make_unique<RandomAgent>();
        classlib::JsonObject seedSetting;
        seedSetting.Set(RandomAgent::kSeedKey, classlib::JsonItem(seed));
        agent->ApplySettings(seedSetting);
        m.ReplaceAgent(std::move(agent));
        SelfPlayHarness::PlayOut(m);
      }
    } catch (...) {
      // Without this catch an exception would unwind into the child's copy of the test runner,
      // which could then go on running tests in a second process.
      code = 1;
    }
    // _exit leaves at once, without the exit handlers and without flushing the output buffers
    // copied from the parent, which would otherwise print the same text twice.
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first. A child ended by
  // a signal, as in a crash, gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The powers the rules engine supports so far (the plain rules at least).
const std::vector<std::string>& PlayablePowers() {
  // The static is filled on the first call, so the child processes run once per test process and
  // later calls return the same list.
  static const std::vector<std::string> powers = [] {
    rules::GameState::SetVerbose(false);
    std::vector<std::string> out;
    for (const rules::PowerDefinition* d : rules::PowerDefinition::All()) {
      if (PowerPlays(d->Name())) out.push_back(d->Name());
    }
    return out;
  }();
  return powers;
}

class MatchJsonTest : public ::testing::Test {
 protected:
  MatchJsonTest() { rules::GameState::SetVerbose(false); }
  classlib::LogCapture log_;
};

TEST_F(MatchJsonTest, SavedMatchesLoadBackToTheSamePosition) {
  const std::vector<std::string>& powers = PlayablePowers();
  ASSERT_FALSE(powers.empty());
  std::string list;
  for (const auto& p : powers) list += p + " ";
  RecordProperty("powers", list);
  std::printf("playable powers: %zu\n", powers.size());
  // The fixed seed makes a run repeatable. The standard fixes the sequence of mt19937 and the
  // remainder keeps it, while a standard distribution may give other numbers in another library.
  std::mt19937 random(20261221);
  int round = 0;
  for (const AiLevel* level : AiLevel::All()) {
    // The round is counted in the loop header, so it also advances when an unplayable pair is
    // skipped. With three variants to a level, the kind chosen by round % 2 changes from level to
    // level: variant 0 has round 0 at the first level and round 3 at the second.
    for (int variant = 0; variant < 3; ++variant, ++round) {
      GameMatch original;
      std::optional<std::string> p1;
      std::optional<std::string> p2;
      // Variant 0 plays without named powers, 1 and 2 draw a pair, and 2 also sets a device speed.
      if (variant > 0) {
        p1 = powers[random() % powers.size()];
        p2 = powers[random() % powers.size()];
      }
      const AgentKind& kind = AgentKind::Of(round % 2);
      original.NewGame(&kind, level, -1, 0, p1, p2, variant == 2 ? 450.0 : -1.0, -1.0);
      if (original.GetSnapshot().Winner != 0) continue;  // an unplayable pair
      original.AddUserData("note " + std::to_string(round));
      const int plies = static_cast<int>(random() % 40);
      // Plays up to 39 plies and stops early at a winner, so openings and finished games can both
      // be saved. The remainder below needs at least one legal move while there is no winner.
      for (int i = 0; i < plies && original.GetSnapshot().Winner == 0; ++i) {
        auto legal = original.GetLegalMoveTexts();
        original.PlayMove(legal[random() % legal.size()].Text);
      }
      const std::string saved = original.ToJson();
      GameMatch loaded;
      GameSnapshot snapshot = loaded.FromJson(saved);
      SCOPED_TRACE(saved);
      EXPECT_TRUE(snapshot.SameContent(original.GetSnapshot()));
      EXPECT_EQ(snapshot.TurnCount, original.GetSnapshot().TurnCount);
      EXPECT_EQ(Texts(loaded), Texts(original));
      EXPECT_EQ(loaded.GetHistoryCopy(), original.GetHistoryCopy());
      EXPECT_EQ(loaded.GetAiLevel(), level);
      EXPECT_EQ(loaded.GetAgentKind(), &kind);
      EXPECT_EQ(loaded.PowerNames(), original.PowerNames());
      EXPECT_EQ(loaded.UserData(), original.UserData());
      EXPECT_DOUBLE_EQ(loaded.AgentTime(), original.AgentTime());
      EXPECT_DOUBLE_EQ(loaded.DeviceSpeed(), original.DeviceSpeed());
      // Saving again must give the same text, which also covers entries not compared above. The
      // randomness is one: it is not read back, so the level has to supply the same value.
      EXPECT_EQ(loaded.ToJson(), saved);
    }
  }
}

TEST_F(MatchJsonTest, SavedFormHoldsTheSetUpAndTheMoves) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind1(), nullptr, 5, 0, std::nullopt, std::nullopt, 600.0, 0.75);
  m.PlayMove("c3");
  const classlib::JsonItem tree = classlib::JsonValue::ParseOrThrow(m.ToJson());
  const classlib::JsonObject o = tree.AsObject();
  EXPECT_EQ(o.At(MatchKeys::kAgentKind).AsText(), "aspiration");
  EXPECT_FALSE(o.Contains(MatchKeys::kLevel));
  // The fallback 0 differs from the expected value here and in the next two checks, so a missing
  // key fails them.
  EXPECT_EQ(classlib::JsonValue::GetInt(tree, MatchKeys::kMaxDepth, 0), 5);
  EXPECT_DOUBLE_EQ(classlib::JsonValue::GetDouble(tree, MatchKeys::kAgentTime, 0), 0.75);
  EXPECT_DOUBLE_EQ(classlib::JsonValue::GetDouble(tree, MatchKeys::kDeviceSpeed, 0), 600.0);
  EXPECT_EQ(classlib::JsonValue::GetString(tree, MatchKeys::kFormat, ""), GameMatch::GetFormatName());
  EXPECT_EQ(*classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kHistory),
            std::vector<std::string>{"c3"});
  EXPECT_TRUE(classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kPowerNames)->empty());
  // The keys in their fixed order.
  std::vector<std::string> keys;
  for (const auto& [k, v] : o) keys.push_back(k);
  // Neither level nor the player count is in the list, because this match has no level and the
  // usual number of players.
  EXPECT_EQ(keys, (std::vector<std::string>{"agentKind", "agentTime", "deviceSpeed", "maxDepth",
                                            "randomness", "powers", "history", "format",
                                            "userData"}));

  GameMatch loaded;
  loaded.FromJson(m.ToJson());
  EXPECT_EQ(loaded.GetAiLevel(), nullptr);
  EXPECT_TRUE(loaded.PowerNames().empty());
}

// Time limits and device speeds keep the 15 significant digits the format
// states, and every value that can be set loads again (a time limit beyond
// the longest a search may take loads as that longest).
TEST_F(MatchJsonTest, SavedNumbersKeepFifteenDigitsAndAlwaysLoad) {
  struct Case {
    double agentTime;
    double deviceSpeed;
    double loadedTime;
    double loadedSpeed;
  };
  for (const Case& c : {
           // The first speed has 16 significant digits and loses its last one. In the third case
           // 1e300 is saved as the format's largest number and then cut to 600 on loading, while
           // 1e-300 lies below the 28 decimal places and loads as zero. The time 2e23 fits the
           // format and is cut by the search limit alone.
           Case{1.0 / 3, 5612.123456789012, 0.333333333333333, 5612.12345678901},
           Case{0.1 + 0.2, 450.0, 0.3, 450.0},
           Case{1e300, 1e-300, 600.0, 0.0},
           Case{2e23, -1.0, 600.0, -1.0},
           Case{599.5, -1.0, 599.5, -1.0},
       }) {
    GameMatch m;
    m.NewGame(&AgentKind::Kind1(), nullptr, 3, 0, std::nullopt, std::nullopt, c.deviceSpeed, c.agentTime);
    m.PlayMove("c3");
    const std::string saved = m.ToJson();
    GameMatch loaded;
    ASSERT_NO_THROW(loaded.FromJson(saved)) << saved;
    // Compared exactly, not within a tolerance: the loaded double must be the very one that the
    // rounded decimal stands for.
    EXPECT_EQ(loaded.AgentTime(), c.loadedTime) << saved;
    EXPECT_EQ(loaded.DeviceSpeed(), c.loadedSpeed) << saved;
    EXPECT_EQ(loaded.GetHistoryCopy(), std::vector<std::string>{"c3"});
  }
}

TEST_F(MatchJsonTest, NullUserDataLoadsAsNoList) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), &AiLevel::Level(0), -1, 0, std::nullopt, std::nullopt, -1, -1);
  std::string saved = m.ToJson();
  classlib::JsonObject tree = classlib::JsonValue::ParseOrThrow(saved).AsObject();
  // Replaces the list that a new game saves with null, the form ToJson writes for a match without
  // user data.
  tree.Set(MatchKeys::kUserData, classlib::JsonItem());
  GameMatch loaded;
  loaded.FromJson(classlib::JsonValue::Serialize(classlib::JsonItem(tree)));
  EXPECT_FALSE(loaded.UserData().has_value());
  EXPECT_THROW(loaded.AddUserData("x"), classlib::NullReferenceError);
  // With no powers and no moves in this match, the user data is the entry that can put the word
  // null into the text.
  EXPECT_TRUE(loaded.ToJson().find("null") != std::string::npos);
}

// Numbers stay leniently read, but no saved match loads into a search
// without an end: without a level, a match that has neither a depth nor a
// time, or a depth too deep for no time, searches the default depth.
TEST_F(MatchJsonTest, NoSavedMatchLoadsIntoAnEndlessSearch) {
  // Each row gives the limits as written in the file and the depth and time expected after
  // loading. The texts "7" and "2" are not readable as numbers, so both fall back to -1 and the
  // depth becomes 4. A depth of 1000 is replaced when it stands alone but kept beside a time of
  // 0.5.
  const struct {
    const char* limits;
    int depth;
    double time;
  } cases[] = {
      {"", SearchLimits::kDefaultDepth, SearchLimits::kNoTime},
      {R"("maxDepth":-1,"agentTime":-1,)", SearchLimits::kDefaultDepth, SearchLimits::kNoTime},
      {R"("maxDepth":0,"agentTime":0,)", SearchLimits::kDefaultDepth, SearchLimits::kNoTime},
      {R"("maxDepth":1000,)", SearchLimits::kDefaultDepth, SearchLimits::kNoTime},
      {R"("maxDepth":"7","agentTime":"2",)", SearchLimits::kDefaultDepth, SearchLimits::kNoTime},
      {R"("maxDepth":7,)", 7, SearchLimits::kNoTime},
      {R"("maxDepth":-1,"agentTime":0.5,)", SearchLimits::kNoDepth, 0.5},
      {R"("maxDepth":1000,"agentTime":0.5,)", 1000, 0.5},
      {R"("agentTime":1e12,)", SearchLimits::kNoDepth, SearchLimits::kMaxAgentTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    GameMatch m;
    // Every nonempty fragment ends with a comma, so the text stays valid JSON with the empty
    // fragment too.
    m.FromJson(std::string(R"({"agentKind":"iterative",)") + c.limits + R"("powers":[],"history":["c3"]})");
    EXPECT_EQ(m.MaxDepth(), c.depth);
    EXPECT_DOUBLE_EQ(m.AgentTime(), c.time);
  }
  // A level brings its own limits.
  GameMatch leveled;
  leveled.FromJson(R"({"agentKind":"iterative","level":"expert","powers":[],"history":[]})");
  // The file gives no limits, so the defaults of -1 reach NewGame and the level's own depth must
  // take their place.
  EXPECT_EQ(leveled.MaxDepth(), AiLevel::Level(6).MaxDepth());
  EXPECT_GT(leveled.AgentTime(), 0.0);
}

struct BrokenFile {
  const char* name;
  std::string text;
};

TEST_F(MatchJsonTest, ABrokenFileLeavesTheMatchUnchanged) {
  GameMatch good;
  good.NewGame(&AgentKind::Kind0(), &AiLevel::Level(2), -1, 0, std::nullopt, std::nullopt, -1, -1);
  good.PlayMove("a1");
  const std::string saved = good.ToJson();
  // Changes the first match of the text. The search must succeed, since replace throws
  // out_of_range for a position of npos. Including the quotes in the searched text keeps it from
  // matching part of a longer word.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string s = saved;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Works on the parsed tree, so an entry can take another type. A key the saved text lacks is
  // added, as happens with the player count of this two-player match.
  auto withEntry = [&](std::string_view key, std::string_view json) {
    classlib::JsonObject tree = classlib::JsonValue::ParseOrThrow(saved).AsObject();
    tree.Set(key, classlib::JsonValue::ParseOrThrow(json));
    return classlib::JsonValue::ToText(classlib::JsonItem(tree));
  };
  // Renaming a key makes its list absent. The illegal move case turns the history into a1 played
  // twice, so the first move replays and the second fails, which shows that a half-replayed game
  // is dropped as well.
  const std::vector<BrokenFile> files = {
      {"not json", "this is not a saved match"},
      {"not an object", "[1, 2]"},
      {"unknown kind", replaced("\"iterative\"", "\"sideways\"")},
      {"unknown level", replaced("\"casual\"", "\"legendary\"")},
      {"no powers", replaced("\"powers\"", "\"other\"")},
      {"no history", replaced("\"history\"", "\"story\"")},
      {"illegal move", replaced("\"a1\"", "\"a1\", \"a1\"")},
      // A list in another form would set up another game, so it is refused.
      {"powers as one text", withEntry(MatchKeys::kPowerNames, R"("Magnet")")},
      {"three powers", withEntry(MatchKeys::kPowerNames, R"(["Plain","Plain","Magnet"])")},
      {"history as one text", withEntry(MatchKeys::kHistory, R"("a1")")},
      {"a number in the history", withEntry(MatchKeys::kHistory, R"(["a1",7])")},
      {"user data as one text", withEntry(MatchKeys::kUserData, R"("note")")},
      {"four players", withEntry(GameMatch::kPlayerCountKey, "4")},
      {"one player", withEntry(GameMatch::kPlayerCountKey, "1")},
      {"players as a text", withEntry(GameMatch::kPlayerCountKey, R"("3")")},
  };
  for (const BrokenFile& f : files) {
    SCOPED_TRACE(f.name);
    GameMatch m;
    // Kind, level, move and user data all differ from the match the files were made from, so a
    // partial takeover would show in the comparison below.
    m.NewGame(&AgentKind::Kind1(), &AiLevel::Level(7), -1, 0, std::nullopt, std::nullopt, -1, -1);
    m.PlayMove("e5");
    m.AddUserData("kept");
    const std::string before = m.ToJson();
    // The cases raise different error types, such as FormatError, ArgumentError and
    // NullReferenceError, so the test names their common base.
    EXPECT_THROW(m.FromJson(f.text), classlib::Error);
    EXPECT_EQ(m.ToJson(), before);
    EXPECT_EQ(m.GetHistoryCopy(), std::vector<std::string>{"e5"});
  }
}

}  // namespace
}  // namespace match
